/*
 * Turns each kept record into one line of text, and a pair into two: the warning at its own place,
 * then a note at its partner's.
 */
#include "gcc_output.h"

namespace scrutex::cli {

namespace {

constexpr std::string_view line_end_sign = "\u23CE";

}  // namespace

void GccOutput::write_line(const Span &span, const Place &place, std::string_view kind,
                           const std::string &message, std::string_view code) {
  // assign starts the shared buffer afresh, so nothing of the line before is left in it.
  line_.assign(place.file).append(":").append(std::to_string(span.line)).append(":");
  line_.append(std::to_string(span.column)).append(": ").append(kind).append(": ");
  for (char c : message) c == '\n' ? line_.append(line_end_sign) : line_.append(1, c);
  if (!code.empty()) line_.append(" [").append(code).append("]");
  line_.append("\n");
  write_out(line_);
}

void GccOutput::write(Records &records) {
  for (const Warning &warning : records.warnings()) {
    write_line(records.span(warning.at, Encoding::utf8), warning.at, "warning", warning.message,
               code_name(warning.code));
    // A note is given an empty code, which leaves the brackets off its line.
    if (warning.partner)
      write_line(records.span(*warning.partner, Encoding::utf8), *warning.partner, "note",
                 records.partner_message(warning), {});
  }
}

}  // namespace scrutex::cli
