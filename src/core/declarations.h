// What a document declares about how the rest of it is read: environments
// whose body LaTeX takes as it stands (fancyvrb, listings, tcolorbox and
// minted let a document make its own), and short verbs, the characters that
// shortvrb and fancyvrb turn into \verb with themselves as the delimiter
// (except in the arguments of \index and \glossary, which LaTeX reads with
// every special character made ordinary, short verbs included).
// The document may also define commands of its own as bare italic switches
// (\def\X{\it}, \let\X\itshape), which then switch as \it or \em do.
// Commands whose brace argument is no text (code, or words LaTeX never
// typesets) are named by the document's skip directives.
// A declaration holds from where it is read to the end of the check, across
// files; it is run state, so two checks never share one. A \catcode that
// gives a short verb's character another category holds, as in TeX, only to
// the end of the group it stands in (the group stack undoes it).
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace scrutex {

struct RunState;

// What a command of the document's own switches to: italic (\it, \itshape,
// \sl, \slshape) or emphasis (\em), which toggles.
enum class FontSwitch { italic, emphasis };

struct Declarations {
  std::set<std::string, std::less<>> verbatim_environments;
  std::bitset<256> short_verbs;
  std::set<std::string, std::less<>> skipped_commands;  // names without the backslash
  std::string environment_being_defined;  // the \newenvironment whose begin code is skipped
  unsigned char class_short_verb = 0;     // made a short verb by the class at \begin{document}
  bool class_read = false;                // a \documentclass was read as text in this check
  // The commands defined as italic switches, by name without the backslash.
  std::map<std::string, FontSwitch, std::less<>> font_switches;
};

void declare_verbatim_environment(RunState &state, std::string_view name);
// The declared name as it is kept for the rest of the check, or null.
const char *declared_verbatim_environment(const RunState &state, std::string_view name);

void declare_skipped_command(RunState &state, std::string_view name);
bool is_skipped_command(const RunState &state, std::string_view name);

void declare_short_verb(RunState &state, unsigned char c);
void undeclare_short_verb(RunState &state, unsigned char c);
bool is_short_verb(const RunState &state, unsigned char c);
// A \catcode gave c a category, until the group open here closes: any but
// active makes a short verb of c ordinary, active makes it a short verb again.
void assign_category(RunState &state, unsigned char c, bool active);

// A definition of the command named (no backslash) as the switch given, or
// as anything else (null), from here on.
void define_command(RunState &state, std::string_view name, const FontSwitch *to);
// What the command named switches to, or null for none.
const FontSwitch *font_switch(const RunState &state, std::string_view name);

}  // namespace scrutex
