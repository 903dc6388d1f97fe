/*
 * Gathers the results of all documents and writes them as a single log at the end. Each document's
 * records become JSON in write, since their texts are dropped right after it; finish then adds the
 * rules and the tool around them.
 */
#include "sarif_output.h"

#include "scrutex/catalogue.h"
#include "scrutex/uri.h"

namespace scrutex::cli {

namespace {

using json = nlohmann::ordered_json;

// The rules stand in the order of the codes' numbers, so that a result's ruleIndex, which is its
// code's number, finds its own rule.
json rules() {
  json rules = json::array();
  for (int i = 0; i < code_count; ++i) {
    Code code = static_cast<Code>(i);
    // A help's text is plain; the catalogue's section is Markdown, so it is
    // the help's Markdown, and its heading stands for it as text.
    std::string heading = summary(code);
    rules.push_back({{"id", code_name(code)},
                     {"shortDescription", {{"text", heading}}},
                     {"help", {{"text", heading}, {"markdown", std::string(explanation(code))}}},
                     {"defaultConfiguration", {{"level", "warning"}}}});
  }
  return rules;
}

json location(Records &records, const Place &place) {
  // The columns are counted in UTF-16 units to agree with the columnKind that finish declares. The
  // byte fields come from the place itself: begin 10 and end 14 give offset 10 and length 4.
  Span span = records.span(place, Encoding::utf16);
  return {{"physicalLocation",
           {{"artifactLocation", {{"uri", uri_reference(place.file)}}},
            {"region",
             {{"startLine", span.line},
              {"startColumn", span.column},
              {"endLine", span.end_line},
              {"endColumn", span.end_column},
              {"byteOffset", place.begin},
              {"byteLength", place.end - place.begin}}}}}};
}

}  // namespace

void SarifOutput::write(Records &records) {
  for (const Warning &warning : records.warnings()) {
    json result = {{"ruleId", code_name(warning.code)},
                   {"ruleIndex", static_cast<int>(warning.code)},
                   {"level", "warning"},
                   {"message", {{"text", warning.message}}},
                   {"locations", json::array({location(records, warning.at)})}};
    if (warning.partner) {
      json related = location(records, *warning.partner);
      // A result has at most this one related location, so a fixed id is unique within it.
      related["id"] = 1;
      related["message"] = {{"text", records.partner_message(warning)}};
      result["relatedLocations"] = json::array({related});
    }
    results_.push_back(std::move(result));
  }
}

// The results are moved into the log, so this is to be called once, after the last document.
// Without warnings they are still an empty array, as the member starts as one.
void SarifOutput::finish() {
  json log = {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
              {"version", "2.1.0"},
              {"runs", json::array({{{"tool", {{"driver", {{"name", "Scrutex"},
                                                           {"version", SCRUTEX_VERSION},
                                                           {"rules", rules()}}}}},
                                     {"columnKind", "utf16CodeUnits"},
                                     {"results", std::move(results_)}}})}};
  // Bytes that are not UTF-8 would make dump throw under its default handling; here they are
  // replaced.
  write_out(log.dump(2, ' ', false, json::error_handler_t::replace).append("\n"));
}

}  // namespace scrutex::cli
