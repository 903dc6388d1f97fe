// Counting characters: a well-formed UTF-8 sequence is one UTF-16 unit, or
// two when it encodes a code point beyond the Basic Multilingual Plane.
#include "positions.h"

#include <algorithm>

namespace scrutex::lsp {

namespace {

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of text, or 1
// for a byte that begins none (overlong forms and surrogates included).
std::size_t sequence_length(std::string_view text) {
  // char may be signed, and the ranges below need values from 0 to 255.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  // Zero stands for a byte that cannot lead a sequence; a sequence cut off by the end of the text
  // counts byte by byte too.
  if (length <= 1 || length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if (!continuation(byte(i))) return 1;
  unsigned char second = byte(1);
  // The second byte rules out what the lead alone cannot: overlong forms after E0 and F0,
  // surrogates after ED, and code points past U+10FFFF after F4. ED A0 80 thus counts as three
  // units, not one.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return 1;
  return length;
}

}  // namespace

// Only a view is kept, so the text must outlive the index.
LineIndex::LineIndex(std::string_view text, Encoding encoding)
    : text_(text), encoding_(encoding), starts_{0} {
  // In CR LF only the LF opens a line: "a\r\nb" gives the starts 0 and 3.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      starts_.push_back(i + 1);
  }
}

std::size_t LineIndex::line_end(std::size_t line) const {
  if (line + 1 >= starts_.size()) return text_.size();
  std::size_t end = starts_[line + 1] - 1;
  // The first test keeps an empty line's end from falling before its start.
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
    // An offset inside a four-byte character counts one unit for it, an offset at its end two.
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
  // A position between the two units of a pair lands after the character: for F0 9F 98 80,
  // character 1 gives offset 4.
  while (at < end && units < wanted) {
    std::size_t length = std::min(sequence_length(text_.substr(at)), end - at);
    units += length == 4 ? 2 : 1;
    at += length;
  }
  return at;
}

}  // namespace scrutex::lsp
