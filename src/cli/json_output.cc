#include "json_output.h"

#include <nlohmann/json.hpp>

namespace scrutex::cli {

namespace {

using json = nlohmann::ordered_json;

json place_of(Records &records, const Place &place) {
  Span span = records.span(place, Encoding::utf8);
  return json{{"file", place.file},         {"line", span.line},  {"column", span.column},
              {"end_line", span.end_line},  {"end_column", span.end_column},
              {"begin", place.begin},       {"end", place.end}};
}

}  // namespace

// Names and contexts are the document's bytes, which need not be UTF-8: a
// byte that is not is written as the replacement character.
void JsonOutput::write(Records &records) {
  for (const Warning &warning : records.warnings()) {
    json record = place_of(records, warning.at);
    record["code"] = code_name(warning.code);
    record["message"] = warning.message;
    record["context"] = records.text_of(warning.at);
    if (warning.partner) record["partner"] = place_of(records, *warning.partner);
    write_out(record.dump(-1, ' ', false, json::error_handler_t::replace).append("\n"));
  }
}

}  // namespace scrutex::cli
