// The reset that lets the checker run again in the same process: it must
// close the files still being read and bring every global back to its start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "scrutex.h"

namespace {

int lowest_free_descriptor() {
  int descriptor = dup(0);
  close(descriptor);
  return descriptor;
}

std::string make_file(const std::string &directory, const char *name) {
  std::string path = directory + "/" + name;
  FILE *file = std::fopen(path.c_str(), "w");
  std::fputs("text\n", file);
  std::fclose(file);
  return path;
}

}  // namespace

TEST(Reset, ClosesTheFilesBeingReadAndRestoresTheStart) {
  char directory[] = "/tmp/scrutex-reset-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  std::string document_path = make_file(directory, "doc.tex");
  std::string first = make_file(directory, "a.tex");
  std::string second = make_file(directory, "b.tex");
  reset_run();
  int free_descriptor = lowest_free_descriptor();

  // A run stopped inside two nested files, as a scan stands while an \input
  // in an included file is read.
  allocate_stacks();
  std::string name = document_path;
  name.reserve(name.size() + 5);  // room for ".tex", as main gives
  FILE *document = open_document(name.data());
  ASSERT_NE(document, nullptr);
  file_name = name.c_str();
  yyin = document;
  yy_switch_to_buffer(yy_create_buffer(document, SCANNER_BUFFER_SIZE));
  push(file_name, GK_FILE, 1);
  line_count = 7;
  def_count = 2;
  verb_char = '|';
  input_file(first.c_str());
  input_file(second.c_str());
  ASSERT_EQ(istack.size(), 2u);
  ASSERT_EQ(gstack.size(), 3u);

  reset_run();
  EXPECT_TRUE(istack.empty());
  EXPECT_EQ(istack.capacity(), 0u);
  EXPECT_EQ(istack_size, 10);
  EXPECT_TRUE(gstack.empty());
  EXPECT_EQ(gstack.capacity(), 0u);
  EXPECT_EQ(gstack_size, 10);
  EXPECT_EQ(line_count, 1);
  EXPECT_EQ(file_name, nullptr);
  EXPECT_EQ(yyin, nullptr);
  EXPECT_EQ(current_scanner_buffer(), nullptr);
  EXPECT_EQ(def_count, 0);
  EXPECT_EQ(verb_char, 0);
  EXPECT_EQ(lowest_free_descriptor(), free_descriptor);

  // The same document is found again, not taken for one being read.
  allocate_stacks();
  document = open_document(name.data());
  ASSERT_NE(document, nullptr);
  file_name = name.c_str();
  yyin = document;
  yy_switch_to_buffer(yy_create_buffer(document, SCANNER_BUFFER_SIZE));
  input_file(first.c_str());
  EXPECT_EQ(istack.size(), 1u);
  reset_run();

  for (const std::string &path : {document_path, first, second})
    std::remove(path.c_str());
  rmdir(directory);
}
