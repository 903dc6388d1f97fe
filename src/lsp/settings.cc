/*
 * Turns a client's JSON options into Settings: settings_from picks the object to search and the
 * arrays present, and codes_of sorts their elements into codes and unknown names.
 */
#include "settings.h"

namespace scrutex::lsp {

namespace {

// The codes of a list setting; each name that is none is kept for the user.
std::set<Code> codes_of(const json &list, std::string_view setting, std::vector<std::pair<std::string, std::string>> &unknown) {
  std::set<Code> codes;
  for (const json &name : list) {
    // A non-string element is kept as its JSON text, since get<std::string> would throw on it.
    std::string text = name.is_string() ? name.get<std::string>() : name.dump();
    if (std::optional<Code> code = name.is_string() ? code_named(text) : std::nullopt)
      codes.insert(*code);
    else
      unknown.emplace_back(setting, text);
  }
  return codes;
}

}  // namespace

std::optional<Settings> settings_from(const json &options) {
  if (!options.is_object()) return std::nullopt;
  const json *section = &options;
  // A "scrutex" object hides the top level, even when it is empty.
  if (auto scrutex = options.find("scrutex"); scrutex != options.end() && scrutex->is_object())
    section = &*scrutex;
  auto ignore = section->find("ignore"), fix_all = section->find("fixAll");
  // A non-array counts as absent; an empty array counts as given and replaces the default.
  bool has_ignore = ignore != section->end() && ignore->is_array();
  bool has_fix_all = fix_all != section->end() && fix_all->is_array();
  if (!has_ignore && !has_fix_all) return std::nullopt;
  Settings settings;
  if (has_ignore) settings.ignored = codes_of(*ignore, "ignore", settings.unknown_codes);
  if (has_fix_all) settings.fixed_all = codes_of(*fix_all, "fixAll", settings.unknown_codes);
  return settings;
}

}  // namespace scrutex::lsp
