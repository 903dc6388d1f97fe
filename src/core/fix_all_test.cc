// Fix all applied to whole documents and checked again: the warnings it
// says it mends are gone and no other has come, mends that meet are left
// out, and its time grows with the warnings as their number does.
#include "scrutex/fixes.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "fix_testing.h"
#include "scrutex/catalogue.h"

namespace {

using scrutex::Code;
using scrutex::Warning;

using scrutex::testing::applied;
using scrutex::testing::examples;
using scrutex::testing::said;
using scrutex::testing::warnings_of;

// Every kind with a mend, so that the mends of many kinds meet.
const std::set<Code> every_kind = [] {
  std::set<Code> kinds;
  for (int i = 0; i < scrutex::code_count; ++i) kinds.insert(static_cast<Code>(i));
  return kinds;
}();

// What fixing all of a document's warnings at once does: "" when checking
// the fixed text again gives the warnings before but those mended, else
// what went wrong.
std::string fix_all_problem(const std::string &document, std::size_t *mended = nullptr) {
  std::vector<Warning> before = warnings_of(document);
  scrutex::FixAll all = scrutex::fix_all(before, document, warnings_of, every_kind);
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
  scrutex::FixAll all = scrutex::fix_all(warnings_of(document), document, warnings_of, every_kind);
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
    }, every_kind);
    EXPECT_EQ(applied(all.fix, c.document), c.mended) << c.document;
    EXPECT_EQ(fix_all_problem(c.document), "") << c.document;
  }
}

TEST(FixAll, LeavesOutAMendAfterWhichTheTextHasAnotherWarning) {
  struct Case {
    std::string document, mended;
  } cases[] = {
      // Capitals that the mark joins want \@ before it.
      {"Figure \\ref{a} is by IBM . The end\n", "Figure~\\ref{a} is by IBM . The end\n"},
      // One tie of three makes a blank and a tie.
      {"$a$ ~~~ $b$ and Table \\ref{b}\n", "$a$ ~~~ $b$ and Table~\\ref{b}\n"},
  };
  for (const Case &c : cases) {
    scrutex::FixAll all = scrutex::fix_all(warnings_of(c.document), c.document, warnings_of, every_kind);
    EXPECT_EQ(applied(all.fix, c.document), c.mended) << c.document;
    EXPECT_EQ(all.mended.size(), 1u) << c.document;
  }
}

// Processor seconds of fixing all the warnings of document at once.
double fix_all_seconds(const std::string &document) {
  std::vector<Warning> warnings = warnings_of(document);
  std::clock_t start = std::clock();
  scrutex::fix_all(warnings, document, warnings_of, every_kind);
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

// By default fix all takes only the kinds whose mends need no judgement:
// the blank after a brace in a cleveref format string and the mark in a
// factorial stay, the tie, \@ and \/ come.
TEST(FixAll, TakesOnlyTheKindsThatNeedNoJudgementByDefault) {
  const std::string document =
      "\\crefmultiformat{section}{\\S\\S#2#1#3}{ and~#2#1#3}\n"
      "for all $n!$ and Figure \\ref{a}, said NASA. Then {\\it off} we go\n";
  std::vector<Warning> before = warnings_of(document);
  scrutex::FixAll all = scrutex::fix_all(before, document, warnings_of, scrutex::default_fix_all_kinds());
  EXPECT_EQ(applied(all.fix, document),
            "\\crefmultiformat{section}{\\S\\S#2#1#3}{ and~#2#1#3}\n"
            "for all $n!$ and Figure~\\ref{a}, said NASA\\@. Then {\\it off\\/} we go\n");
  for (std::size_t i : all.mended) EXPECT_TRUE(scrutex::fix_all_takes(before[i].code)) << before[i].message;
  EXPECT_EQ(scrutex::default_fix_all_kinds(),
            (std::set<Code>{Code::missing_tie, Code::missing_at_before_mark,
                            Code::missing_italic_correction, Code::space_before_footnote}));
}

#ifdef SCRUTEX_CORPUS
// Each .tex file of the corpus, with its bytes, checked on its own.
void for_each_corpus_file(const std::function<void(const std::filesystem::path &, const std::string &)> &take) {
  std::filesystem::path corpus = SCRUTEX_CORPUS;
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << SCRUTEX_NO_CORPUS;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (entry.path().extension() != ".tex") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    take(entry.path(), std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }
}

// Every file of the corpus, all its mends at once.
TEST(FixAll, MendsEachCorpusFileAndNothingElse) {
  std::size_t mended = 0;
  for_each_corpus_file([&](const std::filesystem::path &path, const std::string &text) {
    EXPECT_EQ(fix_all_problem(text, &mended), "") << path;
  });
  if (!::testing::Test::IsSkipped()) {
    EXPECT_GT(mended, 1000u);
  }
}

// Every file of the corpus with the default kinds: the edits are exactly
// the mends of the warnings it names, all of the kinds that need no
// judgement, and the HoTT book's cleveref format strings stay as they are.
TEST(FixAll, MendsOnlyTheKindsThatNeedNoJudgementInTheCorpus) {
  std::size_t mended = 0;
  for_each_corpus_file([&](const std::filesystem::path &path, const std::string &text) {
    std::vector<Warning> before = warnings_of(text);
    scrutex::FixAll all = scrutex::fix_all(before, text, warnings_of, scrutex::default_fix_all_kinds());
    std::set<std::tuple<std::uint64_t, std::uint64_t, std::string>> mends, edits;
    for (std::size_t i : all.mended) {
      EXPECT_TRUE(scrutex::fix_all_takes(before[i].code)) << path << ": " << before[i].message;
      std::optional<scrutex::Fix> mend = scrutex::quick_fix(before[i], text);
      ASSERT_TRUE(mend);
      for (const scrutex::Edit &edit : mend->edits) mends.emplace(edit.begin, edit.end, edit.replacement);
    }
    for (const scrutex::Edit &edit : all.fix.edits) edits.emplace(edit.begin, edit.end, edit.replacement);
    EXPECT_EQ(edits, mends) << path;
    if (path.filename() == "macros.tex" && path.parent_path().filename() == "HoTT-book") {
      EXPECT_TRUE(all.fix.edits.empty());
    }
    mended += all.mended.size();
  });
  if (!::testing::Test::IsSkipped()) {
    EXPECT_GT(mended, 500u);
  }
}
#endif

}  // namespace
