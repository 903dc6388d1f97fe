// The runs the scanner takes ahead of its automaton: where they end in text
// and in definition bodies, above all where the text read so far ends, and
// the tokens they hand over on the way.
#include "text_runs.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Text as flex holds it: the text read so far, then its NUL; and the tokens
// a run hands over, as offsets with the line ends before each.
struct Read {
  struct Token {
    std::size_t at, end;
    int line_ends;
    bool operator==(const Token &) const = default;
  };

  explicit Read(std::string text, bool goes_on = true) : bytes(std::move(text)), goes_on(goes_on) {}
  const char *from() const { return bytes.c_str(); }
  const char *limit() const { return bytes.c_str() + bytes.size(); }
  std::size_t at(const char *p) const { return static_cast<std::size_t>(p - from()); }

  static bool take(void *scanner, const char *at, const char *end, int line_ends) {
    Read &read = *static_cast<Read *>(scanner);
    read.tokens.push_back(Token{read.at(at), read.at(end), line_ends});
    return read.goes_on;
  }

  scrutex::Run text(const scrutex::Declarations &declared = {}) {
    const scrutex::TextTokens every_kind{take, take, take, take, take};
    return scrutex::text_run(from(), limit(), declared, every_kind, this);
  }
  scrutex::Run definition() { return scrutex::definition_run(from(), limit(), false, take, this); }

  std::string bytes;
  bool goes_on;
  std::vector<Token> tokens;
};

TEST(TextRuns, EndWhereARuleMayStartOrTheTextReadEnds) {
  struct Case {
    const char *text;
    std::size_t end;
    int line_ends;
  } cases[] = {
      {"one two", 3, 0},             // the last word may go on in the next read
      {"one two\nthree four", 13, 1}, // the line end is counted
      {"so the end. next", 6, 0},    // a missing control space from the blank before "end"
      {"so the End. Next", 11, 0},   // none: the period is taken, and the blank after it
      {"see \\ref{x}", 3, 0},        // white space before \ref
      {"an \\alpha b", 9, 0},        // a command that no rule names is text
      {"an \\index{x}", 3, 0},       // one that a rule names
      {"a \\cdot b", 7, 0},          // an operator, unless dots follow it
      {"a \\times\\, ... b", 2, 0},
      // \begin and \end with any argument but a name up to a brace on its line
      {"an \\begin {x} b", 3, 0},
      {"an \\begin{} b", 3, 0},
      {"an \\end{a\nb} c", 3, 0},
      {"an \\end{a\rb} c", 3, 0},
      {"an \\begin{x", 3, 0},         // the closing brace may come in the next read
      {"a ,\\cdots, b", 1, 0},       // dots in a list, from the blank before the comma
      {"see, \\ref{x} and more", 3, 0},  // no tie needed: from the comma
      {"a & ~b c", 2, 0},            // a blank at a cell's start, from the &
      {"x \\\\ ~y z", 2, 0},          // or after \\ (the row's end)
      {"a\\, b c", 5, 0},            // \, is a token of its own, no comma
      {"the \\natBC. The end", 4, 0},  // a name that ends in capitals before a mark
      {"an \\italic b", 3, 0},       // a font switch of the document's own
      {"an \\italics b", 11, 0},     // but not a longer name
      // A closing quote from the word before its marks, or from the first
      // of the marks alone; none after a control symbol.
      {"see arrows.)`` b", 4, 0},
      {"see arrows;` b", 4, 0},
      {"at 5.`` b", 4, 0},
      {"so (a), b);` c", 8, 0},
      {"so \\.` c", 3, 0},
      {"so \\.. c", 4, 0},
      {"an \\a,` b", 4, 0},          // a one-letter name is a word before its marks
      {"(ab,", 1, 0},                // the backquote may come in the next read
      {"(ab.", 1, 0},
      {"x \\", 1, 0},                // white space before a command the next read brings
      {"a\r\nb c", 4, 1},            // a CR LF is one line end
      {"a\r", 1, 0},                 // a CR that the next read may make a line end
      {"ab{ cd", 2, 0},              // white space after a brace: not the brace alone
      {"ab$$x", 2, 0},               // a double dollar sign
      {"ab % note\n  ", 3, 0},       // a comment whose next line is not read yet
      // Names and words that end in the first or the second eight bytes
      // read at once, past them, or at a byte that is no ASCII letter: the
      // commands that rules name are told from longer names.
      {"an \\DefineVerbatimEnvironment b and some more", 3, 0},
      {"an \\renewenvironment b and some more text", 3, 0},
      {"an \\lstnewenvironment b and some more text", 3, 0},
      {"an \\renewenvironments b and some more text", 37, 0},
      {"an \\abcdefghijklmnopqrstuvwxyzabcdefg b and some more", 48, 0},
      {"an \\providecommand\xe9 b and some more text", 3, 0},
      {"an \\abcdefghi\xe9jk b and some more text", 32, 0},
      {"one abcdefghijklmnopqrs two and some more", 36, 0},
      {"one abcdefghijklmn\xf8pqrs two and some more", 36, 0},
  };
  // The document made \\italic a font switch of its own.
  scrutex::Declarations declared;
  declared.font_switches.emplace("italic", scrutex::FontSwitch::italic);
  for (const Case &c : cases) {
    Read read(c.text);
    scrutex::Run run = read.text(declared);
    EXPECT_EQ(read.at(run.end), c.end) << '"' << c.text << '"';
    EXPECT_EQ(run.line_ends, c.line_ends) << '"' << c.text << '"';
    EXPECT_TRUE(read.tokens.empty()) << '"' << c.text << '"';
  }
}

TEST(TextRuns, HandBracesDollarSignsAndCommentsOver) {
  struct Case {
    const char *text;
    Read::Token token;
  } cases[] = {
      {"ab{cd", {2, 3, 0}},
      {"ab}cd", {2, 3, 0}},
      {"a\nb$x", {3, 4, 1}},
      {"ab % note\n  cd", {3, 12, 0}},
      {"a \\begin{x y}z", {2, 13, 0}},  // an environment's \begin or \end, whole
      {"a\n\\end{x}b", {2, 9, 1}},
      {"a \\(x", {2, 4, 0}},            // the delimiters of a formula
      {"a \\]x", {2, 4, 0}},
  };
  for (const Case &c : cases) {
    Read read(c.text);
    scrutex::Run run = read.text();
    EXPECT_EQ(read.tokens, std::vector<Read::Token>{c.token}) << '"' << c.text << '"';
    EXPECT_EQ(read.at(run.end), c.token.end) << '"' << c.text << '"';  // before the last word
  }
  // A token after which the scanner reads otherwise ends the run.
  Read closing("ab} cd e", false);
  EXPECT_EQ(closing.at(closing.text().end), 3u);
}

TEST(TextRuns, EndOnAShortVerb) {
  scrutex::Declarations declared;
  Read read("a|b|c d");
  EXPECT_EQ(read.at(read.text(declared).end), 5u);
  declared.short_verbs.set('|');
  EXPECT_EQ(read.at(read.text(declared).end), 1u);
}

// A skipped command's backslash is left to the rule for control words;
// another name that starts with it is a word as before.
TEST(TextRuns, EndOnASkippedCommand) {
  scrutex::Declarations declared;
  Read read("a \\cs{x} \\cst b");
  EXPECT_GT(read.at(read.text(declared).end), 9u);
  declared.skipped_commands.insert("cs");
  Read skipped("a \\cs{x} \\cst b");
  EXPECT_EQ(skipped.at(skipped.text(declared).end), 2u);
  Read other("a \\cst b");
  EXPECT_GT(other.at(other.text(declared).end), 2u);
}

TEST(TextRuns, DefinitionBodiesHandOverTheirBraces) {
  Read read("a\\{b\\\\\nc}d");
  scrutex::Run run = read.definition();
  EXPECT_EQ(read.tokens, (std::vector<Read::Token>{{8, 9, 1}}));
  EXPECT_EQ(read.at(run.end), read.bytes.size());
  // A backslash just before the end of the text read may escape the brace
  // that the next read brings.
  Read cut("ab\\");
  EXPECT_EQ(cut.at(cut.definition().end), 2u);
}

}  // namespace
