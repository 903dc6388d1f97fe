/*
 * Reads the ignored codes from a client's options, at the top or under a section, and keeps apart
 * the entries that name no code.
 */
#include "settings.h"

namespace scrutex::lsp {

std::optional<Settings> settings_from(const json &options) {
  if (!options.is_object()) return std::nullopt;
  const json *section = &options;
  if (auto scrutex = options.find("scrutex"); scrutex != options.end() && scrutex->is_object())
    section = &*scrutex;
  auto ignore = section->find("ignore");
  if (ignore == section->end() || !ignore->is_array()) return std::nullopt;
  Settings settings;
  for (const json &name : *ignore) {
    // Entries that are not strings are kept as their JSON text, so 3 becomes "3".
    std::string text = name.is_string() ? name.get<std::string>() : name.dump();
    if (std::optional<Code> code = name.is_string() ? code_named(text) : std::nullopt)
      settings.ignored.insert(*code);
    else
      settings.unknown_codes.push_back(text);
  }
  return settings;
}

}  // namespace scrutex::lsp
