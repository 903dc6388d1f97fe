// Prints the records of a check, one JSON object a line, for the tests that
// look at the ranges and codes the command line does not show.
// Usage: records_tool DOCUMENT (run in the document's folder)
#include <cstdio>
#include <nlohmann/json.hpp>

#include "scrutex/check.h"

namespace {

nlohmann::json place_json(const scrutex::Place &place) {
  return {{"file", place.file}, {"line", place.line}, {"begin", place.begin}, {"end", place.end}};
}

class JsonLines : public scrutex::Sink {
 public:
  void file_entered(std::string_view name) override {
    print({{"entered", std::string(name)}});
  }
  void warning(const scrutex::Warning &warning) override {
    nlohmann::json record = {{"code", std::string(scrutex::code_name(warning.code))},
                             {"at", place_json(warning.at)},
                             {"message", warning.message}};
    if (warning.partner) record["partner"] = place_json(*warning.partner);
    print(record);
  }

 private:
  static void print(const nlohmann::json &value) {
    std::puts(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  }
};

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  scrutex::DiskSource files;
  JsonLines sink;
  return scrutex::check(argv[1], files, sink).status == scrutex::Status::ok ? 0 : 1;
}
