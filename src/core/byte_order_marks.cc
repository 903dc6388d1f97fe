// UTF-32's little-endian mark begins with UTF-16's, so it is tried first;
// a UTF-16 file whose first character is U+0000 reads as UTF-32, which a
// document never begins with.
#include "byte_order_marks.h"

#include <array>

namespace scrutex {

namespace {

struct Mark {
  std::string_view bytes;
  Code code;
};

constexpr std::array<Mark, 4> marks{{
    {std::string_view("\xFF\xFE\x00\x00", 4), Code::utf_thirty_two_text},
    {std::string_view("\x00\x00\xFE\xFF", 4), Code::utf_thirty_two_text},
    {std::string_view("\xFF\xFE", 2), Code::utf_sixteen_text},
    {std::string_view("\xFE\xFF", 2), Code::utf_sixteen_text},
}};

}  // namespace

std::optional<WideText> wide_text(std::string_view first_bytes) {
  for (const Mark &mark : marks)
    if (first_bytes.starts_with(mark.bytes)) return WideText{mark.code, mark.bytes.size()};
  return std::nullopt;
}

}  // namespace scrutex
