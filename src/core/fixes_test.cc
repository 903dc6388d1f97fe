// Each mend applied to the text it is offered on, and the document checked
// again: the warning it mends is gone and no other warning has come. Run on
// every example of the catalogue and on the cases the examples do not show.
#include "scrutex/fixes.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fix_testing.h"
#include "scrutex/catalogue.h"

namespace {

using scrutex::Code;
using scrutex::Warning;

using scrutex::testing::applied;
using scrutex::testing::said;
using scrutex::testing::warnings_of;

// The document fixed at the first warning of code, and whether the mend did
// only what it is for; nothing when the document has no mend for it.
std::optional<std::string> mended(const std::string &document, Code code, std::string *problem) {
  std::vector<Warning> before = warnings_of(document);
  auto target = std::find_if(before.begin(), before.end(), [&](const Warning &w) { return w.code == code; });
  if (target == before.end()) {
    *problem = "no warning of the code";
    return std::nullopt;
  }
  std::optional<scrutex::Fix> fix = scrutex::quick_fix(*target, document);
  if (!fix) return std::nullopt;
  std::string after = applied(*fix, document);
  auto expected = said(before);
  expected.erase(expected.find({target->code, target->message}));
  if (said(warnings_of(after)) != expected) *problem = "the warnings after are not the others: " + after;
  return after;
}

using scrutex::testing::examples;

TEST(QuickFix, MendsEachCatalogueExampleOfItsKindAndNothingElse) {
  std::set<Code> mended_codes;
  for (int i = 0; i < scrutex::code_count; ++i) {
    Code code = static_cast<Code>(i);
    for (const std::string &document : examples(scrutex::explanation(code))) {
      std::string problem;
      std::optional<std::string> after = mended(document, code, &problem);
      if (problem == "no warning of the code") continue;  // the pair's other line
      EXPECT_EQ(problem, "") << scrutex::code_name(code) << " on\n" << document;
      if (after) mended_codes.insert(code);
    }
  }
  EXPECT_EQ(mended_codes.size(), 24u);  // every kind that has a mend, on its own example
}

TEST(QuickFix, MendsTheShapesTheExamplesDoNotShow) {
  struct Case {
    Code code;
    std::string document, mended;
  } cases[] = {
      {Code::missing_control_space, "see e.g.\nthe list\n", "see e.g.\\\nthe list\n"},
      {Code::space_before_footnote, "text\n  \\footnote{A note.}\n", "text\\footnote{A note.}\n"},
      {Code::space_before_mark, "the end  !\n", "the end!\n"},
      {Code::unwanted_space_after_brace, "A { \t bold} word\n", "A {bold} word\n"},
      {Code::unwanted_space_after_brace, "A {  bold} word\n", "A {bold} word\n"},
      {Code::dots_should_be_ellipsis, "and...so on\n", "and\\dots{}so on\n"},
      {Code::wrong_opening_quote, "He said ''hello'' to me.\n", "He said ``hello'' to me.\n"},
      {Code::missing_tie, "see Figure\n\\cite{x}\n", "see Figure~\\cite{x}\n"},
      {Code::tab_in_verbatim, "\\begin{verbatim}\nab\tc\n\\end{verbatim}\n",
       "\\begin{verbatim}\nab      c\n\\end{verbatim}\n"},
      {Code::punctuation_inside_math, "the value \\(x = 1.\\) Next\n", "the value \\(x = 1\\). Next\n"},
      {Code::font_switch_with_argument, "some \\em{bold} text\n", "some \\emph{bold} text\n"},
      {Code::font_switch_with_argument, "by\r\n\\sc{Name}\n", "by\r\n\\textsc{Name}\n"},
      {Code::font_switch_with_argument, "a \\sf{sans} b\n", "a \\textsf{sans} b\n"},
      // The ranges start at the mark, the tie: the white space before it,
      // a line end too, is the warning's all the same.
      {Code::space_before_mark, "the end\r\n.\n", "the end.\n"},
      {Code::double_space, "Figure\r\n~1\n", "Figure~1\n"},
      {Code::double_space, "Figure ~1\n", "Figure~1\n"},
  };
  for (const Case &c : cases) {
    std::string problem;
    EXPECT_EQ(mended(c.document, c.code, &problem), c.mended) << c.document;
    EXPECT_EQ(problem, "") << c.document;
  }
}

TEST(QuickFix, NoneWhereTheWriterMustChooseOrTheTextHasChanged) {
  std::vector<Warning> unmatched = warnings_of("\\begin{itemize}\n\\end{enumerate}\n");
  ASSERT_FALSE(unmatched.empty());
  EXPECT_FALSE(scrutex::quick_fix(unmatched[0], "\\begin{itemize}\n\\end{enumerate}\n"));
  std::vector<Warning> tie = warnings_of("see Figure \\ref{a}\n");
  ASSERT_EQ(tie.size(), 1u);
  EXPECT_FALSE(scrutex::quick_fix(tie[0], "see Figure~\\ref{a}\n"));  // mended meanwhile
  EXPECT_FALSE(scrutex::quick_fix(tie[0], "see"));                    // cut short
}

}  // namespace
