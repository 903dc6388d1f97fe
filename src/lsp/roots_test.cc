/*
 * Tests the text rules on string literals and the workspace search on real files. The Workspace
 * fixture builds a new temporary folder for each test and removes it afterwards, so no test sees
 * another's files. Its documents are laid out so that a wrong shortcut, such as taking any
 * document for the root, gives a wrong path.
 */
#include "roots.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace scrutex::lsp {
namespace {

// The rows vary case, blanks, repeated percent signs and line endings. Another "!TEX" comment
// before the right one does not end the search, but text before the percent sign rules a line out.
// Blank lines count towards the limit, so 25 of them put the comment out of reach.
TEST(Roots, TheCommentNearTheTop) {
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

TEST(Roots, DocumentsDeclareTheirClass) {
  EXPECT_TRUE(declares_document("\\documentclass{book}\n"));
  EXPECT_TRUE(declares_document("% a comment\n  \\documentclass[a4paper]{article}"));
  EXPECT_FALSE(declares_document("% \\documentclass{book}\n"));
  EXPECT_FALSE(declares_document("\\section{Intro}\n"));
}

// Covers the comment winning over the class, a relative name resolved from /w/ch, an absolute one
// taken as it is, and text that tells nothing.
TEST(Roots, TheCommentBeforeTheClassAndPathsFromTheFilesFolder) {
  EXPECT_EQ(own_root("/w/ch/a.tex", "% !TEX root = ../main.tex\n\\documentclass{book}"), "/w/main.tex");
  EXPECT_EQ(own_root("/w/ch/a.tex", "% !TEX root = /x/m.tex\n"), "/x/m.tex");
  EXPECT_EQ(own_root("/w/a.tex", "\\documentclass{book}"), "/w/a.tex");
  EXPECT_EQ(own_root("/w/a.tex", "text"), std::nullopt);
}

// A workspace of two documents, one of which includes a chapter from a
// folder below; another file that nothing includes; and a hidden folder.
class Workspace : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so it needs an array it can modify, not a
    // string literal.
    char name[] = "/tmp/scrutex-roots-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    // A document that does not reach the chapter: declaring a class must not be enough to become
    // its root.
    write("a-other.tex", "\\documentclass{article}\nno includes\n");
    write("book.tex", "\\documentclass{book}\n\\input{chapters/one}\n");
    write("chapters/one.tex", "A chapter.\n");
    write("lone.tex", "Nothing includes this.\n");
    // This one includes lone, so a search that entered hidden folders could name it as the root of
    // lone.tex.
    write(".hidden/trap.tex", "\\documentclass{book}\n\\input{../lone}\n");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void write(const std::string &name, const std::string &text) {
    std::filesystem::path path = folder_ + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(path) << text;
  }
  // Passes empty text, which names no root, so that the workspace search has to decide.
  std::string root_of(const std::string &name, const DocumentStore &documents) {
    return find_root(folder_ + "/" + name, "", {folder_}, documents, disk_);
  }
  std::string folder_;
  RealDisk disk_;
};

TEST_F(Workspace, ADocumentWhoseIncludesReachTheFile) {
  DocumentStore documents;
  EXPECT_EQ(root_of("chapters/one.tex", documents), folder_ + "/book.tex");
  EXPECT_EQ(root_of("lone.tex", documents), folder_ + "/lone.tex");
  // With no workspace folders there are no candidates, and the file is its own root.
  EXPECT_EQ(find_root(folder_ + "/lone.tex", "", {}, documents, disk_), folder_ + "/lone.tex");
}

TEST_F(Workspace, OpenBuffersBeforeTheDisk) {
  DocumentStore documents;
  // On disk a-other.tex includes nothing; only the buffer has the \input, so finding it as the
  // root proves that the buffer was read.
  documents.open(Document{"file://" + folder_ + "/a-other.tex", folder_ + "/a-other.tex",
                          "\\documentclass{article}\n\\input{lone}\n", 1});
  EXPECT_EQ(root_of("lone.tex", documents), folder_ + "/a-other.tex");
}

}  // namespace
}  // namespace scrutex::lsp
