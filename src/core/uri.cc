/*
 * Converts between file URIs and paths. path_of checks scheme and host, undoes the percent escapes
 * and then normalises, so an escaped dot segment is resolved like a plain one. uri_of and
 * uri_reference only encode: a path that is not in normal form comes back changed from path_of.
 */
#include "scrutex/uri.h"

#include <filesystem>
#include <string_view>

namespace scrutex {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percent_decoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // In "a%2" i is 1 and 3 >= 3 refuses the text before text[i + 2] is read past its end.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

// The slash counts as unreserved so that a path keeps its separators.
bool unreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

std::string percent_encoded(const std::string &path) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : path) {
    if (unreserved(c)) {
      encoded += c;
      continue;
    }
    // A plain char may be signed, and a negative one would index outside digits. Byte 0xC3 gives C
    // (12) and 3.
    unsigned char byte = static_cast<unsigned char>(c);
    encoded += '%';
    encoded += digits[byte >> 4];
    encoded += digits[byte & 15];
  }
  return encoded;
}

}  // namespace

std::string normal_path(const std::string &path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  // lexically_normal keeps a trailing slash, so "/a/b/" is trimmed here; the size test spares the
  // root "/".
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::optional<std::string> path_of(const std::string &uri) {
  constexpr std::string_view scheme = "file://";
  if (uri.size() < scheme.size() || uri.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
  std::string_view rest = std::string_view(uri).substr(scheme.size());
  std::size_t slash = rest.find('/');
  std::string_view host = rest.substr(0, slash);
  // Without a slash there is no path, and host is then the whole rest.
  if (slash == std::string_view::npos || !(host.empty() || host == "localhost")) return std::nullopt;
  std::optional<std::string> path = percent_decoded(rest.substr(slash));
  // A decoded `%00` would end the path early in system calls that take C strings.
  if (!path || path->find('\0') != std::string::npos) return std::nullopt;
  return normal_path(*path);
}

std::string uri_of(const std::string &path) { return "file://" + percent_encoded(path); }

std::string uri_reference(const std::string &path) {
  return path.starts_with('/') ? uri_of(path) : percent_encoded(path);
}

}  // namespace scrutex
