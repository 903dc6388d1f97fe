#include "scrutex/positions.h"

#include <gtest/gtest.h>

namespace scrutex {
namespace {

struct Case {
  std::size_t offset;
  Position utf16, utf8;
};

// "a€b" is 1 + 3 + 1 bytes, "😀" 4 bytes and two UTF-16 units; \xff is not
// UTF-8 and counts one unit; lines end in LF, CR LF and CR.
const std::string text = "a\xe2\x82\xac" "b\n\xf0\x9f\x98\x80x\r\n\xffy\rz";

TEST(LineIndex, OffsetsAndPositionsBothWays) {
  const Case cases[] = {
      {0, {0, 0}, {0, 0}},    {1, {0, 1}, {0, 1}},   {4, {0, 2}, {0, 4}},
      {5, {0, 3}, {0, 5}},    {6, {1, 0}, {1, 0}},   {10, {1, 2}, {1, 4}},
      {11, {1, 3}, {1, 5}},   {13, {2, 0}, {2, 0}},  {14, {2, 1}, {2, 1}},
      {16, {3, 0}, {3, 0}},   {17, {3, 1}, {3, 1}},
  };
  for (Encoding encoding : {Encoding::utf16, Encoding::utf8}) {
    LineIndex index(text, encoding);
    for (const Case &c : cases) {
      Position expected = encoding == Encoding::utf16 ? c.utf16 : c.utf8;
      EXPECT_EQ(index.position(c.offset), expected) << c.offset;
      EXPECT_EQ(index.offset(expected), c.offset) << c.offset;
    }
  }
}

TEST(LineIndex, PositionsOutsideTheTextAreClamped) {
  LineIndex index(text, Encoding::utf16);
  EXPECT_EQ(index.offset({0, 99}), 5u);    // the end of the first line, before its LF
  EXPECT_EQ(index.offset({1, 99}), 11u);   // before the CR LF
  EXPECT_EQ(index.offset({9, 0}), text.size());
  EXPECT_EQ(index.offset({-1, -1}), 0u);
  EXPECT_EQ(index.offset({1, 1}), 10u);    // inside a surrogate pair: after it
  EXPECT_EQ(index.position(999), (Position{3, 1}));
}

TEST(LineIndex, MalformedSequencesCountByteByByte) {
  // A lead byte without its continuation, an overlong form, a surrogate.
  const std::string bad = "\xe2\x82" "a\xc0\xaf" "b\xed\xa0\x80" "c";
  LineIndex index(bad, Encoding::utf16);
  EXPECT_EQ(index.position(3), (Position{0, 3}));
  EXPECT_EQ(index.position(6), (Position{0, 6}));
  EXPECT_EQ(index.position(bad.size()), (Position{0, 10}));
}

}  // namespace
}  // namespace scrutex
