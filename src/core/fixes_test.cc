// Each mend applied to the text it is offered on, and the document checked
// again: the warning it mends is gone and no other warning has come. Run on
// every example of the catalogue and on the cases the examples do not show.
#include "scrutex/fixes.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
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

// What fixing all of a document's warnings at once does: "" when checking
// the fixed text again gives the warnings before but those mended, else
// what went wrong.
std::string fix_all_problem(const std::string &document, std::size_t *mended = nullptr) {
  std::vector<Warning> before = warnings_of(document);
  scrutex::FixAll all = scrutex::fix_all(before, document, warnings_of);
  if (mended != nullptr) *mended += all.mended.size();
  for (std::size_t i = 1; i < all.fix.edits.size(); ++i)
    if (all.fix.edits[i - 1].end >= all.fix.edits[i].begin) return "edits overlap or touch";
  auto expected = said(before);
  for (std::size_t i : all.mended) expected.erase(expected.find({before[i].code, before[i].message}));
  return scrutex::testing::differences(expected, applied(all.fix, document));
}

// Every example of the catalogue in one document, so that mends meet.
TEST(FixAll, MendsTheCatalogueExamplesAtOnceAndNothingElse) {
  std::string document;
  for (int i = 0; i < scrutex::code_count; ++i)
    for (const std::string &example : examples(scrutex::explanation(static_cast<Code>(i))))
      document += example + "\n";
  scrutex::FixAll all = scrutex::fix_all(warnings_of(document), document, warnings_of);
  EXPECT_GE(all.mended.size(), 24u);
  EXPECT_EQ(all.fix.title, "Fix the " + std::to_string(all.mended.size()) +
                               " warnings that need no judgement");
  EXPECT_EQ(fix_all_problem(document), "");
}

TEST(FixAll, TakesOneOfTwoMendsThatMeet) {
  struct Case {
    std::string document, mended;
  } cases[] = {
      // A file read twice gives its warnings twice: one mend.
      {"see Figure \\ref{a} and Table \\ref{b}.\n", "see Figure~\\ref{a} and Table~\\ref{b}.\n"},
      // The abbreviation's control space and the tie would both be made of
      // the blank after "e.g.": the tie, warned of first, is taken.
      {"as e.g. \\ref{a} shows\n", "as e.g.~\\ref{a} shows\n"},
  };
  for (const Case &c : cases) {
    std::vector<Warning> warnings = warnings_of(c.document);
    std::vector<Warning> twice = warnings;
    twice.insert(twice.end(), warnings.begin(), warnings.end());
    scrutex::FixAll all = scrutex::fix_all(twice, c.document, [](std::string_view text) {
      std::vector<Warning> again = warnings_of(text);
      std::vector<Warning> twice = again;
      twice.insert(twice.end(), again.begin(), again.end());
      return twice;
    });
    EXPECT_EQ(applied(all.fix, c.document), c.mended) << c.document;
    EXPECT_EQ(fix_all_problem(c.document), "") << c.document;
  }
}

TEST(FixAll, LeavesOutAMendAfterWhichTheTextHasAnotherWarning) {
  struct Case {
    std::string document, mended;
  } cases[] = {
      // Dots that join the word become dots that want \dots.
      {"Figure \\ref{a} and so on ...\n", "Figure~\\ref{a} and so on ...\n"},
      // One tie of three makes a blank and a tie.
      {"$a$ ~~~ $b$ and Table \\ref{b}\n", "$a$ ~~~ $b$ and Table~\\ref{b}\n"},
  };
  for (const Case &c : cases) {
    scrutex::FixAll all = scrutex::fix_all(warnings_of(c.document), c.document, warnings_of);
    EXPECT_EQ(applied(all.fix, c.document), c.mended) << c.document;
    EXPECT_EQ(all.mended.size(), 1u) << c.document;
  }
}

// Processor seconds of fixing all the warnings of document at once.
double fix_all_seconds(const std::string &document) {
  std::vector<Warning> warnings = warnings_of(document);
  std::clock_t start = std::clock();
  scrutex::fix_all(warnings, document, warnings_of);
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// A generated file of thousands of warnings: eight times the lines take
// about eight times as long to fix at once (up to twice that, as the larger
// file no longer fits the caches), where looking through every mend taken
// for each warning would take sixty-four times as long. Each line has a tie
// to mend, a triple tie whose mend leaves a warning behind and dots whose
// mend makes a new one, so that checking again drops thousands of mends.
TEST(FixAll, TakesTimeInProportionToTheWarnings) {
  const std::string line = "see Table \\ref{a}, $a$ ~~~ $b$ and so on ...\n";
  std::string lines, eight_times;
  for (int i = 0; i < 1000; ++i) lines += line;
  for (int i = 0; i < 8; ++i) eight_times += lines;
  double seconds = std::numeric_limits<double>::infinity(), eight_times_seconds = seconds;
  for (int run = 0; run < 3; ++run) {  // the fastest of each, taking turns
    seconds = std::min(seconds, fix_all_seconds(lines));
    eight_times_seconds = std::min(eight_times_seconds, fix_all_seconds(eight_times));
  }
  EXPECT_LT(eight_times_seconds, 32 * seconds)
      << seconds << " s for " << lines.size() << " bytes, " << eight_times_seconds << " s for eight times";
}

#ifdef SCRUTEX_CORPUS
// Every file of the corpus checked on its own, all its mends at once.
TEST(FixAll, MendsEachCorpusFileAndNothingElse) {
  std::filesystem::path corpus = SCRUTEX_CORPUS;
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus at " SCRUTEX_CORPUS;
  std::size_t mended = 0;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (entry.path().extension() != ".tex") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(fix_all_problem(text, &mended), "") << entry.path();
  }
  EXPECT_GT(mended, 1000u);
}
#endif

}  // namespace
