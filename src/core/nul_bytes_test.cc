#include "nul_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace scrutex {
namespace {

// A file of runs of NUL bytes among other bytes, a stand-in byte of its own
// among them: the runs cross the words of places, and some fill a word.
std::string file_with_nul_bytes() {
  std::string file;
  for (int run = 0; file.size() < 5000; ++run) {
    file.append(static_cast<std::size_t>(run * 7 % 150), '\0');
    file.append(static_cast<std::size_t>(run * 5 % 23 + 1), run % 3 ? 'x' : NulBytes::stand_in);
  }
  return file;
}

// The scanner's reads: chunks of odd sizes, each keeping the last bytes of
// the read before it; the buffer then holds the stand-in wherever the file
// holds a NUL, and each stretch still kept shows the file's bytes again.
TEST(NulBytes, ShowsTheNulBytesThatReadsHid) {
  const std::string file = file_with_nul_bytes();
  std::string buffer = file;
  NulBytes nul_bytes;
  for (std::size_t at = 0, chunk = 1; at < file.size(); at += chunk, chunk = chunk * 3 % 997) {
    chunk = std::min(std::max<std::size_t>(chunk, 1), file.size() - at);
    std::size_t kept_from = at > 300 ? at - 300 : 0;
    nul_bytes.hide(buffer.data() + at, chunk, at, kept_from);
    ASSERT_EQ(std::count(buffer.begin() + at, buffer.begin() + at + chunk, '\0'), 0);
    for (std::size_t from = kept_from; from < at + chunk; from += 61) {
      std::size_t length = std::min<std::size_t>(130, at + chunk - from);
      std::string token = buffer.substr(from, length);
      bool any = std::count(file.begin() + from, file.begin() + from + length, '\0') > 0;
      EXPECT_EQ(nul_bytes.show(token.data(), length, from), any) << "at " << from;
      EXPECT_EQ(token, file.substr(from, length)) << "at " << from;
    }
  }
}

// Places before the part the scanner keeps are forgotten, so a file whose
// NUL bytes are all behind the buffer costs no more than one without.
TEST(NulBytes, ForgetsWhatTheBufferNoLongerHolds) {
  std::string read(128, '\0');
  NulBytes nul_bytes;
  nul_bytes.hide(read.data(), read.size(), 0, 0);
  EXPECT_TRUE(nul_bytes.any());
  std::string next(128, 'x');
  nul_bytes.hide(next.data(), next.size(), 128, 128);
  EXPECT_FALSE(nul_bytes.any());
  EXPECT_FALSE(nul_bytes.show(next.data(), next.size(), 128));
  EXPECT_EQ(next, std::string(128, 'x'));
}

}  // namespace
}  // namespace scrutex
