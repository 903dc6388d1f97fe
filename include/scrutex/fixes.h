// Mechanical mends for warnings: where the catalogue's fix for a warning
// needs no judgement (insert `\ `, turn a quote round, drop a needless `\/`),
// the edits to the warning's file that make it, for a front-end to offer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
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

// Whether fix all takes the mends of the kind unless told otherwise: only of
// the kinds whose warnings are almost always right, so that mending all of
// them at once never changes what a document says (a space after a brace
// may be a cleveref format's, a mark in a formula a factorial). The
// catalogue says why for each kind.
bool fix_all_takes(Code code);
std::set<Code> default_fix_all_kinds();

// The warnings of the file being fixed when the document is checked again
// with the file's text replaced by text, as the caller shows them (the same
// kinds left out, the same repeats folded) and with ranges in text.
using CheckAgain = std::function<std::vector<Warning>(std::string_view text)>;

// The mends of many warnings of one file as one fix, for "fix all": the
// quick_fix of each warning of the kinds given (by default those that fix
// all takes), in the order given, but for a mend whose edits overlap or
// touch those of one already taken (which would change the text the other
// is about) and for a mend after which the file, checked again, has a
// warning it did not have (`...` made of ` ...`) or loses one that was not
// mended. A mend whose edits are exactly those of one taken mends its
// warning too (a file included twice, one `\/` two warnings name). Its title
// says how many warnings it mends; mended holds their indices in warnings.
struct FixAll {
  Fix fix;
  std::vector<std::size_t> mended;
};
FixAll fix_all(const std::vector<Warning> &warnings, std::string_view file_text,
               const CheckAgain &check_again,
               const std::set<Code> &kinds = default_fix_all_kinds());

}  // namespace scrutex
