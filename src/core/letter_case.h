// Words that writers and editors spell in either case: the directive marker
// (`Scrutex:`), the editors' `% !TeX root` comment, a file's `.TEX`.
#pragma once

#include <cctype>
#include <string_view>

namespace scrutex {

// Whether text starts with prefix, a word in lower case, whatever the case
// of text's letters.
inline bool starts_with_any_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

inline bool ends_with_any_case(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         starts_with_any_case(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace scrutex
