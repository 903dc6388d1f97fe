// Mechanical mends for warnings: where the catalogue's fix for a warning
// needs no judgement (insert `\ `, turn a quote round, drop a needless `\/`),
// the edits to the warning's file that make it, for a front-end to offer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scrutex/check.h"

namespace scrutex {

// Replaces the bytes [begin, end) of a file with replacement; begin == end
// inserts.
struct Edit {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::string replacement;
};

// A mend and what to call it ("Insert `\ ` after \"e.g.\""). The edits do not
// overlap and are in the order of the file.
struct Fix {
  std::string title;
  std::vector<Edit> edits;
};

// The mend of warning, given the bytes of the file it names as the check
// read them; nothing when its kind has no mechanical mend or the text at its
// range is not what the warning says (a file changed since).
std::optional<Fix> quick_fix(const Warning &warning, std::string_view file_text);

}  // namespace scrutex
