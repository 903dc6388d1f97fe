#include "roots.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace scrutex::lsp {
namespace {

// The comment and the class themselves are the library's (main_document_test.cc).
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

// As the HoTT book's macros, pulled in by its main file and by its errata:
// the main file, which pulls in more, not the first by path.
TEST_F(Workspace, TheLikeliestDocumentThatReachesTheFile) {
  write("a-errata.tex", "\\documentclass{article}\n\\input{macros}\n");
  write("book.tex", "\\documentclass{book}\n\\input{macros}\n\\input{chapters/one}\n");
  write("macros.tex", "\\newcommand{\\x}{x}\n");
  DocumentStore documents;
  EXPECT_EQ(root_of("macros.tex", documents), folder_ + "/book.tex");
}

TEST_F(Workspace, OpenBuffersBeforeTheDisk) {
  DocumentStore documents;
  // On disk a-other.tex includes nothing; only the buffer has the \input, so finding it as the
  // root proves that the buffer was read.
  documents.open(Document{"file://" + folder_ + "/a-other.tex", folder_ + "/a-other.tex",
                          "\\documentclass{article}\n\\input{lone}\n", 1});
  EXPECT_EQ(root_of("lone.tex", documents), folder_ + "/a-other.tex");
}

// The HoTT book's main.tex has the class and is pulled in by a file for each
// edition, of which formal.tex's comment names hott-online.tex; covers and
// errata with classes of their own pull in some of main.tex's files too. A
// chapter's root is the edition, the file the web page checks; a file that
// the check from the edition does not read (main.tex's preamble, after the
// edition's definitions) has main.tex, the next that reaches it.
TEST(Roots, TheHottBooksNamedEditionAndThenItsMainFile) {
  const std::filesystem::path corpus_book = std::filesystem::path(SCRUTEX_CORPUS) / "HoTT-book";
  if (!std::filesystem::exists(corpus_book)) GTEST_SKIP() << SCRUTEX_NO_CORPUS;
  const std::string book = std::filesystem::canonical(corpus_book).string();  // as a URI gives it
  RealDisk disk;
  DocumentStore documents;
  const std::pair<const char *, const char *> cases[] = {
      {"basics.tex", "hott-online.tex"}, {"formal.tex", "hott-online.tex"},
      {"macros.tex", "main.tex"}, {"bmpsize-hack.tex", "main.tex"}};
  for (const auto &[name, root] : cases)
    EXPECT_EQ(find_root(book + "/" + name, *disk.read(book + "/" + name), {book}, documents, disk),
              book + "/" + root)
        << name;
}

}  // namespace
}  // namespace scrutex::lsp
