// The server's settings as clients send them, in initializationOptions or
// workspace/didChangeConfiguration, either at the top or under a "scrutex"
// section: `ignore`, the codes of the warnings not to report, and `fixAll`,
// the codes of the kinds whose mends fix all takes (by default those that
// need no judgement).
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "protocol.h"
#include "scrutex/check.h"
#include "scrutex/fixes.h"

namespace scrutex::lsp {

struct Settings {
  std::set<Code> ignored;
  std::set<Code> fixed_all = default_fix_all_kinds();
  // Names given that are no codes, each after its setting, to tell the user.
  std::vector<std::pair<std::string, std::string>> unknown_codes;
};

// The settings an options object gives, a setting it leaves out at its
// default; nothing when it has neither, so that an object without them
// leaves the settings as they were.
std::optional<Settings> settings_from(const json &options);

}  // namespace scrutex::lsp
