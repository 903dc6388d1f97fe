// Files that TeX cannot read as text: a byte order mark of UTF-16 or UTF-32
// at the start tells a file saved in the wrong encoding, which is named once
// and read no further rather than checked as the stray bytes it would be
// taken for. A UTF-8 mark is text like any other.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "scrutex/check.h"

namespace scrutex {

// The longest mark, in bytes: how much of a file to look at first.
inline constexpr std::size_t longest_byte_order_mark = 4;

struct WideText {
  Code code;                // utf_sixteen_text or utf_thirty_two_text
  std::size_t mark_length;  // the bytes of the mark
};

// What the first bytes of a file (up to longest_byte_order_mark of them, fewer
// when the file is shorter) say of its encoding.
std::optional<WideText> wide_text(std::string_view first_bytes);

}  // namespace scrutex
