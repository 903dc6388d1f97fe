/*
 * Runs wide_text over a table of first bytes: each mark, a mark alone, a UTF-8 mark, cut-off marks
 * and an empty file.
 */
#include "byte_order_marks.h"

#include <gtest/gtest.h>

#include <string>

namespace scrutex {
namespace {

TEST(ByteOrderMarks, EachMarkAndWhatIsNone) {
  struct Case {
    std::string bytes;
    std::optional<Code> code;
    std::size_t length;
  };
  // Strings holding a zero byte are given their length, or they would end at it. Literals are
  // split before an "a", which would otherwise be read as one more hex digit of the escape.
  const Case cases[] = {
      {std::string("\xFF\xFE\x00\x00", 4), Code::utf_thirty_two_text, 4},
      {std::string("\x00\x00\xFE\xFF", 4), Code::utf_thirty_two_text, 4},
      {std::string("\xFF\xFE" "a\x00", 4), Code::utf_sixteen_text, 2},
      {std::string("\xFE\xFF\x00" "a", 4), Code::utf_sixteen_text, 2},
      {"\xFF\xFE", Code::utf_sixteen_text, 2},  // a file of the mark alone
      {"\xEF\xBB\xBF" "a", std::nullopt, 0},
      {std::string("\x00\x00\xFE", 3), std::nullopt, 0},
      {"\xFF", std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  for (const Case &c : cases) {
    std::optional<WideText> found = wide_text(c.bytes);
    ASSERT_EQ(found.has_value(), c.code.has_value()) << testing::PrintToString(c.bytes);
    // Rows without a code have no mark to compare, so their length of 0 is not looked at.
    if (found) {
      EXPECT_EQ(found->code, *c.code);
      EXPECT_EQ(found->mark_length, c.length);
    }
  }
}

}  // namespace
}  // namespace scrutex
