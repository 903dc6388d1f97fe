// Counting characters: a well-formed UTF-8 sequence is one UTF-16 unit, or
// two when it encodes a code point beyond the Basic Multilingual Plane.
#include "scrutex/positions.h"

#include <algorithm>

#include "utf8.h"

namespace scrutex {

namespace {

// The bytes of the character at the start of text; a byte that begins no
// well-formed sequence is a character of its own.
std::size_t sequence_length(std::string_view text) { return std::max<std::size_t>(utf8_sequence(text), 1); }

}  // namespace

// Most files have no carriage return, and their lines are found with memchr.
LineIndex::LineIndex(std::string_view text, Encoding encoding)
    : text_(text), encoding_(encoding), starts_{0} {
  if (text.find('\r') == std::string_view::npos) {
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
      starts_.push_back(at + 1);
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      starts_.push_back(i + 1);
  }
}

std::size_t LineIndex::line_end(std::size_t line) const {
  if (line + 1 >= starts_.size()) return text_.size();
  std::size_t end = starts_[line + 1] - 1;
  if (end > starts_[line] && text_[end] == '\n' && text_[end - 1] == '\r') --end;
  return end;
}

Position LineIndex::position(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  std::size_t line = std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin() - 1;
  std::size_t at = starts_[line];
  if (encoding_ == Encoding::utf8) return {static_cast<int>(line), static_cast<int>(offset - at)};
  int units = 0;
  while (at < offset) {
    std::size_t length = sequence_length(text_.substr(at));
    units += length == 4 && at + length <= offset ? 2 : 1;
    at += std::min(length, offset - at);
  }
  return {static_cast<int>(line), units};
}

Range LineIndex::range(std::size_t begin, std::size_t end) const {
  return {position(begin), position(end)};
}

std::size_t LineIndex::offset(Position position) const {
  if (position.line < 0) return 0;
  std::size_t line = static_cast<std::size_t>(position.line);
  if (line >= starts_.size()) return text_.size();
  std::size_t at = starts_[line], end = line_end(line);
  if (position.character <= 0) return at;
  std::size_t wanted = static_cast<std::size_t>(position.character);
  if (encoding_ == Encoding::utf8) return std::min(at + wanted, end);
  std::size_t units = 0;
  while (at < end && units < wanted) {
    std::size_t length = std::min(sequence_length(text_.substr(at)), end - at);
    units += length == 4 ? 2 : 1;
    at += length;
  }
  return at;
}

}  // namespace scrutex
