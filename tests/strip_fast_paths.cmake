# Writes the scanner without its fast-path rule lines, the lines marked
# "/* fast path */", for the build that the equivalence test compares with.
# Usage: cmake -DINPUT=scanner.l -DOUTPUT=copy.l -P strip_fast_paths.cmake
file(READ "${INPUT}" text)
string(REGEX MATCHALL "[^\n]*/\\* fast path \\*/[^\n]*\n" marked "${text}")
if(NOT marked)
  message(FATAL_ERROR "${INPUT} has no line marked /* fast path */")
endif()
string(REGEX REPLACE "[^\n]*/\\* fast path \\*/[^\n]*\n" "" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
