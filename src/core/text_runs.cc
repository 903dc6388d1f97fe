// The runs the scanner takes ahead of its automaton, judged from what the
// rules of scanner.l may start on. Byte by byte, the scanner in text takes a
// byte alone with its catch-all (or a line end with the line-end rule) at
// every position where no other rule matches; a run is a stretch of such
// positions, so taking it at once changes nothing but the speed. Every test
// below answers "may a rule other than the catch-all start here?", and
// answers yes when it cannot tell: where the text read so far ends, a run
// ends, and the automaton reads on.
#include "text_runs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "nul_bytes.h"

namespace scrutex {
namespace {

using Byte = unsigned char;

// What a byte may start in text.
enum Kind : std::uint8_t {
  plain,            // nothing but a short verb, or a rule with the byte after it
  letter,           // a word: missing control space, missing \@, closing quote
  blank,            // space, tab: white space (below)
  line_feed,        // the same, and a line end
  carriage_return,  // a line end before a LF, else plain
  backslash,        // a command
  open_brace,       // a group, or white space after a brace, or {$}
  close_brace,      // a group's end
  dollar,           // a formula, or $$
  mark,             // ! ?: punctuation before a formula's end
  period,           // the same, and ...
  tie,              // ~: double space
  sign,             // + -: dots between operators
  backquote,        // `: a quotation, a character code
  punctuation,      // , ; : &: white space after it at a break or a cell's start
  end_of_run,       // % (a comment, with its directives) and NUL (the end of the text read)
};

constexpr bool is_ascii_letter(Byte b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
constexpr bool is_upper(Byte b) { return (b >= 'A' && b <= 'Z') || b == 0xc5 || b == 0xc6 || b == 0xd8; }
constexpr bool is_lower(Byte b) { return (b >= 'a' && b <= 'z') || b == 0xe5 || b == 0xe6 || b == 0xf8; }

// The scanner's LETTER class, and the bytes with a rule of their own.
constexpr std::array<Kind, 256> kinds = [] {
  std::array<Kind, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[b] = is_upper(Byte(b)) || is_lower(Byte(b)) ? letter : plain;
  table[' '] = table['\t'] = blank;
  table['\n'] = line_feed;
  table['\r'] = carriage_return;
  table['\\'] = backslash;
  table['{'] = open_brace;
  table['}'] = close_brace;
  table['$'] = dollar;
  table['!'] = table['?'] = mark;
  table['.'] = period;
  table['~'] = tie;
  table['+'] = table['-'] = sign;
  table['`'] = backquote;
  table[','] = table[';'] = table[':'] = table['&'] = punctuation;
  table['%'] = table['\0'] = end_of_run;
  return table;
}();

// The bytes that may make the byte before them start a rule (the gap after
// a comma, a font switch after a backslash), and the end of the text read.
constexpr std::array<bool, 256> looks_back = [] {
  std::array<bool, 256> table{};
  table[','] = table['\\'] = table['\0'] = true;
  return table;
}();

// The marks that a closing quote may follow, a word before them or not, at
// most three of them as the scanner's rules read them; and the bytes a
// closing quote may hold (letters, those marks, its backquote), with the end
// of the text read, after which the quote may go on.
constexpr int quote_marks_most = 3;
constexpr std::array<bool, 256> quote_marks = [] {
  std::array<bool, 256> table{};
  for (char c : std::string_view(".,;!?)")) table[Byte(c)] = true;
  return table;
}();
constexpr std::array<bool, 256> in_quote = [] {
  std::array<bool, 256> table = quote_marks;
  for (int b = 0; b < 256; ++b) table[b] = table[b] || kinds[b] == letter;
  table['`'] = table['\0'] = true;
  return table;
}();

// The bytes after a blank that leave no doubt about the blank: no white
// space (it could go on to a mark or \/), no backslash (\/, \space and the
// like) and not the end of the text read.
constexpr std::array<bool, 256> goes_on_after_blank = [] {
  std::array<bool, 256> table{};
  table.fill(true);
  for (char c : std::string_view(" \t\n\r\\")) table[Byte(c)] = false;
  table[0] = false;
  return table;
}();

// The bytes that, after white space, may go on to an unneeded italic
// correction: white space, then letters, digits and these, then \/.
constexpr std::array<bool, 256> goes_on_to_correction = [] {
  std::array<bool, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = kinds[b] == letter || (b >= '0' && b <= '9');
  for (char c : std::string_view(":;!?()'`,.")) table[Byte(c)] = true;
  return table;
}();

// What a rule makes of a command, by its name: the uses of each command
// that some rule names.
enum Use : std::uint8_t {
  starts_rule = 1,   // on its backslash: a backslash is taken alone only before other names
  after_space = 2,   // on white space before it (missing tie, double space, footnote)
  font_switch = 4,   // on any byte but { before it, when a brace follows (font switch with argument)
  operator_dots = 8, // on its backslash, when dots follow after the gap (dots between operators)
};

struct Command {
  std::string_view name;
  std::uint8_t uses;
};

// Most rules want the whole name (no letter after it); the prefixes match
// from the start of a longer name too (\bgroup, \left and \right want
// nothing after them, \text names a family, \space after white space wants
// only its letters).
constexpr std::array<Command, 92> commands = {{
    {"DeclareTCBListing", starts_rule}, {"DefineShortVerb", starts_rule},
    {"DefineVerbatimEnvironment", starts_rule}, {"DeleteShortVerb", starts_rule},
    {"IfFileExists", starts_rule}, {"halign", starts_rule}, {"valign", starts_rule},
    {"MakeShortVerb", starts_rule}, {"UndefineShortVerb", starts_rule},
    {"above", starts_rule}, {"advance", starts_rule}, {"begin", starts_rule},
    {"begingroup", starts_rule}, {"bf", font_switch}, {"catcode", starts_rule},
    {"cdot", operator_dots}, {"chardef", starts_rule}, {"cite", after_space},
    {"closein", starts_rule}, {"closeout", starts_rule}, {"copy", starts_rule},
    {"count", starts_rule}, {"countdef", starts_rule}, {"cr", starts_rule},
    {"crcr", starts_rule}, {"csname", starts_rule}, {"def", starts_rule},
    {"delcode", starts_rule}, {"dimen", starts_rule}, {"dimendef", starts_rule},
    {"divide", starts_rule}, {"documentclass", starts_rule}, {"edef", starts_rule},
    {"em", starts_rule | font_switch}, {"emph", starts_rule}, {"enewcommand", starts_rule},
    {"end", starts_rule}, {"endgroup", starts_rule}, {"expandafter", starts_rule},
    {"fbox", starts_rule}, {"font", starts_rule}, {"footnote", after_space},
    {"foreach", starts_rule}, {"frenchspacing", starts_rule},
    {"gdef", starts_rule}, {"glossary", starts_rule}, {"gnewcommand", starts_rule},
    {"hbox", starts_rule}, {"hskip", starts_rule}, {"include", starts_rule},
    {"index", starts_rule}, {"input", starts_rule}, {"intertext", starts_rule},
    {"it", starts_rule | font_switch}, {"let", starts_rule}, {"lstinline", starts_rule},
    {"lstnewenvironment", starts_rule},
    {"makeatletter", starts_rule}, {"makeatother", starts_rule}, {"mbox", starts_rule},
    {"mediumseries", font_switch}, {"mintinline", starts_rule}, {"newcommand", starts_rule},
    {"newenvironment", starts_rule}, {"newminted", starts_rule},
    {"newtcblisting", starts_rule}, {"nonfrenchspacing", starts_rule},
    {"normalshape", starts_rule | font_switch},
    {"openout", starts_rule}, {"oplus", operator_dots}, {"otimes", operator_dots},
    {"pgfkeys", starts_rule}, {"pgfset", starts_rule},
    {"providecommand", starts_rule}, {"ref", after_space}, {"renewcommand", starts_rule},
    {"renewenvironment", starts_rule}, {"rm", font_switch}, {"sc", font_switch},
    {"sf", font_switch}, {"shortintertext", starts_rule}, {"sl", starts_rule | font_switch},
    {"subfile", starts_rule}, {"tikz", starts_rule}, {"tikzset", starts_rule},
    {"times", operator_dots}, {"tt", starts_rule | font_switch}, {"ttfamily", starts_rule},
    {"verb", starts_rule}, {"vskip", starts_rule}, {"xdef", starts_rule},
    {"xnewcommand", starts_rule},
}};
constexpr std::array<Command, 6> prefixes = {{
    {"bgroup", starts_rule}, {"egroup", starts_rule}, {"left", starts_rule},
    {"right", starts_rule}, {"space", starts_rule | after_space}, {"text", starts_rule},
}};

// A name's first eight bytes as one number, the first in the lowest byte
// and zero past the name's end: with the name's length it tells every name
// of the tables below from most others without a comparison.
constexpr std::uint64_t head_of(std::string_view name) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < name.size() && i < 8; ++i) head |= std::uint64_t(Byte(name[i])) << (8 * i);
  return head;
}

// The commands in a table open to lookup by a hash of the head and the
// length, so that most names are found to be none of them with one test.
constexpr int command_slot_bits = 9;
constexpr std::size_t command_slots = std::size_t(1) << command_slot_bits;

constexpr std::size_t command_hash(std::uint64_t head, std::size_t size) {
  return std::size_t(((head ^ size) * 0x9e3779b97f4a7c15) >> (64 - command_slot_bits));
}

struct CommandSlot {
  std::uint64_t head = 0;
  Command command{};  // an empty name for an empty slot
};

constexpr std::array<CommandSlot, command_slots> command_table = [] {
  std::array<CommandSlot, command_slots> table{};
  for (const Command &command : commands) {
    std::size_t slot = command_hash(head_of(command.name), command.name.size());
    while (!table[slot].command.name.empty()) slot = (slot + 1) % command_slots;
    table[slot] = CommandSlot{head_of(command.name), command};
  }
  return table;
}();

// The prefix that a name may start with, by its first letter (no two share
// one, and none is longer than eight letters): the name's head, masked to
// the prefix's length, is the prefix's head. A letter with no prefix has a
// mask that no head passes.
struct PrefixTest {
  std::uint64_t mask = 0, head = 1;
  std::size_t size = 0;
  std::uint8_t uses = 0;
};

constexpr std::array<PrefixTest, 128> prefix_by_first_letter = [] {
  std::array<PrefixTest, 128> table{};
  for (const Command &prefix : prefixes)
    table[std::size_t(prefix.name[0])] = PrefixTest{
        (std::uint64_t(1) << (8 * prefix.name.size())) - 1, head_of(prefix.name), prefix.name.size(),
        prefix.uses};
  return table;
}();

std::uint8_t uses_of(std::string_view name, std::uint64_t head) {
  const PrefixTest &prefix = prefix_by_first_letter[std::size_t(name[0]) & 127];
  if ((head & prefix.mask) == prefix.head && name.size() >= prefix.size) return prefix.uses;
  for (std::size_t slot = command_hash(head, name.size()); !command_table[slot].command.name.empty();
       slot = (slot + 1) % command_slots) {
    const CommandSlot &entry = command_table[slot];
    if (entry.head == head && entry.command.name.size() == name.size() &&
        (name.size() <= 8 || entry.command.name.substr(8) == name.substr(8)))
      return entry.command.uses;
  }
  return 0;
}

// A comment takes its line end and the blanks and tabs after it; null where
// the text read ends before it can tell, or where the comment holds a NUL
// byte's stand-in, which its action would see as the NUL (nul_bytes.h).
const char *comment_end(const char *percent, const void *limit) {
  const char *end = static_cast<const char *>(limit);
  const void *line_end = std::memchr(percent, '\n', std::size_t(end - percent));
  if (line_end == nullptr ||
      std::memchr(percent, NulBytes::stand_in, std::size_t(static_cast<const char *>(line_end) - percent)))
    return nullptr;
  const char *p = static_cast<const char *>(line_end) + 1;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  return p < end ? p : nullptr;
}

class TextRun {
 public:
  TextRun(const char *limit, const Declarations &declared, const TextTokens &take, void *scanner)
      : limit_(reinterpret_cast<const Byte *>(limit)),
        short_verbs_(declared.short_verbs),
        skipped_commands_(declared.skipped_commands),
        font_switches_(declared.font_switches),
        take_(take),
        scanner_(scanner) {}

  Run from(const Byte *p);

 private:
  Run ends(const Byte *at) const { return Run{reinterpret_cast<const char *>(at), lines_}; }
  // The same at a byte that a closing quote may hold: where the quote starts.
  Run ends_in_quote(const Byte *at) const { return ends(quote_ahead(at) ? quote_start(at) : at); }
  // Hands the token over with the line ends before it; whether the run goes on.
  bool taken(TakeToken take, const Byte *at, const Byte *end) {
    bool goes_on = take(scanner_, reinterpret_cast<const char *>(at),
                        reinterpret_cast<const char *>(end), lines_);
    lines_ = 0;
    taken_to_ = end;
    return goes_on;
  }
  // The same for a command or a comment, the tokens handed over that may
  // declare something: a short verb (a directive, or \begin{document} of
  // ltxdoc) or a skipped command (a directive). A brace or a dollar sign
  // declares nothing, and a definition ends the run.
  bool taken_declaring(TakeToken take, const Byte *at, const Byte *end) {
    bool goes_on = taken(take, at, end);
    any_short_verb_ = short_verbs_.any();
    any_command_declared_ = declares_commands();
    return goes_on;
  }
  bool declares_commands() const { return !skipped_commands_.empty() || !font_switches_.empty(); }
  bool unseen(const Byte *p) const { return p >= limit_; }

  // The length of the white space at p (a blank, a tab, a LF or a CR LF),
  // 0 where there is none.
  int white_space(const Byte *p) const {
    if (kinds[*p] == blank || kinds[*p] == line_feed) return 1;
    return *p == '\r' && p[1] == '\n' ? 2 : 0;
  }
  // The end of the white space from p; limit_ where the text read ends in
  // a CR, which may be the first half of a line end.
  const Byte *past_white_space(const Byte *p) const {
    while (int length = white_space(p)) p += length;
    return *p == '\r' && unseen(p + 1) ? limit_ : p;
  }
  const Byte *past_one_white_space(const Byte *p) const {
    return *p == '\r' && unseen(p + 1) ? limit_ : p + white_space(p);
  }
  const Byte *past_letters(const Byte *p) const;
  const Byte *past_name(const Byte *p) const;
  std::string_view name(const Byte *from, const Byte *to) const {
    return std::string_view(reinterpret_cast<const char *>(from), std::size_t(to - from));
  }
  // The uses of the command named from from to to, a name of at least one
  // letter that ends before the end of the text read. The rule for control
  // words acts on a command whose argument the document skips and on a font
  // switch of the document's own.
  std::uint8_t uses_of_name(const Byte *from, const Byte *to) const {
    std::string_view text = name(from, to);
    if (any_command_declared_ && (skipped_commands_.count(text) || font_switches_.count(text)))
      return starts_rule;
    if (from + 8 > limit_) return uses_of(text, head_of(text));
    std::uint64_t head;
    std::memcpy(&head, from, 8);
    if (text.size() < 8) head &= (std::uint64_t(1) << (8 * text.size())) - 1;
    return uses_of(text, head);
  }

  bool starts_rule_with_next(const Byte *next) const;
  bool dots_after_gap(const Byte *p, std::string_view dots) const;
  bool argument_follows(const Byte *end) const;
  bool font_switch_with_argument(const Byte *backslash_at) const;
  bool spaced_command(const Byte *backslash_at) const;
  bool sentence_end_rule(const Byte *word, const Byte *mark) const;
  bool correction_after(const Byte *p) const;
  bool space_at_break(const Byte *p) const;
  bool white_space_starts_rule(const Byte *next) const;
  const Byte *after_word(const Byte *p, const Byte *end) const;
  const Byte *past_plain_words(const Byte *p);
  const Byte *after_white_space(const Byte *p);
  const Byte *after_command(const Byte *name_from, const Byte *end, std::uint8_t uses) const;
  const Byte *after_backslash(const Byte *p) const;
  const Byte *past_command_handed_over(const Byte *backslash) const;
  bool quote_ahead(const Byte *p) const;
  bool backquote_after_marks(const Byte *p) const;
  const Byte *quote_start(const Byte *p) const;

  const Byte *limit_;
  const Byte *taken_to_ = nullptr;  // where the run began, or where its last token or pair ended
  const std::bitset<256> &short_verbs_;
  const std::set<std::string, std::less<>> &skipped_commands_;
  const std::map<std::string, FontSwitch, std::less<>> &font_switches_;
  const TextTokens &take_;
  void *scanner_;
  bool any_short_verb_ = short_verbs_.any();
  bool any_command_declared_ = declares_commands();
  int lines_ = 0;
};

#if defined(__SSE2__)
// The bytes of sixteen from p that are no ASCII letter, one bit each: a byte
// is an ASCII letter when its lower-case form, less 'a', is at most 25 as an
// unsigned byte.
[[gnu::always_inline]] inline unsigned non_letters_at(const Byte *p) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  __m128i from_a = _mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  __m128i letters = _mm_cmpeq_epi8(_mm_min_epu8(from_a, _mm_set1_epi8(25)), from_a);
  return ~unsigned(_mm_movemask_epi8(letters)) & 0xffff;
}
#else
// The bytes of eight that are no ASCII letter, each in its top bit, where
// there are no vector registers: a byte is an ASCII letter when its
// lower-case form lies from a to z, which each byte's sums below tell in its
// top bit. The sums are taken without the top bits, so that none carries
// into the next byte; a byte with its top bit set is no ASCII letter.
constexpr std::uint64_t non_letters_in(std::uint64_t bytes) {
  constexpr std::uint64_t low_bits = 0x7f7f7f7f7f7f7f7f;
  std::uint64_t lower = (bytes & low_bits) | 0x2020202020202020;
  std::uint64_t from_a = lower + 0x1f1f1f1f1f1f1f1f;  // top bit set from 'a' up
  std::uint64_t past_z = lower + 0x0505050505050505;  // top bit set past 'z'
  return (~(from_a & ~past_z) | bytes) & ~low_bits;
}
#endif

// The ASCII letters from p (a command's name), sixteen bytes at a time, so
// that the end of a name or word shorter than that costs no guess that fails.
[[gnu::always_inline]] inline const Byte *TextRun::past_name(const Byte *p) const {
  for (; p + 16 <= limit_; p += 16) {
#if defined(__SSE2__)
    if (unsigned ends = non_letters_at(p)) return p + std::countr_zero(ends);
#else
    static_assert(std::endian::native == std::endian::little);
    std::uint64_t first, second;
    std::memcpy(&first, p, 8);
    std::memcpy(&second, p + 8, 8);
    std::uint64_t first_ends = non_letters_in(first), second_ends = non_letters_in(second);
    if ((first_ends | second_ends) != 0)
      return p + (first_ends != 0 ? std::countr_zero(first_ends)
                                  : 64 + std::countr_zero(second_ends)) / 8;
#endif
  }
  while (is_ascii_letter(*p)) ++p;
  return p;
}

// The letters of a word from p: ASCII names, and the other letters between.
const Byte *TextRun::past_letters(const Byte *p) const {
  p = past_name(p);
  while (kinds[*p] == letter) p = past_name(p + 1);
  return p;
}

// Any byte but a backslash may begin dots in a list with the comma after it
// (the gap after a comma), and any byte but an opening brace a font switch
// with an argument with the backslash after it.
[[gnu::always_inline]] inline bool TextRun::starts_rule_with_next(const Byte *next) const {
  if (unseen(next)) return true;
  if (*next == ',') return dots_after_gap(next + 1, "\\cdots");
  if (*next == '\\') return font_switch_with_argument(next);
  return false;
}

// The gap of the dots rules (white space, thin spaces, white space), then
// the dots: periods, or the command given.
bool TextRun::dots_after_gap(const Byte *p, std::string_view dots) const {
  p = past_one_white_space(p);
  while (!unseen(p) && *p == '\\' && !unseen(p + 1) && std::strchr(",.:;", p[1]) && p[1] != 0)
    p += 2;
  if (!unseen(p) && *p == '\\' && unseen(p + 1)) return true;
  p = past_one_white_space(p);
  if (unseen(p) || *p == '.') return true;
  for (char c : dots) {
    if (unseen(p)) return true;
    if (*p++ != Byte(c)) return false;
  }
  return true;
}

// A font switch takes an argument where a brace follows it, after blanks
// and tabs.
bool TextRun::argument_follows(const Byte *end) const {
  while (*end == ' ' || *end == '\t') ++end;
  return unseen(end) || *end == '{';
}

bool TextRun::font_switch_with_argument(const Byte *backslash_at) const {
  const Byte *end = past_name(backslash_at + 1);
  if (unseen(end)) return true;
  return end > backslash_at + 1 && (uses_of_name(backslash_at + 1, end) & font_switch) &&
         argument_follows(end);
}

// White space before \space (double space), \ref or \cite (missing tie),
// \footnote, or a font switch.
bool TextRun::spaced_command(const Byte *backslash_at) const {
  const Byte *end = past_name(backslash_at + 1);
  if (unseen(end)) return true;
  if (end == backslash_at + 1) return false;
  std::uint8_t uses = uses_of_name(backslash_at + 1, end);
  return (uses & after_space) || ((uses & font_switch) && argument_follows(end));
}

// The word from word to mark, a sentence mark, may be (or end) a missing
// control space or a missing \@, as may the white space before it. A period
// with a letter after it may go on as a chain such as "e.g.".
bool TextRun::sentence_end_rule(const Byte *word, const Byte *mark) const {
  const Byte *next = mark + 1;
  if (*mark == '.') {
    if (unseen(next) || kinds[*next] == letter) return true;
    const Byte *after = past_white_space(next);
    if (is_lower(mark[-1]) && (unseen(after) || (after > next && is_lower(*after)))) return true;
  }
  if (mark - word < 2 || !is_upper(mark[-1]) || !is_upper(mark[-2])) return false;
  const Byte *after = next;
  while (*after == ' ' || *after == '\t') ++after;
  bool gap = after > next;
  if (*after == '\r' && unseen(after + 1)) return true;
  if (int length = *after == '\n' || *after == '\r' ? white_space(after) : 0) {
    after += length;
    gap = true;
    while (*after == ' ' || *after == '\t') ++after;
  }
  return unseen(after) || (gap && is_upper(*after));
}

// White space, then letters, digits and punctuation, then white space and \/.
[[gnu::always_inline]] inline bool TextRun::correction_after(const Byte *p) const {
  while (goes_on_to_correction[*p]) ++p;
  if (unseen(p)) return true;
  p = past_white_space(p);
  return unseen(p) || (p[0] == '\\' && (unseen(p + 1) || p[1] == '/'));
}

// White space at p after punctuation or a cell's start (, ; : & or \\)
// before a reference (no tie needed) or a tie or \space (a blank TeX drops).
// Most often the white space is one byte and a word follows it, and the look
// ends there.
[[gnu::always_inline]] inline bool TextRun::space_at_break(const Byte *p) const {
  int length = white_space(p);
  if (length == 0 || (length == 1 && kinds[p[1]] == letter)) return false;
  const Byte *end = past_white_space(p);
  if (end == p) return false;
  return unseen(end) || *end == '~' || (*end == '\\' && spaced_command(end));
}

// White space before next, a byte that is no white space, where next is no
// letter.
bool TextRun::white_space_starts_rule(const Byte *next) const {
  Byte b = *next;
  if (goes_on_to_correction[b]) {
    if (b == '.' || b == '!' || b == '?' || b == '\'') return true;  // space before a mark, opening quote
    if (b == ',' && dots_after_gap(next + 1, "\\cdots")) return true;
    return correction_after(next);
  }
  if (b == '~') return true;
  if (b == '\\') return spaced_command(next);
  return false;
}

// A word from p to end: the next position, or null where a rule starts on
// its first letter. Before a comma or a backslash only its last letter may
// start one.
[[gnu::always_inline]] inline const Byte *TextRun::after_word(const Byte *p, const Byte *end) const {
  switch (*end) {
    case '.': case '!': case '?': return sentence_end_rule(p, end) ? nullptr : end;
    case '`': return nullptr;  // closing quote
    case ',': case '\\':
      if (!starts_rule_with_next(end)) return end;
      return end - 1 == p ? nullptr : end - 1;
    default: return end;
  }
}

// White space at p: every piece of a longer stretch but the last is taken
// alone unless the stretch ends in a sentence mark (white space before a
// mark); the last is judged by the byte after it, and a word after it with
// it. Null where a rule starts.
const Byte *TextRun::after_white_space(const Byte *p) {
  const Byte *end = past_white_space(p);
  if (unseen(end)) return nullptr;
  const Byte *last = end[-1] == '\n' && end - 2 >= p && end[-2] == '\r' ? end - 2 : end - 1;
  if (last > p) {
    if (*end == '.' || *end == '!' || *end == '?') return nullptr;
    lines_ += int(std::count(p, last, '\n'));
  }
  const Byte *after = end;
  if (kinds[*end] == letter) {
    const Byte *word_end = past_letters(end);
    if (unseen(word_end) || correction_after(word_end) ||
        ((*word_end == '.' || *word_end == '!' || *word_end == '?') &&
         sentence_end_rule(end, word_end)))
      return last == p ? nullptr : last;
    after = after_word(end, word_end);
    if (after == nullptr) after = end;
  } else if (*end == '\\' && is_ascii_letter(end[1])) {
    // A command after white space: its name is looked up once for both.
    const Byte *name_end = past_name(end + 1);
    if (unseen(name_end)) return last == p ? nullptr : last;
    std::uint8_t uses = uses_of_name(end + 1, name_end);
    if ((uses & after_space) || ((uses & font_switch) && argument_follows(name_end)))
      return last == p ? nullptr : last;
    after = after_command(end + 1, name_end, uses);
    if (after == nullptr) after = end;
  } else if (white_space_starts_rule(end)) {
    return last == p ? nullptr : last;
  }
  lines_ += *last == '\n' || *last == '\r';
  return after;
}

// The name of a command, from name_from to end, with its uses: the next
// position after its backslash, or null where a rule starts on that. The
// rule for a control word that no other rule names gives back all but its
// backslash, as the catch-all would take it, but for a name that ends in two
// capitals before a sentence mark, which it takes whole (and for the
// document's own switches and skipped commands, which start a rule).
const Byte *TextRun::after_command(const Byte *name_from, const Byte *end,
                                   std::uint8_t uses) const {
  if (*end == '@' || *end == '`' || (uses & starts_rule)) return nullptr;
  if ((*end == '.' || *end == '!' || *end == '?') && end - name_from >= 2 && is_upper(end[-1]) &&
      is_upper(end[-2]))
    return nullptr;
  if ((uses & operator_dots) && dots_after_gap(end, "\\ldots")) return nullptr;
  // The name is a word of the text after the backslash, unless another
  // letter goes on with it.
  if (kinds[*end] == letter) return name_from;
  const Byte *after = after_word(name_from, end);
  return after != nullptr ? after : name_from;
}

// A backslash at p: the next position (past the backslash, or past the name
// after it too), or null where a rule starts. A backslash before a
// backslash, a percent sign, a brace or a dollar sign is a token of two
// bytes that does nothing (but a backslash before \bf and the like begins a
// font switch, and one before white space may begin a row), as is a
// backslash before , ; : or &. One before another mark and a backquote
// begins a rule of its own (\.`: an accent, and no mark before the quote).
const Byte *TextRun::after_backslash(const Byte *p) const {
  const Byte *next = p + 1;
  if (unseen(next)) return nullptr;
  Byte b = *next;
  if (b == '\\') return font_switch_with_argument(next) || space_at_break(p + 2) ? nullptr : p + 2;
  if (b == '%' || b == '{' || b == '}' || b == '$' || kinds[b] == punctuation) return p + 2;
  if (b == '/' || b == '(' || b == ')' || b == '[' || b == ']' || b == '@') return nullptr;
  if (!is_ascii_letter(b))
    return quote_marks[b] && (unseen(next + 1) || next[1] == '`') ? nullptr : next;
  const Byte *end = past_name(next);
  if (unseen(end)) return nullptr;
  return after_command(next, end, uses_of_name(next, end));
}

// A closing quote is a word and marks, or marks alone, before a backquote.
// The run takes their bytes one by one without a look for the backquote
// (which is rare), and where it ends at one of them, or at the backquote,
// or where the text read ends after them, it ends where the quote starts
// instead: every byte it took is one the catch-all takes, so it may end at
// any. Letters and marks hold no line end, and the run goes back no
// further than where it began or its last token or pair (\,) ended. A command's name
// before a backquote, and a mark after a backslash, have ended the run
// before.
[[gnu::always_inline]] inline bool TextRun::quote_ahead(const Byte *p) const {
  if (!in_quote[*p]) return false;
  while (kinds[*p] == letter) ++p;
  return backquote_after_marks(p);
}

// The marks a closing quote may hold from p, after its word, then its
// backquote or the end of the text read.
[[gnu::always_inline]] inline bool TextRun::backquote_after_marks(const Byte *p) const {
  for (int marks = 0; marks < quote_marks_most && quote_marks[*p]; ++marks) ++p;
  return *p == '`' || unseen(p);
}

// The quote holds no more marks before p than it may hold at all, so the
// run goes back over no more: a long run of marks at the end of the text
// read is not gone over again from each of them.
const Byte *TextRun::quote_start(const Byte *p) const {
  if (kinds[*p] != letter)
    for (int marks = 0; marks < quote_marks_most && p > taken_to_ && quote_marks[p[-1]]; ++marks) --p;
  while (p > taken_to_ && kinds[p[-1]] == letter) --p;
  return p;
}

// A command that the run hands over whole, as one token: a formula's \(,
// \), \[ or \], which are tokens of their own; or \begin or \end, the brace
// right after it, and a name up to a closing brace, which the automaton
// takes in three tokens (the command with its brace, the name, which runs to
// a brace or a line end, and the brace) whose actions take the whole as one.
// Null for any other (an argument with blanks before its brace, no name, a
// line end or CR in the name, or a NUL byte's stand-in, which its action
// would see as the NUL), and where the text read ends before the command
// does.
const Byte *TextRun::past_command_handed_over(const Byte *backslash) const {
  if (unseen(backslash + 1)) return nullptr;
  Byte b = backslash[1];
  if (b == '(' || b == ')' || b == '[' || b == ']') return backslash + 2;
  std::string_view rest = name(backslash + 1, limit_);
  std::size_t command = rest.starts_with("begin{") ? 6 : rest.starts_with("end{") ? 4 : 0;
  if (command == 0) return nullptr;
  const Byte *from = backslash + 1 + command, *end = from;
  while (end < limit_ && *end != '}' && *end != '\n' && *end != '\r' && *end != Byte(NulBytes::stand_in))
    ++end;
  return end > from && end < limit_ && *end == '}' ? end + 1 : nullptr;
}

// The commonest stretch of text, taken from the white space before it: a
// blank or LF, a word, and then a blank or LF before anything but white
// space or a backslash, or a comma or period, a blank and a letter. No rule
// that starts on the white space, in the word or on the punctuation can
// match there: each wants a sentence mark, a comma, a backslash, a quote or
// more white space elsewhere (the cases of the run below), but a missing
// control space and a missing \@, which the test after a period rules out.
// The stretch ends on white space, which the run goes on to judge.
[[gnu::always_inline]] inline const Byte *TextRun::past_plain_words(const Byte *p) {
  while ((*p == ' ' || *p == '\n') && kinds[p[1]] == letter) {
    const Byte *end = past_letters(p + 2);
    const Byte *after = end;
    if (*end == ',' || *end == '.') {
      if (end[1] != ' ' || kinds[end[2]] != letter) return p;
      if (*end == ',' && any_short_verb_ && short_verbs_.test(',')) return p;
      if (*end == '.' && ((is_lower(end[-1]) && is_lower(end[2])) ||
                          (is_upper(end[-1]) && is_upper(end[-2]) && is_upper(end[2]))))
        return p;
      after = end + 1;
    } else if ((*end != ' ' && *end != '\n') || !goes_on_after_blank[end[1]]) {
      return p;
    }
    lines_ += *p == '\n';
    p = after;
  }
  return p;
}

// Each case goes on to the case of the byte it stops at through a jump of
// its own (GCC's and Clang's labels as values), so that the processor learns
// which case tends to follow which: through one switch every case would
// share one jump, and its guess fails on about every other case.
Run TextRun::from(const Byte *p) {
  taken_to_ = p;
  static void *const cases[] = {&&on_plain, &&on_letter, &&on_white_space, &&on_white_space,
                                &&on_carriage_return, &&on_backslash, &&on_open_brace,
                                &&on_close_brace, &&on_dollar, &&on_mark, &&on_period, &&on_tie,
                                &&on_sign, &&on_backquote, &&on_punctuation, &&on_end_of_run};
  static_assert(std::size(cases) == end_of_run + 1);
  const Byte *next;
#define GO_ON             \
  do {                    \
    next = p + 1;         \
    goto *cases[kinds[*p]]; \
  } while (false)
  GO_ON;

 on_plain:
    while (kinds[*next] == plain && !looks_back[*next] &&
           !(any_short_verb_ && short_verbs_.test(*p)))
      p = next++;
 plain_byte:
    if ((any_short_verb_ && short_verbs_.test(*p)) || starts_rule_with_next(next))
      return ends_in_quote(p);
    p = next;
    GO_ON;
 on_letter: {
    const Byte *end = past_letters(p);
    const Byte *after = unseen(end) ? nullptr : after_word(p, end);
    if (after == nullptr) return ends(backquote_after_marks(end) ? quote_start(p) : p);
    p = after;
    GO_ON;
  }
 on_carriage_return:
    if (unseen(next)) return ends(p);
    if (*next != '\n') goto plain_byte;
    // a CR LF is white space
 on_white_space: {
    p = past_plain_words(p);
    const Byte *after = after_white_space(p);
    if (after == nullptr) return ends(p);
    p = after;
    GO_ON;
  }
 on_backslash: {
    if (const Byte *after = after_backslash(p)) {
      if (after == p + 2 && !is_ascii_letter(p[1])) taken_to_ = after;  // a pair such as \,
      p = after;
      GO_ON;
    }
    const Byte *end = past_command_handed_over(p);
    if (end == nullptr) return ends(p);
    if (!taken_declaring(take_.command, p, end)) return ends(end);
    p = end;
    GO_ON;
  }
 on_open_brace:
    if (unseen(next) || white_space(next) || (*next == '\r' && unseen(next + 1)) ||
        *next == '$' || (*next == ',' && dots_after_gap(next + 1, "\\cdots")))
      return ends(p);
    if (!taken(take_.open_brace, p, next)) return ends(next);
    p = next;
    GO_ON;
 on_close_brace:
    if (starts_rule_with_next(next)) return ends(p);
    if (!taken(take_.close_brace, p, next)) return ends(next);
    p = next;
    GO_ON;
 on_dollar:
    if (unseen(next) || *next == '$' || starts_rule_with_next(next)) return ends(p);
    if (!taken(take_.dollar, p, next)) return ends(next);
    p = next;
    GO_ON;
 on_period:
    if (unseen(next) || *next == '.') return ends_in_quote(p);  // ellipsis
    // and a mark as well
 on_mark:
    if (unseen(next) || *next == '$' || (*next == '\\' && (unseen(next + 1) || next[1] == ')')))
      return ends_in_quote(p);  // punctuation before the end of a formula
    goto plain_byte;
 on_tie:
    if (unseen(next) || *next == '~' || white_space(next) || *next == '\r' ||
        (*next == '\\' && spaced_command(next)))
      return ends(p);  // double space
    goto plain_byte;
 on_sign:
    if (dots_after_gap(next, "\\ldots")) return ends(p);
    goto plain_byte;
 on_backquote:
    if ((p > taken_to_ && in_quote[p[-1]]) || unseen(next) || *next == '`' || *next == '\\')
      return ends_in_quote(p);  // a closing quote, or an opening one, or a character code
    goto plain_byte;
 on_punctuation:
    if (space_at_break(next)) return ends(p);
    goto plain_byte;
 on_end_of_run:
    if (*p == '%' && !starts_rule_with_next(next)) {  // dots in a list may begin with %,
      const Byte *end = reinterpret_cast<const Byte *>(
          comment_end(reinterpret_cast<const char *>(p), limit_));
      if (end == nullptr) return ends(p);
      if (!taken_declaring(take_.comment, p, end)) return ends(end);
      p = end;
      GO_ON;
    }
    return ends_in_quote(p);
#undef GO_ON
}

}  // namespace

Run text_run(const char *from, const char *limit, const Declarations &declared,
             const TextTokens &take, void *scanner) {
  return TextRun(limit, declared, take, scanner).from(reinterpret_cast<const Byte *>(from));
}

// In a definition body only a percent sign (a comment), a brace, a line end
// and, in begin code, \VerbatimEnvironment have rules of their own; a
// backslash before a backslash, a percent sign or a brace is a token of two
// bytes that does nothing, so such a byte counts only after an even number
// of backslashes. The search for the next of these bytes is the C library's.
Run definition_run(const char *from, const char *limit, bool begin_code, TakeToken take,
                   void *scanner) {
  const char *stops = begin_code ? "%{}\r\nV" : "%{}\r\n";
  int lines = 0;
  const char *p = from;
  for (;;) {
    const char *at = p + std::strcspn(p, stops);
    const char *backslashes = at;
    while (backslashes > p && backslashes[-1] == '\\') --backslashes;
    bool escaped = (at - backslashes) % 2 == 1;
    switch (*at) {
      case '\n':
        ++lines;
        p = at + 1;
        continue;
      case '\r':
        if (at + 1 >= limit) return Run{at, lines};
        lines += at[1] == '\n';
        p = at + 1 + (at[1] == '\n');
        continue;
      case 'V':
        if (escaped) return Run{at - 1, lines};
        p = at + 1;
        continue;
      case '%':
      case '{':
      case '}':
        if (escaped) {
          p = at + 1;
          continue;
        }
        {
          const char *end = *at == '%' ? comment_end(at, limit) : at + 1;
          if (end == nullptr) return Run{at, lines};
          bool goes_on = take(scanner, at, end, lines);
          lines = 0;
          if (!goes_on) return Run{end, 0};
          p = end;
          continue;
        }
      default:  // the end of the text read: a backslash before it may pair with the byte after
        return Run{escaped ? at - 1 : at, lines};
    }
  }
}

// In \verb text every byte but a line end is taken alone and ends the text
// if it is the delimiter; a NUL delimiter stands in the buffer as the NUL
// byte's stand-in (nul_bytes.h).
Run verb_run(const char *from, unsigned char delimiter) {
  const char stops[] = {'\r', '\n', delimiter == 0 ? NulBytes::stand_in : char(delimiter), '\0'};
  return Run{from + std::strcspn(from, stops), 0};
}

// In a verbatim body only \end (on a backslash before an e), a tab (in
// verbatim) and a line end have rules of their own.
Run verbatim_run(const char *from, const char *limit, bool tabs_reported) {
  const char *stops = tabs_reported ? "\\\t\n" : "\\\n";
  int lines = 0;
  const char *p = from;
  for (;;) {
    const char *at = p + std::strcspn(p, stops);
    if (*at == '\n') {
      ++lines;
    } else if (*at != '\\' || at + 1 >= limit || at[1] == 'e') {
      return Run{at, lines};
    }
    p = at + 1;
  }
}

}  // namespace scrutex
