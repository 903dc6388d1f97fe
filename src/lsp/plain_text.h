// Markdown turned into plain text, for the clients that show hovers as they
// come (an Emacs without markdown-mode): the markup goes, the words, the
// code and the layout of blocks and lists stay.
#pragma once

#include <string>
#include <string_view>

namespace scrutex::lsp {

std::string plain_text(std::string_view markdown);

}  // namespace scrutex::lsp
