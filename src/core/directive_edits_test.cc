// The directives the silence quick fixes write, applied and the document
// checked again: the warnings silenced are gone, and every other warning
// stays, which would not be so had the comment changed what TeX reads.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fix_testing.h"
#include "scrutex/catalogue.h"
#include "scrutex/directives.h"

namespace {

using scrutex::Code;
using scrutex::Warning;

using scrutex::testing::applied;
using scrutex::testing::examples;
using scrutex::testing::said;
using scrutex::testing::warnings_of;

// What silencing does to the document: "" when checking it again gives the
// warnings before but those silenced (the kind's on the line, or in the
// file, with the other lines of their pairs), else what went wrong.
std::string silencing_problem(const std::string &document, const scrutex::Fix &fix,
                              const std::function<bool(const Warning &)> &silenced) {
  std::vector<Warning> before = warnings_of(document);
  auto same_place = [](const scrutex::Place &a, const scrutex::Place &b) {
    return a.line == b.line && a.begin == b.begin && a.end == b.end;
  };
  // Silencing either line of a pair takes both.
  std::vector<bool> gone(before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!silenced(before[i])) continue;
    gone[i] = true;
    for (std::size_t j = 0; j < before.size(); ++j)
      if (before[i].partner && before[j].partner && same_place(before[j].at, *before[i].partner) &&
          same_place(*before[j].partner, before[i].at))
        gone[j] = true;
  }
  auto expected = said(before);
  for (std::size_t i = 0; i < before.size(); ++i)
    if (gone[i]) expected.erase(expected.find({before[i].code, before[i].message}));
  return scrutex::testing::differences(expected, applied(fix, document));
}

std::string problem_here(const std::string &document, const Warning &warning) {
  std::optional<scrutex::Fix> fix = scrutex::silence_here(warning, document);
  if (!fix) return "";
  return silencing_problem(document, *fix, [&](const Warning &other) {
    return other.code == warning.code && other.at.line == warning.at.line;
  });
}

std::string problem_in_file(const std::string &document, Code code) {
  return silencing_problem(document, scrutex::silence_in_file(code, document),
                           [&](const Warning &other) { return other.code == code; });
}

std::string silenced_here(const std::string &document, Code code) {
  for (const Warning &warning : warnings_of(document))
    if (warning.code == code) {
      std::optional<scrutex::Fix> fix = scrutex::silence_here(warning, document);
      return fix ? applied(*fix, document) : "no fix";
    }
  return "no warning";
}

TEST(SilenceHere, AtTheLineEndOrAboveWhereACommentWouldChangeTheLine) {
  struct Case {
    std::string document;
    Code code;
    std::string silenced;
  } cases[] = {
      {"See e.g. the list.\n", Code::missing_control_space,
       "See e.g. the list. % scrutex: ignore missing-control-space\n"},
      {"See e.g. the list.  \r\n", Code::missing_control_space,
       "See e.g. the list.  % scrutex: ignore missing-control-space\r\n"},
      {"See e.g. the list.", Code::missing_control_space,
       "See e.g. the list. % scrutex: ignore missing-control-space"},
      // The code joins the line's directive.
      {"See e.g. the list. % scrutex: ignore double-space \n", Code::missing_control_space,
       "See e.g. the list. % scrutex: ignore double-space, missing-control-space \n"},
      // Before the writer's note, which is not read.
      {"See e.g. the list. % Scrutex: ignore double-space -- it lines up\n", Code::missing_control_space,
       "See e.g. the list. % Scrutex: ignore double-space, missing-control-space -- it lines up\n"},
      // A comment that is not such a directive, or a `%` that ends the line.
      {"  See e.g. the list. % why\n", Code::missing_control_space,
       "  % scrutex: ignore-next-line missing-control-space\n  See e.g. the list. % why\n"},
      {"See e.g. the list%\r\nof\r\n", Code::missing_control_space,
       "% scrutex: ignore-next-line missing-control-space\r\nSee e.g. the list%\r\nof\r\n"},
      {"See e.g. the list \\url{http://a.b/c\n d}\n", Code::missing_control_space,
       "% scrutex: ignore-next-line missing-control-space\nSee e.g. the list \\url{http://a.b/c\n d}\n"},
      // A comment would be read as the file's name, or start it.
      {"See e.g. this \\input notes\n", Code::missing_control_space,
       "% scrutex: ignore-next-line missing-control-space\nSee e.g. this \\input notes\n"},
      {"See e.g. this \\let\\old\\subfile\n", Code::missing_control_space,
       "% scrutex: ignore-next-line missing-control-space\nSee e.g. this \\let\\old\\subfile\n"},
      {"See e.g. this\\\\\n", Code::missing_control_space, "See e.g. this\\\\ % scrutex: ignore missing-control-space\n"},
      {"See e.g. this\\\nand\n", Code::missing_control_space,
       "% scrutex: ignore-next-line missing-control-space\nSee e.g. this\\\nand\n"},
      // The code joins the directive above.
      {"% scrutex: ignore-next-line missing-tie\nSee e.g. the list.%\n", Code::missing_control_space,
       "% scrutex: ignore-next-line missing-tie, missing-control-space\nSee e.g. the list.%\n"},
      // A blank line ends a paragraph, which a comment would undo.
      // The end of the file is a line of its own when the last ends: the
      // directive goes there with no line end after it, which would be
      // another line.
      {"{\n", Code::unmatched_closer, "{\n% scrutex: ignore unmatched-closer"},
      // In verbatim text a comment is text.
      {"\\begin{verbatim}\n\tx\n\\end{verbatim}\n", Code::tab_in_verbatim, "no fix"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(silenced_here(c.document, c.code), c.silenced) << c.document;
    for (const Warning &warning : warnings_of(c.document))
      EXPECT_EQ(problem_here(c.document, warning), "") << c.document;
  }
}

TEST(SilenceInFile, AtTheTopOrInTheDirectiveThere) {
  struct Case {
    std::string document;
    Code code;
    std::string silenced;
  } cases[] = {
      {"Say 'this'.\n", Code::wrong_opening_quote,
       "% scrutex: ignore-file wrong-opening-quote\nSay 'this'.\n"},
      {"\xEF\xBB\xBFSay 'this'.\r\n", Code::wrong_opening_quote,
       "\xEF\xBB\xBF% scrutex: ignore-file wrong-opening-quote\r\nSay 'this'.\r\n"},
      {"% scrutex: ignore-file missing-tie\nSay 'this'.\n", Code::wrong_opening_quote,
       "% scrutex: ignore-file missing-tie, wrong-opening-quote\nSay 'this'.\n"},
      // Emacs reads a mode line, and TeX a format line, only as the first.
      {"\xEF\xBB\xBF% -*- coding: utf-8 -*-\r\nSay 'this'.\r\n", Code::wrong_opening_quote,
       "\xEF\xBB\xBF% -*- coding: utf-8 -*-\r\n% scrutex: ignore-file wrong-opening-quote\r\nSay 'this'.\r\n"},
      {"%&mylatex\n% scrutex: ignore-file missing-tie\nSay 'this'.\n", Code::wrong_opening_quote,
       "%&mylatex\n% scrutex: ignore-file missing-tie, wrong-opening-quote\nSay 'this'.\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(applied(scrutex::silence_in_file(c.code, c.document), c.document), c.silenced);
    EXPECT_EQ(problem_in_file(c.document, c.code), "") << c.document;
  }
}

// The whole document from its root's first line on, the files it includes
// too: a kind switched off for the project.
TEST(SilenceInDocument, AtTheTopOfTheRootOrInTheOffDirectiveThere) {
  struct Case {
    std::string root;
    Code code;
    std::string silenced;
  } cases[] = {
      {"\\documentclass{book}\n", Code::double_space, "% scrutex: off double-space\n\\documentclass{book}\n"},
      {"% scrutex: off missing-tie -- house style\r\n\\documentclass{book}\r\n", Code::double_space,
       "% scrutex: off missing-tie, double-space -- house style\r\n\\documentclass{book}\r\n"},
      // An ignore-file directive there is not an off.
      {"% scrutex: ignore-file missing-tie\n", Code::double_space,
       "% scrutex: off double-space\n% scrutex: ignore-file missing-tie\n"},
      // As the HoTT book's editions begin: the mode line stays first, even
      // as the only line.
      {"% -*- mode: LaTeX -*-\n\\input{main}\n", Code::double_space,
       "% -*- mode: LaTeX -*-\n% scrutex: off double-space\n\\input{main}\n"},
      {"% -*- mode: LaTeX -*-\r\n", Code::double_space, "% -*- mode: LaTeX -*-\r\n% scrutex: off double-space\r\n"},
  };
  for (const Case &c : cases) {
    scrutex::Fix fix = scrutex::silence_in_document(c.code, c.root);
    EXPECT_EQ(fix.title, "Silence " + std::string(scrutex::code_name(c.code)) + " in the whole document");
    EXPECT_EQ(applied(fix, c.root), c.silenced);
  }
  scrutex::MemorySource files;
  const std::string root = "\\input{chap}\nWide~~gap.\n";
  files.add("doc.tex", applied(scrutex::silence_in_document(Code::double_space, root), root));
  files.add("chap.tex", "Wide~~gap, Figure \\ref{a}.\n");
  scrutex::CollectingSink sink;
  scrutex::check("doc.tex", files, sink);
  ASSERT_EQ(sink.warnings.size(), 1u);
  EXPECT_EQ(sink.warnings[0].code, Code::missing_tie);
}

// Every warning of the catalogue's examples, silenced on its line and in
// its file.
TEST(Silence, EachCatalogueExampleWarningGoesAndNothingElse) {
  for (int i = 0; i < scrutex::code_count; ++i)
    for (const std::string &example : examples(scrutex::explanation(static_cast<Code>(i))))
      for (const Warning &warning : warnings_of(example)) {
        EXPECT_EQ(problem_here(example, warning), "") << example;
        EXPECT_EQ(problem_in_file(example, warning.code), "") << example;
      }
}

#ifdef SCRUTEX_CORPUS
// The first warning of each kind and line shape in each file of the corpus,
// checked on its own.
TEST(Silence, CorpusWarningsGoAndNothingElse) {
  std::filesystem::path corpus = SCRUTEX_CORPUS;
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << SCRUTEX_NO_CORPUS;
  int silenced = 0;
  std::vector<std::string> problems;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (entry.path().extension() != ".tex") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::set<Code> seen;
    for (const Warning &warning : warnings_of(text)) {
      if (!seen.insert(warning.code).second) continue;
      ++silenced;
      std::string problem = problem_here(text, warning);
      // The silenced warning must go; what the checker reads across the
      // line end next to the comment may change in a few places (`USSR.`
      // before a comment is read as a sentence's end, a comment line
      // between a line end and `!` hides the blank before the mark).
      EXPECT_EQ(problem.find("new: " + warning.message), std::string::npos) << entry.path();
      if (!problem.empty()) problems.push_back(entry.path().string() + problem);
    }
  }
  EXPECT_GT(silenced, 1000);
  EXPECT_LT(problems.size() * 200, static_cast<std::size_t>(silenced)) << ::testing::PrintToString(problems);
}
#endif

}  // namespace
