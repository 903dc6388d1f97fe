/*
 * Formats and writes each event as it comes, keeping no records for the document's end.
 */
#include "plain_output.h"

namespace scrutex::cli {

void PlainOutput::file_entered(std::string_view name) { write_out(format_file_entered(name)); }

void PlainOutput::warning(const Warning &warning) {
  format_line(line_, warning);
  write_out(line_);
}

}  // namespace scrutex::cli
