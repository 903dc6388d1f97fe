// Reading directive comments: which comments are directives, and what each
// verb takes from its arguments.
#include "scrutex/directives.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using scrutex::Code;
using scrutex::Directive;
using scrutex::DirectiveVerb;
using scrutex::parse_directive;

// The first four comments and the last fail at the marker, which may have only blanks before it
// and needs its colon. The other three pass it but leave no word once separators and the note are
// set aside, and a directive without a verb is none.
TEST(Directives, OnlyACommentThatBeginsWithTheMarkerAndHasAVerb) {
  const char *not_directives[] = {
      "",
      " a comment",
      " run scrutex: it helps",
      "% scrutex: ignore",  // a second percent sign is text before the marker
      " scrutex:",
      " scrutex: \t, ",
      " scrutex: -- only a note",
      " scrutex ignore",
  };
  // The quotes in the message make an empty comment or its outer blanks visible when a case fails.
  for (const char *comment : not_directives)
    EXPECT_EQ(parse_directive(comment), std::nullopt) << '"' << comment << '"';
}

TEST(Directives, TheIgnoreVerbsTakeCodesOrEveryKind) {
  struct Case {
    const char *comment;
    DirectiveVerb verb;
    // True only when no argument stands after the verb. A code that isn't known still counts as an
    // argument, so "ignore nothing-known" gives false and no codes, and Silencing::add then
    // silences nothing rather than everything.
    bool every_kind;
    // In the order written, since the vectors are compared element by element.
    std::vector<Code> codes;
    std::vector<std::string> unknown;
  } cases[] = {
      {" scrutex: ignore", DirectiveVerb::ignore, true, {}, {}},
      {"scrutex:ignore-next-line missing-tie", DirectiveVerb::ignore_next_line, false,
       {Code::missing_tie}, {}},
      {"\t scrutex:  ignore-file missing-tie,double-space , \tunmatched-closer",
       DirectiveVerb::ignore_file, false,
       {Code::missing_tie, Code::double_space, Code::unmatched_closer}, {}},
      {" scrutex: ignore missing-ties double-space", DirectiveVerb::ignore, false,
       {Code::double_space}, {"missing-ties"}},
      {" scrutex: ignore nothing-known", DirectiveVerb::ignore, false, {}, {"nothing-known"}},
      {" scrutex: ignore missing-tie\r", DirectiveVerb::ignore, false, {Code::missing_tie}, {}},
      // The marker in any case; verbs and codes only as the catalogue writes them.
      {" Scrutex: off", DirectiveVerb::off, true, {}, {}},
      {"SCRUTEX: on double-space, Missing-tie", DirectiveVerb::on, false, {Code::double_space}, {"Missing-tie"}},
      {" sCrUtEx: IGNORE", DirectiveVerb::unknown, false, {}, {"IGNORE"}},
      // A note after "--" is not read, whatever it holds; "--x" is a word.
      {" scrutex: ignore missing-tie -- not a double-space", DirectiveVerb::ignore, false,
       {Code::missing_tie}, {}},
      {" scrutex: off --", DirectiveVerb::off, true, {}, {}},
      {" scrutex: ignore --x", DirectiveVerb::ignore, false, {}, {"--x"}},
  };
  for (const Case &c : cases) {
    std::optional<Directive> directive = parse_directive(c.comment);
    // Stops the test here, because the lines below dereference the optional.
    ASSERT_TRUE(directive) << c.comment;
    EXPECT_EQ(directive->verb, c.verb) << c.comment;
    // With an unknown verb the parser returns before read_codes, so that case checks the value the
    // field starts with.
    EXPECT_EQ(directive->every_kind, c.every_kind) << c.comment;
    EXPECT_EQ(directive->codes, c.codes) << c.comment;
    std::vector<std::string> unknown;
    for (const auto &word : directive->unknown) unknown.push_back(word.text);
    EXPECT_EQ(unknown, c.unknown) << c.comment;
  }
}

// The parser returns before it fills the arguments, so "missing-tie" lands neither in codes nor in
// unknown, and one misspelt verb gives one report.
TEST(Directives, AnUnknownVerbIsReportedAndTheRestIsNotRead) {
  std::optional<Directive> directive = parse_directive(" scrutex: ingore missing-tie");
  ASSERT_TRUE(directive);
  EXPECT_EQ(directive->verb, DirectiveVerb::unknown);
  ASSERT_EQ(directive->unknown.size(), 1u);
  EXPECT_EQ(directive->unknown[0].text, "ingore");
  EXPECT_TRUE(directive->arguments.empty());
  EXPECT_TRUE(directive->codes.empty());
}

// Offsets count from the start of the comment, leading blanks included, because obey_directive
// adds them to the comment's own offset to place a warning. Here the marker is at 2, "ignore" at
// 11, "missing-tie" at 18 and "bad-code" at 30.
TEST(Directives, WordsKnowWhereTheyStandInTheComment) {
  std::string comment = "  scrutex: ignore missing-tie,bad-code";
  std::optional<Directive> directive = parse_directive(comment);
  ASSERT_TRUE(directive);
  EXPECT_EQ(directive->offset, comment.find("scrutex:"));
  EXPECT_EQ(directive->verb_word.offset, comment.find("ignore"));
  // An unknown code stays among the arguments too; the list of unknown words holds a copy with the
  // same offset.
  ASSERT_EQ(directive->arguments.size(), 2u);
  EXPECT_EQ(directive->arguments[0].offset, comment.find("missing-tie"));
  ASSERT_EQ(directive->unknown.size(), 1u);
  EXPECT_EQ(directive->unknown[0].offset, comment.find("bad-code"));
}

TEST(Directives, TheNoteIsKeptAndTheWordsEndBeforeIt) {
  std::string comment = " scrutex: off double-space,  --  the table lines up ";
  std::optional<Directive> directive = parse_directive(comment);
  ASSERT_TRUE(directive);
  EXPECT_EQ(directive->note, "the table lines up");
  // One past the last word before the note: "double-space" starts at 14 and has 12 characters, so
  // the end is 26, where the comma stands.
  EXPECT_EQ(directive->end, comment.find(","));
}

TEST(Directives, SkipTakesControlWords) {
  std::optional<Directive> directive = parse_directive(" scrutex: skip \\cs,\\qco \\alt cs \\pgf@x \\");
  ASSERT_TRUE(directive);
  EXPECT_EQ(directive->verb, DirectiveVerb::skip);
  // Names are kept without their backslash, while refused words stay as written so that a report
  // can quote them.
  EXPECT_EQ(directive->names, (std::vector<std::string>{"cs", "qco", "alt"}));
  std::vector<std::string> unknown;
  for (const auto &word : directive->unknown) unknown.push_back(word.text);
  // One has no backslash, one has a character that isn't a letter, and one has nothing after its
  // backslash.
  EXPECT_EQ(unknown, (std::vector<std::string>{"cs", "\\pgf@x", "\\"}));
}

TEST(Directives, DeclarationsTakeNamesOrOneCharacter) {
  std::optional<Directive> verbatim = parse_directive(" scrutex: verbatim codeexample, lstlisting*");
  ASSERT_TRUE(verbatim);
  EXPECT_EQ(verbatim->verb, DirectiveVerb::verbatim);
  // Verbatim takes each word as it stands, star included, so it never has an unknown one.
  EXPECT_EQ(verbatim->names, (std::vector<std::string>{"codeexample", "lstlisting*"}));
  EXPECT_TRUE(verbatim->unknown.empty());

  struct Case {
    const char *comment;
    // Empty when no argument is a single character, with or without a backslash before it; the
    // directive is still returned, but obey_directive then declares nothing.
    std::optional<unsigned char> character;
    // The first character that fits is taken, so "+" after "|" is reported although it would do
    // alone.
    std::vector<std::string> unknown;
  } cases[] = {
      {" scrutex: shortverb |", '|', {}},
      {" scrutex: shortverb \\!", '!', {}},
      {" scrutex: shortverb", std::nullopt, {}},
      {" scrutex: shortverb ||", std::nullopt, {"||"}},
      {" scrutex: shortverb | +", '|', {"+"}},
  };
  for (const Case &c : cases) {
    std::optional<Directive> directive = parse_directive(c.comment);
    ASSERT_TRUE(directive) << c.comment;
    EXPECT_EQ(directive->verb, DirectiveVerb::shortverb) << c.comment;
    EXPECT_EQ(directive->short_verb, c.character) << c.comment;
    std::vector<std::string> unknown;
    for (const auto &word : directive->unknown) unknown.push_back(word.text);
    EXPECT_EQ(unknown, c.unknown) << c.comment;
  }
}

}  // namespace
