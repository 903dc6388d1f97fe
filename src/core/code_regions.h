// Where the text being read is code rather than prose. A formula is math, a
// math environment, and every group opened inside one, but for the argument
// of a text command (\text, \textbf, \emph, \mbox, ...), which is text again
// until a formula opens in it. Picture code is a tikzpicture or pgfpicture
// environment, or the brace group after \tikz, with every group inside it.
// TeX sets no blanks in either, so the spacing checks are quiet there; in
// picture code the checks of dots are quiet as well, since {1,...,5} is a
// pgffor list. Typewriter text (the argument of \texttt, and a group from a
// \tt or \ttfamily on) shows code too: its periods are what the code says, so
// the checks of dots are quiet there. The argument of \index or \glossary is
// index syntax (a sort key, a level after !), not text: the spacing checks and
// the checks of dots are quiet in it. The regions are flags of the group records: a check stays
// reentrant and a region ends with the group that opened it.
#pragma once

#include <cstdint>
#include <string_view>

#include "group_stack.h"

namespace scrutex {

struct RunState;

bool in_formula(const RunState &state);
bool in_picture_code(const RunState &state);
// A formula or picture code.
bool in_code(const RunState &state);
// Where periods are no prose: typewriter text, an index entry.
bool periods_are_code(const RunState &state);
// Where an omission's dots are no prose: those two and picture code.
bool omissions_are_code(const RunState &state);
// Where blanks are no prose: a formula, picture code, an index entry.
bool spacing_is_code(const RunState &state);

// Marks the environment just pushed as a formula or picture code by its name.
void mark_environment(GroupStack &groups, std::string_view name);

// What a command makes of the brace group right after it: text, typewriter
// text, picture code, an index entry, the body of a TeX alignment (\halign,
// \valign), whose \cr and \crcr end its rows, or the branch \IfFileExists
// takes when its file is there.
enum class BraceRole { plain, text, typewriter, picture, index, alignment, file_asked };

// The brace a command has found after itself, not yet read: its offset in the
// file being read and the role of the group it opens.
struct ExpectedBrace {
  std::uint64_t at = 0;
  BraceRole role = BraceRole::plain;
};

// A command has seen its brace at the offset given; the brace is read next.
void expect_brace(RunState &state, std::uint64_t at, BraceRole role);
// The role of the brace at the offset given, which is being read now; the
// expectation is used up either way.
BraceRole take_brace_role(RunState &state, std::uint64_t at);
// Gives the group just pushed for a brace the role its command gave it.
void mark_brace(GroupStack &groups, BraceRole role);

}  // namespace scrutex
