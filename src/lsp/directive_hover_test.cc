// What a hover over a directive comment says, and where it does not come.
#include "directive_hover.h"

#include <gtest/gtest.h>

namespace scrutex::lsp {
namespace {

// Gives "none" where there is no hover, so that one string comparison covers both outcomes.
// Positions count in UTF-16 units.
std::string said(std::string_view text, Position position) {
  std::optional<DirectiveHover> hover = directive_hover(text, position, Encoding::utf16);
  return hover ? hover->markdown : "none";
}

// The cases share one text and pick their line by position. Its first line ends in CRLF and has
// prose before the comment; the others end in LF.
TEST(DirectiveHover, SaysWhatTheDirectiveSilencesOrDeclares) {
  const std::string text =
      "See e.g. this. % scrutex: ignore missing-control-space, missng-tie\r\n"
      "% scrutex: ignore-file\n"
      "  % scrutex: verbatim codeexample\n"
      "% scrutex: shortverb |\n"
      "% scrutex: silence double-space\n"
      "% run scrutex: it helps\n"
      "100\\% sure\n";
  // The misspelt kind must be reported apart without costing the known one its entry.
  EXPECT_EQ(said(text, {0, 20}),
            "**Scrutex directive** `ignore`\n\nSilences on this line:\n\n"
            "- `missing-control-space`: `` missing `\\ ' after \"WORD.\" ``\n"
            "\nNot known, so doing nothing: `missng-tie`\n");
  EXPECT_EQ(said(text, {1, 0}),
            "**Scrutex directive** `ignore-file`\n\nSilences every warning from this line to the end of this file.\n");
  // The comment is indented, so its `%` is at column 2 and not at the line's start.
  EXPECT_EQ(said(text, {2, 5}),
            "**Scrutex directive** `verbatim`\n\nFrom here on, these environments hold verbatim text:\n\n- `codeexample`\n");
  EXPECT_EQ(said(text, {3, 3}),
            "**Scrutex directive** `shortverb`\n\nFrom here on, text between two `|` is verbatim, as in `\\verb|...|`.\n");
  // `double-space` is a real kind, yet it goes unmentioned because the verb is unknown.
  EXPECT_EQ(said(text, {4, 3}),
            "**Scrutex directive** `silence`\n\nNot a verb Scrutex knows: the directive does nothing.\n");
  EXPECT_EQ(said(text, {0, 3}), "none");  // before the comment
  // Inside a comment, but `run` stands before `scrutex:`, so it is no directive.
  EXPECT_EQ(said(text, {5, 10}), "none");
  // Column 5 lies just after the escaped `%` at column 4.
  EXPECT_EQ(said(text, {6, 5}), "none");
  std::optional<DirectiveHover> hover = directive_hover(text, {0, 20}, Encoding::utf16);
  // The comment starts at column 15 and is 51 characters long, which gives 66; counting the CR
  // would give 67.
  EXPECT_EQ(hover->range, (Range{{0, 15}, {0, 66}}));  // the comment, without the CR
}

TEST(DirectiveHover, SaysWhatARegionOrASkipDoesAndShowsTheNote) {
  const std::string text =
      "% Scrutex: off double-space -- the table lines up with blanks\n"
      "% scrutex: on\n"
      "% scrutex: skip \\cs, \\qco, cs\n";
  // The capital in `Scrutex:` is accepted, and the words after `--` come back as the note.
  EXPECT_EQ(said(text, {0, 3}),
            "**Scrutex directive** `off`\n\nSilences from this line on, in the files included too, "
            "until a `scrutex: on` for the kind:\n\n- `double-space`: `double space at \"SPACES\"`\n"
            "\nNote: the table lines up with blanks\n");
  // With no kinds named, `on` stands for every kind.
  EXPECT_EQ(said(text, {1, 3}), "**Scrutex directive** `on`\n\nReports every kind of warning again from here on.\n");
  // The last `cs` has no backslash, so it counts as unknown although `\cs` was taken.
  EXPECT_EQ(said(text, {2, 3}),
            "**Scrutex directive** `skip`\n\nFrom here on, the brace argument of these commands is no text: "
            "nothing in it is checked.\n\n- `\\cs`\n- `\\qco`\n\nNot known, so doing nothing: `cs`\n");
}

}  // namespace
}  // namespace scrutex::lsp
