// A check whose allocations fail, each in turn: it must end with an error
// result, release all it took, and leave the process able to check the next
// document in full.
#include <gtest/gtest.h>

#include <string>

#include "scrutex/check.h"

void fail_nth_allocation(long n);  // failing_alloc.cc; 0 fails none

namespace {

std::string document() {
  std::string text = "\\begin{an-environment-with-a-long-name}\n";
  text += std::string(12, '{') + "\n\\input{ch}\n" + std::string(12, '}') + "\n";
  text += "\\end{another-environment-with-a-long-name}\n%" + std::string(40000, 'x');
  return text + "\nA sentence ends here . e.g. this\n";
}

}  // namespace

TEST(AllocationFailure, EndsTheCheckAndLeavesTheNextWhole) {
  scrutex::MemorySource files;
  files.add("doc.tex", document());
  files.add("ch.tex", "{ \\input{ch2} }\n");
  files.add("ch2.tex", "x\\input{doc}\n");
  scrutex::TextSink full;
  ASSERT_EQ(scrutex::check("doc.tex", files, full).status, scrutex::Status::ok);
  int failures = 0;
  for (long n = 1;; ++n) {
    scrutex::TextSink sink;
    fail_nth_allocation(n);
    scrutex::Result result = scrutex::check("doc.tex", files, sink);
    fail_nth_allocation(0);
    if (result.status == scrutex::Status::ok) break;
    ++failures;
    EXPECT_TRUE(result.status == scrutex::Status::no_memory ||
                result.status == scrutex::Status::scanner_failure)
        << "allocation " << n << ": " << result.message;
    EXPECT_EQ(full.text().compare(0, sink.text().size(), sink.text()), 0) << "allocation " << n;
    scrutex::TextSink again;
    ASSERT_EQ(scrutex::check("doc.tex", files, again).status, scrutex::Status::ok);
    EXPECT_EQ(again.text(), full.text()) << "after allocation " << n;
    ASSERT_LT(n, 100000);
  }
  EXPECT_GT(failures, 20);
}
