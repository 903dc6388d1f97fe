// Reading directive comments ("% scrutex: ignore missing-tie") and keeping
// the silencing they set up for the rest of the check.
#include "directives.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "letter_case.h"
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

constexpr std::array<VerbName, 8> verb_names = {{
    {"ignore", DirectiveVerb::ignore},
    {"ignore-next-line", DirectiveVerb::ignore_next_line},
    {"ignore-file", DirectiveVerb::ignore_file},
    {"verbatim", DirectiveVerb::verbatim},
    {"shortverb", DirectiveVerb::shortverb},
    {"off", DirectiveVerb::off},
    {"on", DirectiveVerb::on},
    {"skip", DirectiveVerb::skip},
}};

// The word that ends what the checker reads: the rest is the writer's note.
constexpr std::string_view note_mark = "--";

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_separator(char c) { return is_blank(c) || c == ','; }

// The words of text from position on, each with its offset in text, up to
// a note; the note itself, without the blanks around it, goes to note.
std::vector<DirectiveWord> words_from(std::string_view text, std::size_t position, std::string &note) {
  std::vector<DirectiveWord> words;
  while (position < text.size()) {
    if (is_separator(text[position])) {
      ++position;
      continue;
    }
    std::size_t end = position;
    while (end < text.size() && !is_separator(text[end])) ++end;
    std::string_view word = text.substr(position, end - position);
    if (word == note_mark) {
      std::string_view rest = text.substr(end);
      while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
      while (!rest.empty() && is_blank(rest.back())) rest.remove_suffix(1);
      note.assign(rest);
      break;
    }
    words.push_back({std::string(word), position});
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

// A control word as TeX reads it: a backslash and letters.
bool is_control_word(std::string_view word) {
  return word.size() > 1 && word[0] == '\\' &&
         std::all_of(word.begin() + 1, word.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

void read_commands(Directive &directive) {
  for (const DirectiveWord &word : directive.arguments) {
    if (is_control_word(word.text))
      directive.names.push_back(word.text.substr(1));
    else
      directive.unknown.push_back(word);
  }
}

void read_arguments(Directive &directive) {
  switch (directive.verb) {
    case DirectiveVerb::ignore:
    case DirectiveVerb::ignore_next_line:
    case DirectiveVerb::ignore_file:
    case DirectiveVerb::off:
    case DirectiveVerb::on: read_codes(directive); break;
    case DirectiveVerb::verbatim:
      for (const DirectiveWord &word : directive.arguments) directive.names.push_back(word.text);
      break;
    case DirectiveVerb::shortverb: read_short_verb(directive); break;
    case DirectiveVerb::skip: read_commands(directive); break;
    case DirectiveVerb::unknown: break;
  }
}

}  // namespace

std::optional<Directive> parse_directive(std::string_view comment) {
  if (comment.ends_with('\r')) comment.remove_suffix(1);
  std::size_t start = 0;
  while (start < comment.size() && is_blank(comment[start])) ++start;
  // Writers capitalise the program's name as they would in prose.
  if (!starts_with_any_case(comment.substr(start), marker)) return std::nullopt;
  Directive directive;
  std::vector<DirectiveWord> words = words_from(comment, start + marker.size(), directive.note);
  if (words.empty()) return std::nullopt;
  directive.offset = start;
  directive.end = words.back().offset + words.back().text.size();
  directive.verb = verb_named(words.front().text);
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

namespace {

// One bit per code.
std::uint64_t kinds_named(const Directive &directive) {
  static_assert(code_count <= 64, "a bit for every code");
  std::uint64_t kinds = directive.every_kind ? ~std::uint64_t{0} : 0;
  for (Code code : directive.codes) kinds |= std::uint64_t{1} << static_cast<int>(code);
  return kinds;
}

}  // namespace

void Silencing::add(const Directive &directive, const std::string &file, int line) {
  Kinds kinds = kinds_named(directive);
  if (kinds == 0) return;
  FileRules &rules = files_[file];
  switch (directive.verb) {
    case DirectiveVerb::ignore: rules.lines[line] |= kinds; break;
    case DirectiveVerb::ignore_next_line: rules.lines[line + 1] |= kinds; break;
    case DirectiveVerb::ignore_file: rules.from.emplace_back(line, kinds); break;
    default: break;
  }
}

void Silencing::close_stretch(const std::string &file, int line) {
  auto rules = files_.find(file);
  if (rules == files_.end() || rules->second.off.empty()) return;
  Stretch &last = rules->second.off.back();
  if (last.to == open_end) last.to = line;
}

void Silencing::open_stretch(const std::string &file, int line) {
  if (off_ != 0) files_[file].off.push_back(Stretch{line, open_end, off_});
}

void Silencing::switch_kinds(const Directive &directive, const IncludeStack &includes) {
  Kinds kinds = kinds_named(directive);
  Kinds now = directive.verb == DirectiveVerb::off ? off_ | kinds : off_ & ~kinds;
  if (now == off_) return;
  off_ = now;
  // The directive's line belongs to both stretches. A line that includes
  // the file being read was begun before the directive: it keeps what was
  // off when it was begun, and the change holds from the line after it.
  auto change = [&](const SourceFile &file, int from) {
    close_stretch(file.name, file.line);
    open_stretch(file.name, from);
  };
  for (const include_record &suspended : includes.records()) change(suspended.file, suspended.file.line + 1);
  change(includes.current(), includes.current().line);
}

// A file read again may be read inside other regions than before: its
// stretches are those of this reading. The warnings of the reading before
// have been handed over, once its lines were read, by the time its \input
// was read again.
void Silencing::file_entered(const std::string &file) {
  if (auto rules = files_.find(file); rules != files_.end()) rules->second.off.clear();
  open_stretch(file, 1);
}

void Silencing::file_left(const std::string &file, int last_line) { close_stretch(file, last_line); }

bool Silencing::silences(Code code, const std::string &file, int line) const {
  if (files_.empty()) return false;
  auto rules = files_.find(file);
  if (rules == files_.end()) return false;
  Kinds kind = Kinds{1} << static_cast<int>(code);
  auto on_line = rules->second.lines.find(line);
  if (on_line != rules->second.lines.end() && (on_line->second & kind) != 0) return true;
  for (const auto &[from, kinds] : rules->second.from)
    if (line >= from && (kinds & kind) != 0) return true;
  for (const Stretch &stretch : rules->second.off)
    if (line >= stretch.from && line <= stretch.to && (stretch.kinds & kind) != 0) return true;
  return false;
}

// A word is reported as far as a message shows it: up to a NUL byte.
void obey_directive(RunState &state, const Directive &directive, std::uint64_t comment_begin) {
  const SourceFile &file = state.includes.current();
  switch (directive.verb) {
    case DirectiveVerb::ignore:
    case DirectiveVerb::ignore_next_line:
    case DirectiveVerb::ignore_file: state.silencing.add(directive, file.name, file.line); break;
    case DirectiveVerb::off:
    case DirectiveVerb::on: state.silencing.switch_kinds(directive, state.includes); break;
    case DirectiveVerb::skip:
      for (const std::string &name : directive.names) declare_skipped_command(state, name);
      break;
    case DirectiveVerb::verbatim:
      for (const std::string &name : directive.names) declare_verbatim_environment(state, name);
      break;
    case DirectiveVerb::shortverb:
      if (directive.short_verb) declare_short_verb(state, *directive.short_verb);
      break;
    case DirectiveVerb::unknown: break;
  }
  for (const DirectiveWord &word : directive.unknown) {
    const char *text = word.text.c_str();
    std::uint64_t begin = comment_begin + word.offset;
    state.report.warn(Code::unknown_directive,
                      Spot{file.name.c_str(), file.line, begin, begin + std::strlen(text)}, text);
  }
}

}  // namespace scrutex
