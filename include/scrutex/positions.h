// Between byte offsets in a file and places in its lines, as the language
// server's protocol counts them and the command line's formats print them:
// lines ended by LF, CR LF or CR, counted from 0, and characters in UTF-16
// code units or in bytes of UTF-8. Bytes that are not valid UTF-8 count one
// unit each, so that every byte has a place in both directions.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace scrutex {

// How the character of a position counts: in UTF-16 code units, or in bytes
// of UTF-8.
enum class Encoding { utf16, utf8 };

struct Position {
  int line = 0;
  int character = 0;
  friend bool operator==(const Position &, const Position &) = default;
};
struct Range {
  Position start;
  Position end;
  friend bool operator==(const Range &, const Range &) = default;
};

class LineIndex {
 public:
  LineIndex(std::string_view text, Encoding encoding);
  Position position(std::size_t offset) const;
  Range range(std::size_t begin, std::size_t end) const;
  // The offset of a position; a position past its line's end is at the end
  // of the line, one past the last line at the end of the text.
  std::size_t offset(Position position) const;

 private:
  std::size_t line_end(std::size_t line) const;  // before its line terminator

  std::string_view text_;
  Encoding encoding_;
  std::vector<std::size_t> starts_;
};

}  // namespace scrutex
