#include "scrutex/main_document.h"

#include <gtest/gtest.h>

namespace scrutex {
namespace {

TEST(MainDocument, TheRootCommentNearTheTop) {
  struct Case {
    std::string text;
    std::optional<std::string> root;
  } cases[] = {
      {"% !TEX root = main.tex\n", "main.tex"},
      {"%!TeX root=../book.tex  \r\ntext\n", "../book.tex"},
      {"  %% ! tex ROOT = a b.tex\n", "a b.tex"},
      {"\n\n% !TEX program = xelatex\n% !TEX root = main\n", "main"},
      {"% !TEX root =\n", std::nullopt},
      {"% !TEXroot = main.tex\n", std::nullopt},
      {"text % !TEX root = main.tex\n", std::nullopt},
      {std::string(25, '\n') + "% !TEX root = main.tex\n", std::nullopt},  // too far down
  };
  for (const Case &c : cases) EXPECT_EQ(root_comment(c.text), c.root) << c.text;
}

TEST(MainDocument, DocumentsDeclareTheirClass) {
  EXPECT_TRUE(declares_document("\\documentclass{book}\n"));
  EXPECT_TRUE(declares_document("% a comment\n  \\documentclass[a4paper]{article}"));
  EXPECT_TRUE(declares_document("50\\% off\n\\documentclass{article}"));
  EXPECT_FALSE(declares_document("% \\documentclass{book}\n"));
  EXPECT_FALSE(declares_document("\\section{Intro}\n"));
}

TEST(MainDocument, CandidatesLikeliestFirst) {
  using Files = std::map<std::string, std::string_view>;
  struct Case {
    const char *name;
    Files files;
    std::vector<std::string> expected;
    WithoutDocuments without = WithoutDocuments::none;
  } cases[] = {
      {"the one file with \\documentclass",
       {{"/main.tex", "\\documentclass{article}\n\\input{a}\n"}, {"/a.tex", "text\n"}},
       {"/main.tex"}},
      {"a commented-out \\documentclass does not count",
       {{"/main.tex", "\\documentclass{book}\n"}, {"/notes.tex", "% \\documentclass{article}\n"}},
       {"/main.tex"}},
      // A stand-alone figure sorts first by name and depth; the chapter's
      // comment names the thesis, which has no \documentclass itself.
      {"a root comment wins over stand-alone files",
       {{"/a-figure.tex", "\\documentclass{standalone}\n"},
        {"/thesis.tex", "\\input{preamble}\n\\include{Chapter1/chapter1}\n"},
        {"/Chapter1/chapter1.tex", "%!TEX root = ../thesis.tex\n\\chapter{One}\n"}},
       {"/thesis.tex", "/a-figure.tex"}},
      // As in a manual whose main file pulls in one file that pulls in the
      // chapters, beside a test copy that pulls in two files directly (and
      // the rest only in a comment), and a chapter that quotes
      // \documentclass in a code example.
      {"the file that pulls in the most of the project, directly or not",
       {{"/manual.tex", "\\documentclass{ltxdoc}\n\\input{manual.cfg}\n\\input{manual-main.tex}\n"},
        {"/manual-test.tex",
         "\\documentclass{ltxdoc}\n\\input{manual-preamble}\n\\include{manual-keys}\n  % \\input{manual-main}\n"},
        {"/manual-main.tex", "\\input{manual-preamble}\n\\include{manual-keys}\n\\include{manual-pages}\n"},
        {"/manual-preamble.tex", ""},
        {"/manual-keys.tex", ""},
        {"/manual-pages.tex", "\\begin{codeexample}\n\\documentclass{article}\n\\end{codeexample}\n"}},
       {"/manual.tex", "/manual-test.tex", "/manual-pages.tex"}},
      // As the HoTT book: the file with the class is pulled in by a file for
      // each edition, which one chapter's comment names; covers and errata
      // with classes of their own pull in a few of its files.
      {"a book's edition named by a chapter, then its main file, over covers and errata",
       {{"/cover-a4.tex", "\\input{opt-a4}\n\\documentclass{article}\n\\input{frontpage}\n"},
        {"/errata.tex", "\\documentclass{book}\n\\input{macros}\n"},
        {"/hott-a4.tex", "\\input{opt-a4}\n\\input{main}\n"},
        {"/main.tex", "\\documentclass{book}\n\\input{macros}\n\\include{front}\n\\include{formal}\n"},
        {"/formal.tex", "% !TeX root = hott-a4.tex\n"},
        {"/front.tex", "\\input{frontpage}\n"},
        {"/frontpage.tex", ""}, {"/macros.tex", ""}, {"/opt-a4.tex", ""}},
       {"/hott-a4.tex", "/main.tex", "/cover-a4.tex", "/errata.tex"}},
      // Loose files, as a file picker gives them: the thesis pulls in its
      // chapters by their last part and wins over a stand-alone figure.
      {"loose files pulled in by the last part of their names",
       {{"/a-figure.tex", "\\documentclass{standalone}\n"},
        {"/thesis.tex", "\\documentclass{book}\n\\include{chapters/one}\n"},
        {"/one.tex", "\\chapter{One}\n"}},
       {"/thesis.tex", "/a-figure.tex"}},
      {"then the shallower path, then by path",
       {{"/sub/a.tex", "\\documentclass{article}"}, {"/z.tex", "\\documentclass{article}"},
        {"/b.tex", "\\documentclass{article}"}},
       {"/b.tex", "/z.tex", "/sub/a.tex"}},
      {"without \\documentclass anywhere, none", {{"/intro.tex", "Text.\n"}}, {}},
      {"or any TeX file, when asked",
       {{"/intro.tex", "Text.\n"}, {"/figure.png", ""}}, {"/intro.tex"}, WithoutDocuments::every_tex_file},
      {"only TeX files are documents",
       {{"/README.md", "\\documentclass{article}\n"}, {"/paper.ltx", "\\documentclass{article}\n"}},
       {"/paper.ltx"}},
  };
  for (const Case &c : cases) EXPECT_EQ(main_documents(c.files, c.without), c.expected) << c.name;
}

}  // namespace
}  // namespace scrutex
