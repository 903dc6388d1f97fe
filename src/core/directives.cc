// Reading directive comments ("% scrutex: ignore missing-tie") and keeping
// the silencing they set up for the rest of the check.
#include "directives.h"

#include <array>
#include <cstring>
#include <utility>

#include "run_state.h"

namespace scrutex {
namespace {

// Turns the text after a percent sign into a Directive, then applies it to the run.
// parse_directive finds the marker, splits the rest into words with their offsets, takes the first
// as the verb and has read_arguments sort the others by what that verb accepts. obey_directive
// takes file and line from the file being read, so it has to run while the comment's line is still
// the current one. Silencing keeps one bit mask of codes per file and line; a warning looked up
// before its directive is added is not silenced.
constexpr std::string_view marker = "scrutex:";

struct VerbName {
  std::string_view name;
  DirectiveVerb verb;
};

constexpr std::array<VerbName, 5> verb_names = {{
    {"ignore", DirectiveVerb::ignore},
    {"ignore-next-line", DirectiveVerb::ignore_next_line},
    {"ignore-file", DirectiveVerb::ignore_file},
    {"verbatim", DirectiveVerb::verbatim},
    {"shortverb", DirectiveVerb::shortverb},
}};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_separator(char c) { return is_blank(c) || c == ','; }

// The words of text from position on, each with its offset in text.
std::vector<DirectiveWord> words_from(std::string_view text, std::size_t position) {
  std::vector<DirectiveWord> words;
  while (position < text.size()) {
    if (is_separator(text[position])) {
      // A run of blanks and commas counts as one separator: `a , b` gives two words, and
      // separators alone give none.
      ++position;
      continue;
    }
    std::size_t end = position;
    while (end < text.size() && !is_separator(text[end])) ++end;
    words.push_back({std::string(text.substr(position, end - position)), position});
    position = end;
  }
  return words;
}

DirectiveVerb verb_named(std::string_view name) {
  for (const VerbName &verb : verb_names)
    if (verb.name == name) return verb.verb;
  return DirectiveVerb::unknown;
}

void read_codes(Directive &directive) {
  // Taken from the arguments, not from the codes found: `ignore` alone covers every kind, while
  // `ignore nothing-known` silences nothing.
  directive.every_kind = directive.arguments.empty();
  for (const DirectiveWord &word : directive.arguments) {
    if (std::optional<Code> code = code_named(word.text))
      directive.codes.push_back(*code);
    else
      directive.unknown.push_back(word);
  }
}

// The character as \MakeShortVerb takes it, \| or |; none for anything else.
std::optional<unsigned char> short_verb_character(std::string_view word) {
  // `\|` loses its backslash here, a lone backslash stays as the character itself, and `||` fails
  // the size check below.
  if (word.size() == 2 && word[0] == '\\') word.remove_prefix(1);
  if (word.size() != 1) return std::nullopt;
  return static_cast<unsigned char>(word[0]);
}

// One character is declared; whatever else stands there is reported.
void read_short_verb(Directive &directive) {
  for (const DirectiveWord &word : directive.arguments) {
    std::optional<unsigned char> character = short_verb_character(word.text);
    // The first character is kept: in `| +` the bar is declared and `+` becomes an unknown word,
    // as a second bar would.
    if (character && !directive.short_verb)
      directive.short_verb = character;
    else
      directive.unknown.push_back(word);
  }
}

void read_arguments(Directive &directive) {
  switch (directive.verb) {
    case DirectiveVerb::ignore:
    case DirectiveVerb::ignore_next_line:
    case DirectiveVerb::ignore_file: read_codes(directive); break;
    case DirectiveVerb::verbatim:
      for (const DirectiveWord &word : directive.arguments) directive.names.push_back(word.text);
      break;
    case DirectiveVerb::shortverb: read_short_verb(directive); break;
    case DirectiveVerb::unknown: break;
  }
}

}  // namespace

std::optional<Directive> parse_directive(std::string_view comment) {
  // The CR of a CR LF line end would otherwise stick to the last word and make a known code
  // unknown.
  if (comment.ends_with('\r')) comment.remove_suffix(1);
  std::size_t start = 0;
  while (start < comment.size() && is_blank(comment[start])) ++start;
  if (!comment.substr(start).starts_with(marker)) return std::nullopt;
  // Scanning the whole comment from past the marker, not a substring, keeps the offsets relative
  // to the comment's start, which obey_directive adds to comment_begin.
  std::vector<DirectiveWord> words = words_from(comment, start + marker.size());
  if (words.empty()) return std::nullopt;
  Directive directive;
  directive.offset = start;
  directive.verb = verb_named(words.front().text);
  // The verb's text has to be looked up before this move; the arguments then start at the second
  // word.
  directive.verb_word = std::move(words.front());
  if (directive.verb == DirectiveVerb::unknown) {
    directive.unknown.push_back(directive.verb_word);
    return directive;
  }
  directive.arguments.assign(std::make_move_iterator(words.begin() + 1),
                             std::make_move_iterator(words.end()));
  read_arguments(directive);
  return directive;
}

void Silencing::add(const Directive &directive, const std::string &file, int line) {
  static_assert(code_count <= 64, "a bit for every code");
  Kinds kinds = directive.every_kind ? ~Kinds{0} : 0;
  for (Code code : directive.codes) kinds |= Kinds{1} << static_cast<int>(code);
  // Leaving before files_[file] creates an entry lets silences keep its quick exit while nothing
  // is silenced.
  if (kinds == 0) return;
  FileRules &rules = files_[file];
  switch (directive.verb) {
    case DirectiveVerb::ignore: rules.lines[line] |= kinds; break;
    case DirectiveVerb::ignore_next_line: rules.lines[line + 1] |= kinds; break;
    case DirectiveVerb::ignore_file: rules.from.emplace_back(line, kinds); break;
    default: break;
  }
}

bool Silencing::silences(Code code, const std::string &file, int line) const {
  if (files_.empty()) return false;
  auto rules = files_.find(file);
  if (rules == files_.end()) return false;
  Kinds kind = Kinds{1} << static_cast<int>(code);
  auto on_line = rules->second.lines.find(line);
  if (on_line != rules->second.lines.end() && (on_line->second & kind) != 0) return true;
  for (const auto &[from, kinds] : rules->second.from)
    if (line >= from && (kinds & kind) != 0) return true;
  return false;
}

// A word is reported as far as a message shows it: up to a NUL byte.
void obey_directive(RunState &state, const Directive &directive, std::uint64_t comment_begin) {
  const SourceFile &file = state.includes.current();
  switch (directive.verb) {
    case DirectiveVerb::ignore:
    case DirectiveVerb::ignore_next_line:
    case DirectiveVerb::ignore_file: state.silencing.add(directive, file.name, file.line); break;
    case DirectiveVerb::verbatim:
      for (const std::string &name : directive.names) declare_verbatim_environment(state, name);
      break;
    case DirectiveVerb::shortverb:
      if (directive.short_verb) declare_short_verb(state, *directive.short_verb);
      break;
    case DirectiveVerb::unknown: break;
  }
  // The silencing is already in place here, so a directive that names this warning's code also
  // covers its own unknown words.
  for (const DirectiveWord &word : directive.unknown) {
    const char *text = word.text.c_str();
    // With comment_begin 100 and a word at offset 17, the reported span starts at byte 117 of the
    // file.
    std::uint64_t begin = comment_begin + word.offset;
    state.report.warn(Code::unknown_directive,
                      Spot{file.name.c_str(), file.line, begin, begin + std::strlen(text)}, text);
  }
}

}  // namespace scrutex
