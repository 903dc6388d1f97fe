// The mechanical mends, one per kind of warning that has one. Each mend reads
// the bytes around the warning's range, makes sure they are what the warning
// is about, and returns the smallest edit that gives the text the catalogue's
// fix shows; anything else it leaves to the writer.
#include "scrutex/fixes.h"

#include <array>
#include <utility>

namespace scrutex {

namespace {

// The warning's range in its file, and the text around it.
struct Spot {
  std::string_view text;
  std::size_t begin;
  std::size_t end;

  std::string_view context() const { return text.substr(begin, end - begin); }
  char at(std::size_t position) const {
    return position < text.size() ? text[position] : '\0';
  }
  bool has(std::size_t position, std::string_view what) const {
    return text.substr(position, what.size()) == what;
  }
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\n' || c == '\r'; }
bool is_space(char c) { return is_blank(c) || is_line_end(c); }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The start of the run of white space that ends at position.
std::size_t space_before(const Spot &spot, std::size_t position) {
  while (position > 0 && is_space(spot.text[position - 1])) --position;
  return position;
}

std::string quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

Fix one_edit(std::string title, std::size_t begin, std::size_t end, std::string replacement) {
  return Fix{std::move(title), {Edit{begin, end, std::move(replacement)}}};
}

using Mend = std::optional<Fix> (*)(const Spot &);

// "e.g. the": a control space after the abbreviation's period gives the
// normal space; `\` before a line end is a control space as well.
std::optional<Fix> control_space(const Spot &spot) {
  if (spot.begin == spot.end || spot.at(spot.end - 1) != '.' || !is_space(spot.at(spot.end)))
    return std::nullopt;
  return one_edit("Insert `\\ ` after " + quoted(spot.context()), spot.end, spot.end, "\\");
}

// "IBM. The": `\@` before the mark makes it end the sentence.
std::optional<Fix> at_before_mark(const Spot &spot) {
  char mark = spot.at(spot.end - 1);
  if (spot.begin == spot.end || (mark != '.' && mark != '?' && mark != '!'))
    return std::nullopt;
  return one_edit("Insert `\\@` before " + quoted(std::string(1, mark)), spot.end - 1,
                  spot.end - 1, "\\@");
}

// "Figure \ref": the white space before the reference becomes a tie.
std::optional<Fix> tie(const Spot &spot) {
  std::size_t space = space_before(spot, spot.begin);
  if (space == spot.begin) return std::nullopt;
  return one_edit("Replace the space before " + quoted(spot.context()) + " with `~`", space,
                  spot.begin, "~");
}

// "text \footnote": the mark goes right after the word, across a line end
// too (the checker takes the line end after a comment for a blank as well).
std::optional<Fix> footnote_space(const Spot &spot) {
  std::size_t space = space_before(spot, spot.begin);
  if (space == spot.begin) return std::nullopt;
  return one_edit("Remove the space before \\footnote", space, spot.begin, "");
}

// "end .": the mark joins its word, across a line end too.
std::optional<Fix> mark_space(const Spot &spot) {
  std::size_t space = space_before(spot, spot.begin);
  std::size_t mark = spot.begin;
  while (mark < spot.end && is_space(spot.text[mark])) ++mark;
  if (mark == space || mark == spot.end) return std::nullopt;
  return one_edit("Remove the space before " + quoted(spot.text.substr(mark, spot.end - mark)),
                  space, mark, "");
}

// Replaces the first `what` inside the range with `with`.
std::optional<Fix> replace_inside(const Spot &spot, std::string_view what, std::string with) {
  std::size_t found = spot.context().find(what);
  if (found == std::string_view::npos) return std::nullopt;
  std::size_t begin = spot.begin + found;
  return one_edit("Write `" + with + "` for `" + std::string(what) + "`", begin,
                  begin + what.size(), with);
}

std::optional<Fix> dots_to_ellipsis(const Spot &spot) {
  if (spot.context() != "...") return std::nullopt;
  // A letter right after would become part of the command's name.
  return replace_inside(spot, "...", is_letter(spot.at(spot.end)) ? "\\dots{}" : "\\dots");
}
std::optional<Fix> dots_to_ldots(const Spot &spot) { return replace_inside(spot, "...", "\\ldots"); }
std::optional<Fix> dots_to_cdots(const Spot &spot) { return replace_inside(spot, "...", "\\cdots"); }
std::optional<Fix> ldots_to_cdots(const Spot &spot) {
  return replace_inside(spot, "\\ldots", "\\cdots");
}
std::optional<Fix> cdots_to_ldots(const Spot &spot) {
  return replace_inside(spot, "\\cdots", "\\ldots");
}

// Turns round the run of quote characters that begins at position.
std::optional<Fix> turn_quotes(const Spot &spot, std::size_t position, char from, char to) {
  std::size_t end = position;
  while (spot.at(end) == from) ++end;
  if (end == position) return std::nullopt;
  return one_edit(to == '`' ? "Open the quotation with a backquote" : "Close the quotation with apostrophes",
                  position, end, std::string(end - position, to));
}

// " 'hello": the apostrophe that opens becomes a backquote.
std::optional<Fix> opening_quote(const Spot &spot) {
  std::size_t quote = spot.context().find('\'');
  if (quote == std::string_view::npos) return std::nullopt;
  return turn_quotes(spot, spot.begin + quote, '\'', '`');
}

// "hello``": the backquotes that close become apostrophes, all of the run.
std::optional<Fix> closing_quote(const Spot &spot) {
  if (spot.begin == spot.end || spot.at(spot.end - 1) != '`') return std::nullopt;
  return turn_quotes(spot, spot.end - 1, '`', '\'');
}

std::optional<Fix> remove_correction(std::size_t position) {
  return one_edit("Remove the `\\/`", position, position + 2, "");
}

// "\/\/": the second one goes.
std::optional<Fix> second_correction(const Spot &spot) {
  if (spot.context() != "\\/") return std::nullopt;
  return remove_correction(spot.begin);
}

// " upright\/": the correction right after the word goes.
std::optional<Fix> correction_after_word(const Spot &spot) {
  if (!spot.has(spot.end, "\\/")) return std::nullopt;
  return remove_correction(spot.end);
}

// "very\/ important": the correction before the white space goes.
std::optional<Fix> correction_before_word(const Spot &spot) {
  std::size_t space = space_before(spot, spot.begin);
  if (space < 2 || !spot.has(space - 2, "\\/")) return std::nullopt;
  return remove_correction(space - 2);
}

// "end\/}.": the correction before the closing braces goes.
std::optional<Fix> correction_before_mark(const Spot &spot) {
  std::size_t position = spot.begin;
  while (position > 0 && spot.text[position - 1] == '}') --position;
  if (position < 2 || !spot.has(position - 2, "\\/")) return std::nullopt;
  return remove_correction(position - 2);
}

// "{\it important} news": the correction goes before the brace that ends the
// italic text.
std::optional<Fix> add_correction(const Spot &spot) {
  std::size_t brace = space_before(spot, spot.begin);
  if (brace == 0 || spot.text[brace - 1] != '}') return std::nullopt;
  return one_edit("Insert `\\/` before the `}`", brace - 1, brace - 1, "\\/");
}

// The command that takes the text a switch was meant to apply to.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> argument_commands{{
    {"\\bf", "\\textbf"},
    {"\\it", "\\textit"},
    {"\\sl", "\\textsl"},
    {"\\tt", "\\texttt"},
    {"\\rm", "\\textrm"},
    {"\\sc", "\\textsc"},
    {"\\sf", "\\textsf"},
    {"\\em", "\\emph"},
    {"\\normalshape", "\\textup"},
    {"\\mediumseries", "\\textmd"},
}};

// "\bf{bold}": the command with an argument in place of the switch.
std::optional<Fix> font_command(const Spot &spot) {
  std::size_t backslash = spot.context().find('\\');
  if (backslash == std::string_view::npos || spot.at(spot.end) != '{') return std::nullopt;
  std::string_view font_switch = spot.context().substr(backslash);
  for (auto [from, to] : argument_commands)
    if (font_switch == from)
      return one_edit("Write `" + std::string(to) + "{` for `" + std::string(from) + "{`",
                      spot.begin + backslash, spot.end, std::string(to));
  return std::nullopt;
}

// "{ bold}": the blanks after the brace go. A brace that ends its line is
// not reported, so text follows the blanks. The range is the brace and what
// follows it.
std::optional<Fix> brace_space(const Spot &spot) {
  if (spot.at(spot.begin) != '{') return std::nullopt;
  std::size_t after = spot.begin + 1, blanks = after;
  while (is_blank(spot.at(blanks))) ++blanks;
  if (blanks == after) return std::nullopt;
  return one_edit("Remove the space after the `{`", after, blanks, "");
}

// The white space of one byte or a CR LF that ends at position, or none.
std::size_t one_space_before(const Spot &spot, std::size_t position) {
  if (position >= 2 && spot.has(position - 2, "\r\n")) return position - 2;
  return position > 0 && is_space(spot.text[position - 1]) ? position - 1 : position;
}

// " ~" or "~" and a line end: one tie is left. The range starts at the tie,
// so a range of one tie alone leaves out the white space before it.
std::optional<Fix> one_tie(const Spot &spot) {
  std::string_view context = spot.context();
  if (context.find('~') == std::string_view::npos) return std::nullopt;
  for (char c : context)
    if (c != '~' && !is_space(c)) return std::nullopt;
  std::size_t begin = context == "~" ? one_space_before(spot, spot.begin) : spot.begin;
  if (begin == spot.begin && context == "~") return std::nullopt;
  return one_edit("Keep one `~`", begin, spot.end, "~");
}

// A tab in verbatim text: the blanks up to the next tab stop, every eighth
// column, as the tab showed it in the source.
std::optional<Fix> expand_tab(const Spot &spot) {
  if (spot.at(spot.begin) != '\t') return std::nullopt;
  std::size_t line = spot.text.rfind('\n', spot.begin);
  line = line == std::string_view::npos ? 0 : line + 1;
  std::size_t column = 0;
  for (std::size_t i = line; i < spot.begin; ++i) {
    if (spot.text[i] == '\t') column += 8 - column % 8;
    else if ((static_cast<unsigned char>(spot.text[i]) & 0xC0) != 0x80) ++column;
  }
  return one_edit("Replace the tab with blanks", spot.begin, spot.begin + 1,
                  std::string(8 - column % 8, ' '));
}

// "$x = 1.$": the mark moves behind the end of the math.
std::optional<Fix> mark_out_of_math(const Spot &spot) {
  std::size_t closer = spot.has(spot.end, "$") ? 1 : spot.has(spot.end, "\\)") ? 2 : 0;
  if (closer == 0 || spot.begin == spot.end) return std::nullopt;
  std::string mark(spot.context());
  return Fix{"Move " + quoted(mark) + " after the end of the math",
             {Edit{spot.begin, spot.end, ""}, Edit{spot.end + closer, spot.end + closer, mark}}};
}

// "mc^2 \].": the mark moves into the display, after its last symbol.
std::optional<Fix> mark_into_display(const Spot &spot) {
  if (spot.begin < 2 || spot.begin == spot.end ||
      !(spot.has(spot.begin - 2, "\\]") || spot.has(spot.begin - 2, "$$")))
    return std::nullopt;
  std::size_t last = space_before(spot, spot.begin - 2);
  std::string mark(spot.context());
  return Fix{"Move " + quoted(mark) + " before the end of the display",
             {Edit{last, last, mark}, Edit{spot.begin, spot.end, ""}}};
}

Mend mend_of(Code code) {
  switch (code) {
    case Code::missing_control_space: return control_space;
    case Code::missing_at_before_mark:
    case Code::missing_at_before_period: return at_before_mark;
    case Code::missing_tie: return tie;
    case Code::space_before_footnote: return footnote_space;
    case Code::space_before_mark: return mark_space;
    case Code::dots_should_be_ellipsis: return dots_to_ellipsis;
    case Code::dots_should_be_ldots: return dots_to_ldots;
    case Code::dots_should_be_cdots: return dots_to_cdots;
    case Code::ldots_should_be_cdots: return ldots_to_cdots;
    case Code::cdots_should_be_ldots: return cdots_to_ldots;
    case Code::wrong_opening_quote: return opening_quote;
    case Code::wrong_closing_quote: return closing_quote;
    case Code::double_correction: return second_correction;
    case Code::correction_after_upright: return correction_after_word;
    case Code::correction_before_italic: return correction_before_word;
    case Code::correction_before_mark: return correction_before_mark;
    case Code::missing_italic_correction: return add_correction;
    case Code::font_switch_with_argument: return font_command;
    case Code::unwanted_space_after_brace: return brace_space;
    case Code::double_space: return one_tie;
    case Code::tab_in_verbatim: return expand_tab;
    case Code::punctuation_inside_math: return mark_out_of_math;
    case Code::punctuation_after_display_math: return mark_into_display;
    default: return nullptr;  // a mend that needs the writer's judgement
  }
}

}  // namespace

std::optional<Fix> quick_fix(const Warning &warning, std::string_view file_text) {
  Mend mend = mend_of(warning.code);
  if (mend == nullptr || warning.at.begin > warning.at.end || warning.at.end > file_text.size())
    return std::nullopt;
  return mend(Spot{file_text, static_cast<std::size_t>(warning.at.begin),
                   static_cast<std::size_t>(warning.at.end)});
}

}  // namespace scrutex
