// Between byte offsets in a file and the protocol's positions: lines as the
// protocol counts them (ended by LF, CR LF or CR) and characters in the
// encoding agreed with the client. Bytes that are not valid UTF-8 count one
// unit each, so that every byte has a place in both directions.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "protocol.h"

namespace scrutex::lsp {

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

}  // namespace scrutex::lsp
