// file: URIs, as clients name documents, and the paths the checker opens.
#pragma once

#include <optional>
#include <string>

namespace scrutex::lsp {

// The absolute, normalised path of a file: URI; nothing for other schemes.
std::optional<std::string> path_of(const std::string &uri);
// The file: URI of an absolute path, with every byte but the unreserved
// ones and "/" percent-encoded.
std::string uri_of(const std::string &path);
// A path with "." and ".." taken out and no doubled "/".
std::string normal_path(const std::string &path);

}  // namespace scrutex::lsp
