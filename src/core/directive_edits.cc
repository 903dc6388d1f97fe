// Writing directive comments for a front-end's "silence" quick fixes: where
// on the warned line, or above it, or at the top of the file, a directive
// goes so that it silences the warning and changes nothing else TeX reads.
#include <array>
#include <algorithm>
#include <cctype>

#include "scrutex/directives.h"

namespace scrutex {
namespace {

constexpr std::string_view ignore_here = "% scrutex: ignore ";
constexpr std::string_view ignore_next_line = "% scrutex: ignore-next-line ";
constexpr std::string_view ignore_file = "% scrutex: ignore-file ";
constexpr std::string_view off = "% scrutex: off ";

// Commands that read their argument as verbatim text, so that a `%` in it
// is a character, not a comment.
constexpr std::array<std::string_view, 6> verbatim_argument_commands{
    "\\url{", "\\nolinkurl{", "\\path{", "\\href{", "\\index{", "\\lstinline{"};

// Commands whose file name the checker reads up to a brace or the line end.
constexpr std::array<std::string_view, 3> file_commands{"\\input", "\\include", "\\subfile"};

// Commands the checker reads with the white space before them (a tie goes
// there, or no space at all).
constexpr std::array<std::string_view, 3> looking_back_commands{"\\ref", "\\cite", "\\footnote"};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A line as the checker counts lines (each ended by LF): where it starts and
// where its text ends, before a CR LF or LF.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string_view line_end = "\n";  // the one it has, or the one to write
};

std::optional<Line> line_numbered(std::string_view text, int number) {
  std::size_t begin = 0;
  for (int line = 1; line < number; ++line) {
    begin = text.find('\n', begin);
    if (begin == std::string_view::npos) return std::nullopt;
    ++begin;
  }
  std::size_t end = std::min(text.find('\n', begin), text.size());
  Line line{begin, end, "\n"};
  if (end > begin && text[end - 1] == '\r') {
    line.end = end - 1;
    line.line_end = "\r\n";
  }
  return line;
}

std::string_view text_of(std::string_view text, const Line &line) {
  return text.substr(line.begin, line.end - line.begin);
}

std::size_t without_trailing_blanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && is_blank(text[end - 1])) --end;
  return end;
}

bool is_blank_line(std::string_view line) { return without_trailing_blanks(line) == 0; }

// An odd run of backslashes at the end: a control symbol that a blank would
// follow, where the line end followed.
bool ends_in_control_symbol(std::string_view line) {
  std::size_t run = 0;
  while (run < line.size() && line[line.size() - 1 - run] == '\\') ++run;
  return run % 2 == 1;
}

// Whether the line ends with the brace of a verbatim argument still open.
bool ends_in_verbatim_argument(std::string_view line) {
  for (std::string_view command : verbatim_argument_commands) {
    for (std::size_t at = line.find(command); at != std::string_view::npos;
         at = line.find(command, at + 1)) {
      int depth = 0;
      for (char c : line.substr(at + command.size() - 1)) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
      if (depth > 0) return true;
    }
  }
  return false;
}

// The edit that adds the code to the directive of the verb that the line's
// comment is, after its last word and before the writer's note; nothing
// when the comment is not such a directive or silences every kind already.
std::optional<Edit> code_added(std::string_view text, const Line &line, DirectiveVerb verb,
                               std::string_view code) {
  std::string_view line_text = text_of(text, line);
  std::size_t comment = comment_start(line_text);
  if (comment == std::string_view::npos) return std::nullopt;
  std::optional<Directive> directive = parse_directive(line_text.substr(comment + 1));
  if (!directive || directive->verb != verb || directive->every_kind) return std::nullopt;
  std::size_t end = line.begin + comment + 1 + directive->end;
  return Edit{end, end, ", " + std::string(code)};
}

// Whether the line has an \input, \include or \subfile whose name is not
// in braces, which the checker takes to the line end, comment and all.
bool ends_in_bare_file_name(std::string_view line) {
  for (std::string_view command : file_commands)
    for (std::size_t at = line.find(command); at != std::string_view::npos; at = line.find(command, at + 1)) {
      // At the line's end, the blank before the comment would start a name.
      std::size_t after = at + command.size(), name = after;
      while (name < line.size() && is_blank(line[name])) ++name;
      if (name == line.size() || (name > after && line[name] != '{')) return true;
    }
  return false;
}

// Whether a line holds nothing but a comment.
bool is_comment_line(std::string_view line) {
  std::size_t first = 0;
  while (first < line.size() && is_blank(line[first])) ++first;
  return first < line.size() && line[first] == '%';
}

// Whether the line after starts with what the checker reads together with
// the line end before it, which a comment would take away: a tie, a mark,
// an apostrophe, or \\ref, \\cite or \\footnote.
bool next_line_looks_back(std::string_view text, const Line &line) {
  std::size_t next = line.end;
  while (next < text.size() && (is_blank(text[next]) || text[next] == '\r' || text[next] == '\n')) ++next;
  std::string_view start = text.substr(next);
  if (start.empty()) return false;
  if (std::string_view("~.,;:!?'").find(start.front()) != std::string_view::npos) return true;
  return std::any_of(looking_back_commands.begin(), looking_back_commands.end(), [&](std::string_view command) {
    return start.starts_with(command) &&
           (start.size() == command.size() || !std::isalpha(static_cast<unsigned char>(start[command.size()])));
  });
}

// Whether a comment at the end of the line would change what TeX reads.
bool comment_would_change(std::string_view line) {
  return comment_start(line) != std::string_view::npos || is_blank_line(line) ||
         ends_in_control_symbol(line) || ends_in_verbatim_argument(line) ||
         ends_in_bare_file_name(line);
}

Fix silence_fix(std::string_view code, std::string_view where, Edit edit) {
  return Fix{"Silence " + std::string(code) + " " + std::string(where), {std::move(edit)}};
}

// `% scrutex: ignore-next-line CODE` above the line, indented as it is, or
// the code added to such a directive that is the line above.
Edit ignore_next_line_above(std::string_view text, const Line &line, int number, std::string_view code) {
  if (number > 1) {
    Line above = *line_numbered(text, number - 1);
    if (is_comment_line(text_of(text, above)))
      if (std::optional<Edit> added = code_added(text, above, DirectiveVerb::ignore_next_line, code))
        return *added;
  }
  std::string_view line_text = text_of(text, line);
  std::size_t indent = 0;
  while (indent < line_text.size() && is_blank(line_text[indent])) ++indent;
  std::string directive(line_text.substr(0, indent));
  directive.append(ignore_next_line).append(code).append(line.line_end);
  return Edit{line.begin, line.begin, std::move(directive)};
}

// The first line of the file, after a byte order mark, which must stay
// first.
Line first_line(std::string_view text) {
  Line first = *line_numbered(text, 1);
  if (text.starts_with("\xEF\xBB\xBF")) first.begin = 3;
  return first;
}

// A first line that Emacs or TeX reads only as the first: a mode line
// (`% -*- coding: utf-8 -*-`) or a `%&` line that names TeX's format.
bool must_stay_first(std::string_view line) {
  return is_comment_line(line) && (line.starts_with("%&") || line.find("-*-") != std::string_view::npos);
}

// A directive on a line of its own above the given one.
Edit line_above(const Line &line, std::string_view directive, std::string_view code) {
  std::string text(directive);
  text.append(code).append(line.line_end);
  return Edit{line.begin, line.begin, std::move(text)};
}

// The directive of the verb at the top of the file, or the code added to
// such a directive there: the first line, or the second after a line that
// must stay first.
Fix silence_at_top(Code code, std::string_view text, DirectiveVerb verb, std::string_view directive,
                   std::string_view where) {
  std::string_view name = code_name(code);
  Line top = first_line(text);
  if (must_stay_first(text_of(text, top)))
    if (std::optional<Line> second = line_numbered(text, 2)) {
      second->line_end = top.line_end;  // the one a last empty line lacks
      top = *second;
    }
  if (is_comment_line(text_of(text, top)))
    if (std::optional<Edit> added = code_added(text, top, verb, name))
      return silence_fix(name, where, std::move(*added));
  return silence_fix(name, where, line_above(top, directive, name));
}

}  // namespace

std::size_t comment_start(std::string_view line) {
  for (std::size_t at = line.find('%'); at != std::string_view::npos; at = line.find('%', at + 1)) {
    std::size_t backslashes = 0;
    while (backslashes < at && line[at - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return at;
  }
  return std::string_view::npos;
}

std::optional<Fix> silence_here(const Warning &warning, std::string_view file_text) {
  if (warning.code == Code::tab_in_verbatim) return std::nullopt;
  std::optional<Line> line = line_numbered(file_text, warning.at.line);
  if (!line) return std::nullopt;
  std::string_view code = code_name(warning.code);
  std::string_view line_text = text_of(file_text, *line);
  if (std::optional<Edit> added = code_added(file_text, *line, DirectiveVerb::ignore, code))
    return silence_fix(code, "on this line", std::move(*added));
  // The end of a file whose last line ends is a line of its own, which a
  // line end after the directive would move on.
  bool end_of_file = line->begin == file_text.size();
  // The start of the file is on its first line whatever comes before: a
  // directive of its own is that line.
  if (warning.at.begin == 0 && warning.at.end == 0 && !end_of_file)
    return silence_fix(code, "on this line", line_above(first_line(file_text), ignore_here, code));
  if ((comment_would_change(line_text) || next_line_looks_back(file_text, *line)) && !end_of_file)
    return silence_fix(code, "on this line",
                       ignore_next_line_above(file_text, *line, warning.at.line, code));
  std::string directive = line_text.empty() || is_blank(line_text.back()) ? "" : " ";
  directive.append(ignore_here).append(code);
  return silence_fix(code, "on this line", Edit{line->end, line->end, std::move(directive)});
}

Fix silence_in_file(Code code, std::string_view file_text) {
  return silence_at_top(code, file_text, DirectiveVerb::ignore_file, ignore_file, "in this file");
}

Fix silence_in_document(Code code, std::string_view root_text) {
  return silence_at_top(code, root_text, DirectiveVerb::off, off, "in the whole document");
}

}  // namespace scrutex
