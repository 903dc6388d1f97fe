// Which document an edited file belongs to, so that a chapter is checked as
// part of its book, by the library's rule for a project's main document
// (scrutex/main_document.h): the root its own "% !TEX root" comment names;
// else the file itself when it is a document; else the likeliest main
// document of the workspace whose tree, as the checker follows its
// includes, reaches the file; else the file alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk.h"
#include "documents.h"

namespace scrutex::lsp {

// The root the text of the file at path names itself, by the comment or by
// being a document; nothing when only the workspace can tell.
std::optional<std::string> own_root(const std::string &path, std::string_view text);

// The root of the file at path, searching the workspace folders when the
// text does not say.
std::string find_root(const std::string &path, std::string_view text,
                      const std::vector<std::string> &workspace_folders,
                      const DocumentStore &documents, Disk &disk);

}  // namespace scrutex::lsp
