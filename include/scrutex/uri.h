// file: URIs, as editors name documents and machine formats name files, and
// the paths the checker opens.
#pragma once

#include <optional>
#include <string>

namespace scrutex {

// The absolute, normalised path of a file: URI; nothing for other schemes.
std::optional<std::string> path_of(const std::string &uri);
// The file: URI of an absolute path, with every byte but the unreserved
// ones and "/" percent-encoded.
std::string uri_of(const std::string &path);
// A path as a URI reference: a relative path, percent-encoded as uri_of
// encodes it, stays relative; an absolute one is its file: URI.
std::string uri_reference(const std::string &path);
// A path with "." and ".." taken out and no doubled "/".
std::string normal_path(const std::string &path);

}  // namespace scrutex
