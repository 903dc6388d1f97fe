/*
 * Makes the sink for a format and gives the sinks their one way to standard output.
 */
#include "output.h"

#include <cstdio>

#include "gcc_output.h"
#include "json_output.h"
#include "plain_output.h"
#include "sarif_output.h"

namespace scrutex::cli {

std::unique_ptr<Output> output_in(Format format) {
  switch (format) {
    case Format::gcc: return std::make_unique<GccOutput>();
    case Format::json: return std::make_unique<JsonOutput>();
    case Format::sarif: return std::make_unique<SarifOutput>();
    case Format::plain: break;
  }
  return std::make_unique<PlainOutput>();
}

// The length is passed along, so a zero byte does not end the output early.
void write_out(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

}  // namespace scrutex::cli
