// The server's settings as clients send them, in initializationOptions or
// workspace/didChangeConfiguration: `ignore`, the codes of the warnings not
// to report, either at the top or under a "scrutex" section.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "protocol.h"
#include "scrutex/check.h"

namespace scrutex::lsp {

struct Settings {
  std::set<Code> ignored;
  std::vector<std::string> unknown_codes;  // named but not codes, to tell the user
};

// The settings an options object gives; nothing when it has none, so that
// an object without them leaves the settings as they were.
std::optional<Settings> settings_from(const json &options);

}  // namespace scrutex::lsp
