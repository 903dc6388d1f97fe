// A directive comment under the cursor in words, for a hover: which
// warnings it silences and where, or what it declares.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol.h"

namespace scrutex::lsp {

struct DirectiveHover {
  std::string markdown;
  Range range;  // the comment, from its `%` to the line end
};

// Nothing when the position is not in a directive comment.
std::optional<DirectiveHover> directive_hover(std::string_view text, Position position, Encoding encoding);

}  // namespace scrutex::lsp
