#include "scrutex/positions.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "utf8.h"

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

// A long line is counted once, in marks; the positions asked for in any
// order, inside characters too, are those a count from the line's start gives.
int units_from(std::string_view text, std::size_t at, std::size_t offset) {
  int units = 0;
  while (at < offset) {
    std::size_t length = std::max<std::size_t>(utf8_sequence(text.substr(at)), 1);
    units += length == 4 && at + length <= offset ? 2 : 1;
    at += std::min(length, offset - at);
  }
  return units;
}

TEST(LineIndex, LongLinesCountAsShortOnes) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += "ab\xe2\x82\xac\xf0\x9f\x98\x80\xff";
  const std::string long_text = "x\n" + line + "\n" + line;
  const std::size_t second = 2 + line.size() + 1;
  LineIndex index(long_text, Encoding::utf16);
  for (std::size_t offset : {3000ul, 2ul, 700ul, 701ul, 702ul, 2999ul, 3003ul, 3004ul, 4100ul,
                             second + 2900, second + 257, long_text.size()}) {
    std::size_t start = offset < second ? 2 : second;
    EXPECT_EQ(index.position(offset), (Position{offset < second ? 1 : 2,
                                                units_from(long_text, start, offset)}))
        << offset;
  }
}

}  // namespace
}  // namespace scrutex
