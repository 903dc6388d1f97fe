// Finds a message's section in the catalogue built into the library: the
// section whose code line names the code, from its heading to the next one.
#include "scrutex/catalogue.h"

#include <algorithm>
#include <string>

namespace scrutex {

// docs/warnings.md, generated; a function, so that the library holds no
// global object.
std::string_view catalogue_text();

namespace {

// A section's code line: "Code: `name`", or "Codes: `a`, `b`" for a pair.
constexpr std::string_view code_line_start = "\nCode";

// Whether the code line starting at position names the code: its names are
// in backquotes, so one name is never taken for the start of another.
bool names(std::string_view text, std::size_t position, std::string_view quoted) {
  std::size_t end = text.find('\n', position);
  return text.substr(position, end - position).find(quoted) != std::string_view::npos;
}

// The text of Markdown's code spans without their backquotes: a span opened
// by a run of backquotes ends at the next run as long, and a blank on both
// inner sides is the padding of a span that begins or ends with a backquote.
std::string without_code_spans(std::string_view text) {
  std::string plain;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t open = text.find('`', at);
    if (open == std::string_view::npos) break;
    std::size_t run = text.find_first_not_of('`', open) - open;
    std::string_view fence = text.substr(open, run);
    std::size_t close = text.find(fence, open + run);
    if (close == std::string_view::npos) break;
    std::string_view inside = text.substr(open + run, close - open - run);
    if (inside.size() > 2 && inside.front() == ' ' && inside.back() == ' ')
      inside = inside.substr(1, inside.size() - 2);
    plain.append(text.substr(at, open - at)).append(inside);
    at = close + run;
  }
  return plain.append(text.substr(std::min(at, text.size())));
}

}  // namespace

std::string summary(Code code) {
  std::string_view section = explanation(code);
  std::string_view heading = section.substr(0, section.find('\n'));
  heading.remove_prefix(std::min(heading.find_first_not_of("# "), heading.size()));
  return without_code_spans(heading);
}

std::string_view explanation(Code code) {
  const std::string_view text = catalogue_text();
  std::string quoted(1, '`');
  quoted.append(code_name(code)).push_back('`');
  for (std::size_t at = text.find(code_line_start); at != std::string_view::npos;
       at = text.find(code_line_start, at + 1)) {
    std::string_view rest = text.substr(at + code_line_start.size());
    if (!(rest.starts_with(": ") || rest.starts_with("s: ")) || !names(text, at + 1, quoted))
      continue;
    std::size_t heading = text.rfind("\n### ", at);
    std::size_t begin = heading == std::string_view::npos ? 0 : heading + 1;
    std::size_t next = text.find("\n#", at + 1);
    std::size_t end = next == std::string_view::npos ? text.size() : next + 1;
    return text.substr(begin, end - begin);
  }
  return {};
}

}  // namespace scrutex
