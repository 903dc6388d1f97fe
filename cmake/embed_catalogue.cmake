# Writes the catalogue of messages (INPUT) into a C++ source (OUTPUT) as one
# raw string literal, so that the library carries the text the docs show.
file(READ ${INPUT} text)
set(delimiter "catalogue")
if(text MATCHES "\\)${delimiter}\"")
  message(FATAL_ERROR "${INPUT} holds the literal's closing delimiter")
endif()
file(WRITE ${OUTPUT}
  "// Generated from docs/warnings.md by cmake/embed_catalogue.cmake.\n"
  "#include <string_view>\n"
  "namespace scrutex {\n"
  "std::string_view catalogue_text();\n"
  "std::string_view catalogue_text() { return R\"${delimiter}(${text})${delimiter}\"; }\n"
  "}  // namespace scrutex\n")
