// Declared verbatim environments and short verbs, kept in the run state.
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

void declare_short_verb(RunState &state, unsigned char c) { state.declared.short_verbs.set(c); }

void undeclare_short_verb(RunState &state, unsigned char c) { state.declared.short_verbs.reset(c); }

bool is_short_verb(const RunState &state, unsigned char c) { return state.declared.short_verbs.test(c); }

}  // namespace scrutex
