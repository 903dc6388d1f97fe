// The catalogue of messages as the program holds it: one entry per kind of
// warning, with its stable name and its text, and the byte-exact form of the
// lines the command line prints for records.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "reporter.h"
#include "scrutex/fixes.h"

namespace scrutex {
namespace {

struct Message {
  Code code;
  const char *name;
  const char *format;  // the text after "FILE", line N: ; %s is the context
  bool taken_by_fix_all;  // whether fix all takes the kind's mends unless told otherwise
};

// A kind whose warnings are almost always right needs no judgement: its mend
// applied everywhere at once never changes what a document says. The others'
// mends are offered one by one, for the writer to judge (the catalogue says
// why for each kind).
constexpr bool no_judgement = true, judgement = false;

#define MESSAGE(code, name, format, taken) Message{Code::code, name, format, taken}

constexpr std::array<Message, code_count> messages = {
    MESSAGE(unmatched_closer, "unmatched-closer", "<- unmatched \"%s\"", judgement),
    MESSAGE(unmatched_opener, "unmatched-opener", "-> unmatched \"%s\"", judgement),
    MESSAGE(closer_at_top_level, "closer-at-top-level", "\"%s\" found at top level", judgement),
    MESSAGE(unwanted_space_after_brace, "unwanted-space-after-brace", "possible unwanted space at \"{\"", judgement),
    MESSAGE(missing_begin_argument, "missing-begin-argument", "{argument} missing for \\begin", judgement),
    MESSAGE(missing_end_argument, "missing-end-argument", "{argument} missing for \\end", judgement),
    MESSAGE(punctuation_inside_math, "punctuation-inside-math", "punctuation mark \"%s\" should be placed after end of math mode", judgement),
    MESSAGE(punctuation_after_display_math, "punctuation-after-display-math", "punctuation mark \"%s\" should be placed before end of displaymath", judgement),
    MESSAGE(tab_in_verbatim, "tab-in-verbatim", "TAB character in verbatim environment", judgement),
    MESSAGE(could_not_open, "could-not-open", "Could not open \"%s\"", judgement),
    MESSAGE(style_file_omitted, "style-file-omitted", "Style file `%s' omitted.", judgement),
    MESSAGE(recursive_input, "recursive-input", "Recursive \\input of \"%s\" omitted.", judgement),
    MESSAGE(missing_italic_correction, "missing-italic-correction", "you may need a \\/ before \"%s\"", no_judgement),
    MESSAGE(correction_before_italic, "correction-before-italic", "\\/ not needed before italic text \"%s\"", judgement),
    MESSAGE(correction_after_upright, "correction-after-upright", "\\/ not needed after non-italic text \"%s\"", judgement),
    MESSAGE(double_correction, "double-correction", "double \\/ found \"%s\"", judgement),
    MESSAGE(correction_before_mark, "correction-before-mark", "do not use \\/ before \"%s\"", judgement),
    MESSAGE(missing_control_space, "missing-control-space", "missing `\\ ' after \"%s\"", judgement),
    MESSAGE(missing_at_before_mark, "missing-at-before-mark", "missing `\\@' before punctuation mark in \"%s\"", no_judgement),
    MESSAGE(missing_at_before_period, "missing-at-before-period", "missing `\\@' before `.' in \"%s\"", judgement),
    MESSAGE(double_space, "double-space", "double space at \"%s\"", judgement),
    MESSAGE(missing_tie, "missing-tie", "perhaps you should insert a `~' before \"%s\"", no_judgement),
    MESSAGE(space_before_footnote, "space-before-footnote", "whitespace before footnote in \"%s\"", no_judgement),
    MESSAGE(space_before_mark, "space-before-mark", "Whitespace before punctation mark in \"%s\"", judgement),
    MESSAGE(ldots_should_be_cdots, "ldots-should-be-cdots", "\\ldots should be \\cdots in \"%s\"", judgement),
    MESSAGE(cdots_should_be_ldots, "cdots-should-be-ldots", "\\cdots should be \\ldots in \"%s\"", judgement),
    MESSAGE(dots_should_be_cdots, "dots-should-be-cdots", "Dots should be \\cdots in \"%s\"", judgement),
    MESSAGE(dots_should_be_ldots, "dots-should-be-ldots", "Dots should be \\ldots in \"%s\"", judgement),
    MESSAGE(dots_should_be_ellipsis, "dots-should-be-ellipsis", "Dots should be ellipsis \"%s\"", judgement),
    MESSAGE(low_level_command, "low-level-command", "Don't use \"%s\" in LaTeX documents", judgement),
    MESSAGE(font_switch_with_argument, "font-switch-with-argument", "Fontspecifiers don't take arguments. \"%s\"", judgement),
    MESSAGE(at_in_macro_name, "at-in-macro-name", "Do not use @ in LaTeX macro names. \"%s\"", judgement),
    MESSAGE(wrong_opening_quote, "wrong-opening-quote", "Use ` to begin quotation, not ' \"%s\"", judgement),
    MESSAGE(wrong_closing_quote, "wrong-closing-quote", "Use ' to end quotation, not ` \"%s\"", judgement),
    MESSAGE(unknown_directive, "unknown-directive", "unknown \"%s\" in a scrutex directive", judgement),
    MESSAGE(utf_sixteen_text, "utf-sixteen-text", "%s is UTF-16 text, which TeX does not read", judgement),
    MESSAGE(utf_thirty_two_text, "utf-thirty-two-text", "%s is UTF-32 text, which TeX does not read", judgement),
};

#undef MESSAGE

// Compares each entry's code with its index, so a swapped, repeated or missing entry stops the
// build.
constexpr bool in_code_order() {
  for (int i = 0; i < code_count; ++i)
    if (static_cast<int>(messages[i].code) != i) return false;
  return true;
}
static_assert(in_code_order(), "one message per code, in the order of the codes");

// Plain indexing without a search, valid because the order is asserted above; code must be one of
// the enumerators.
const Message &message_of(Code code) { return messages[static_cast<int>(code)]; }

// A CR that no LF follows is an ordinary byte to the scan, and a context
// keeps it; but editors' error parsers and scripts that read the output by
// lines (universal newlines) end a line there. So it is shown as a blank, as
// contexts show their line ends, and a line of output stays one line, be
// its text a switch's context, an environment's or a file's name or a
// directive's word. A CR that the part shown ends with is alone there.
void append_on_one_line(std::string &text, std::string_view shown) {
  std::size_t from = text.size();
  text.append(shown);
  for (std::size_t at = text.find('\r', from); at != std::string::npos; at = text.find('\r', at + 1))
    if (at + 1 == text.size() || text[at + 1] != '\n') text[at] = ' ';
}

// The context is read no further than the byte after the part shown.
void fill_in(std::string &text, const char *format, const char *context) {
  const char *conversion = std::strstr(format, "%s");
  if (conversion == nullptr) {
    text.assign(format);
    return;
  }
  std::size_t length = strnlen(context, context_shown + 1);
  text.assign(format, conversion);
  append_on_one_line(text, std::string_view(context, std::min(length, context_shown)));
  if (length > context_shown) text.append("...");
  text.append(conversion + 2);
}

// Copies the file name, which the spot only borrows, since the record may wait after the caller
// returns.
void set_place(Place &place, const Spot &spot) {
  place.file.assign(spot.file);
  place.line = spot.line;
  place.begin = spot.begin;
  place.end = spot.end;
}

}  // namespace

std::string_view code_name(Code code) { return message_of(code).name; }

bool fix_all_takes(Code code) { return message_of(code).taken_by_fix_all; }

namespace {

// A name as the enum spells it (missing_tie) is the same name: settings are
// written by people who read either.
bool same_name(std::string_view given, std::string_view name) {
  // The sizes are compared first because std::equal takes its length from given alone and would
  // read past a shorter name. The match is one-way: an underscore in given fits a hyphen in name,
  // not the reverse.
  return given.size() == name.size() &&
         std::equal(given.begin(), given.end(), name.begin(),
                    [](char a, char b) { return a == b || (a == '_' && b == '-'); });
}

}  // namespace

// Goes through the table in order; the comparison is case-sensitive, and an unknown or empty name
// gives nullopt.
std::optional<Code> code_named(std::string_view name) {
  for (const Message &message : messages)
    if (same_name(name, message.name)) return message.code;
  return std::nullopt;
}

void format_line(std::string &line, const Warning &warning) {
  char number[16];
  // Sixteen characters hold any 32-bit number with its sign; to_chars adds no NUL, so written.ptr
  // marks the end.
  auto written = std::to_chars(number, number + sizeof number, warning.at.line);
  line.assign(1, '"').append(warning.at.file).append("\", line ");
  line.append(number, written.ptr).append(": ").append(warning.message).append(1, '\n');
}

std::string format_line(const Warning &warning) {
  std::string line;
  format_line(line, warning);
  return line;
}

std::string format_file_entered(std::string_view name) {
  std::string line = "** ";
  append_on_one_line(line, name);
  return line.append(":\n");
}

void TextSink::file_entered(std::string_view name) {
  text_ += format_file_entered(name);
}

void TextSink::warning(const Warning &warning) { text_ += format_line(warning); }

void CollectingSink::file_entered(std::string_view name) {
  files_entered.emplace_back(name);
}

// Keeps a copy, because the Reporter reuses the slot that warning refers to.
void CollectingSink::warning(const Warning &warning) { warnings.push_back(warning); }

// Leaves partner alone; each caller must set or clear it, as the slot may still carry an earlier
// record's.
void Reporter::fill(Warning &warning, Code code, const Spot &at, const char *context) {
  warning.code = code;
  set_place(warning.at, at);
  fill_in(warning.message, message_of(code).format, context);
}

void Reporter::warn(Code code, const Spot &at, const char *context) {
  Held &held = next_slot(Held::Kind::warning);
  fill(held.first, code, at, context);
  held.first.partner.reset();
  hold();
}

// The pairs of one opener come one after another (its group stays open
// while closers fail to match it), so the message made last is the one to
// share.
std::shared_ptr<const std::string> Reporter::opener_message(const char *opener_text) {
  fill_in(opener_message_, message_of(Code::unmatched_opener).format, opener_text);
  if (last_opener_ == nullptr || *last_opener_ != opener_message_)
    last_opener_ = std::make_shared<const std::string>(opener_message_);
  return last_opener_;
}

void Reporter::unmatched(const Spot &closer, const char *closer_text,
                         const Spot &opener, const char *opener_text) {
  Held &held = next_slot(Held::Kind::pair);
  fill(held.first, Code::unmatched_closer, closer, closer_text);
  set_place(held.second_at, opener);
  held.second_message = opener_message(opener_text);
  held.first.partner = held.second_at;
  hold();
}

// Only the kind and this message are read for a file record, so the slot's other fields may stay
// stale.
void Reporter::file_entered(const char *name) {
  next_slot(Held::Kind::file).first.message.assign(name);
  hold();
}

}  // namespace scrutex
