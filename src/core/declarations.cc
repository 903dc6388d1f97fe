// Declared verbatim environments, short verbs and skipped commands, kept in
// the run state.
#include "declarations.h"

#include "run_state.h"

namespace scrutex {

void declare_verbatim_environment(RunState &state, std::string_view name) {
  if (!name.empty()) state.declared.verbatim_environments.emplace(name);
}

const char *declared_verbatim_environment(const RunState &state, std::string_view name) {
  auto found = state.declared.verbatim_environments.find(name);
  return found == state.declared.verbatim_environments.end() ? nullptr : found->c_str();
}

void declare_skipped_command(RunState &state, std::string_view name) {
  state.declared.skipped_commands.emplace(name);
}

bool is_skipped_command(const RunState &state, std::string_view name) {
  return state.declared.skipped_commands.find(name) != state.declared.skipped_commands.end();
}

// A letter as a short verb would break every control word that holds it,
// white space or a period would leave no sentence to check, and a backslash,
// a brace, a dollar sign or a percent sign would leave no structure: TeX
// documents make short verbs of other characters (| " ! + =), and a
// declaration of one of these is not followed.
static bool can_be_short_verb(unsigned char c) {
  static constexpr std::string_view never = " \t\r\n.\\{}$%\xc5\xc6\xd8\xe5\xe6\xf8";
  bool ascii_letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return !ascii_letter && never.find(static_cast<char>(c)) == std::string_view::npos;
}

// Declaring a short verb makes its character active again, also where a
// \catcode had made it ordinary.
void declare_short_verb(RunState &state, unsigned char c) {
  if (!can_be_short_verb(c)) return;
  state.declared.short_verbs.set(c);
  state.groups.make_active(c);
}

void undeclare_short_verb(RunState &state, unsigned char c) { state.declared.short_verbs.reset(c); }

bool is_short_verb(const RunState &state, unsigned char c) {
  return state.declared.short_verbs.test(c) && !state.groups.is_ordinary(c);
}

void assign_category(RunState &state, unsigned char c, bool active) {
  if (active)
    state.groups.make_active(c);
  else if (is_short_verb(state, c))
    state.groups.make_ordinary(c);
}

void define_command(RunState &state, std::string_view name, const FontSwitch *to) {
  auto &switches = state.declared.font_switches;
  if (to != nullptr)
    switches.insert_or_assign(std::string(name), *to);
  else if (auto defined = switches.find(name); defined != switches.end())
    switches.erase(defined);
}

const FontSwitch *font_switch(const RunState &state, std::string_view name) {
  const auto &switches = state.declared.font_switches;
  if (switches.empty()) return nullptr;
  auto defined = switches.find(name);
  return defined == switches.end() ? nullptr : &defined->second;
}

}  // namespace scrutex

