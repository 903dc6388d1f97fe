// The group stack and its closing checks, driven directly.
#include <gtest/gtest.h>

#include "scrutex.h"

TEST(GroupStack, PushKeepsRecords) {
  file_name = "doc.tex";
  push("{", GK_BRACE, 3);
  ASSERT_EQ(gstack.size(), 1u);
  EXPECT_EQ(gstack.back().opener, "{");
  EXPECT_EQ(gstack.back().source_file, "doc.tex");
  pop();
  EXPECT_TRUE(gstack.empty());
}
