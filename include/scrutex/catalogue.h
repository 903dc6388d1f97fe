// The catalogue of messages (docs/warnings.md) built into the library, so
// that a front-end can tell its user what a warning means and what to do
// about it without the documentation at hand.
#pragma once

#include <string>
#include <string_view>

#include "scrutex/check.h"

namespace scrutex {

// The catalogue's section on the message of code, in Markdown as the
// catalogue has it: its heading, the line naming its code, what it means, an
// example and the fix. The two lines of an unmatched pair share a section.
std::string_view explanation(Code code);

// The heading of that section as plain text, the message with its parts
// named in capitals: `missing `\ ' after "WORD."`.
std::string summary(Code code);

}  // namespace scrutex
