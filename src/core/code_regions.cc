// Formulas and picture code as flags of the group records.
#include "code_regions.h"

#include <initializer_list>

#include "run_state.h"

namespace scrutex {
namespace {

// Names are compared by their length first: most environments differ there.
bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view listed : names)
    if (name == listed) return true;
  return false;
}

// The environments of the standard classes and of amsmath whose body is a
// formula. Those that only stand inside one (split, aligned, cases, array,
// pmatrix) need no list: a group opened in a formula is part of it.
bool is_math_environment(std::string_view name) {
  return is_one_of(name, {"equation", "equation*", "align", "align*", "alignat",
                          "alignat*", "flalign", "flalign*", "gather", "gather*",
                          "multline", "multline*", "eqnarray", "eqnarray*",
                          "displaymath", "math"});
}

bool is_picture_environment(std::string_view name) {
  return is_one_of(name, {"tikzpicture", "pgfpicture"});
}

}  // namespace

bool in_formula(const RunState &state) { return state.groups.top_has(&group_record::in_formula); }

bool in_picture_code(const RunState &state) { return state.groups.top_has(&group_record::in_picture); }

bool in_code(const RunState &state) { return in_formula(state) || in_picture_code(state); }

bool periods_are_code(const RunState &state) {
  return state.groups.top_has(&group_record::in_typewriter) || state.groups.top_has(&group_record::in_index);
}

bool omissions_are_code(const RunState &state) {
  return in_picture_code(state) || periods_are_code(state);
}

bool spacing_is_code(const RunState &state) { return in_code(state) || state.groups.top_has(&group_record::in_index); }

void mark_environment(GroupStack &groups, std::string_view name) {
  if (is_math_environment(name)) groups.set_top(&group_record::in_formula);
  if (is_picture_environment(name)) groups.set_top(&group_record::in_picture);
}

void expect_brace(RunState &state, std::uint64_t at, BraceRole role) {
  state.expected_brace = ExpectedBrace{at, role};
}

BraceRole take_brace_role(RunState &state, std::uint64_t at) {
  ExpectedBrace expected = state.expected_brace;
  state.expected_brace = ExpectedBrace{};
  return expected.at == at ? expected.role : BraceRole::plain;
}

void mark_brace(GroupStack &groups, BraceRole role) {
  switch (role) {
    case BraceRole::text: groups.set_top(&group_record::in_formula, false); break;
    case BraceRole::typewriter:
      groups.set_top(&group_record::in_formula, false);
      groups.set_top(&group_record::in_typewriter);
      break;
    case BraceRole::index: groups.set_top(&group_record::in_index); break;
    case BraceRole::picture: groups.set_top(&group_record::in_picture); break;
    case BraceRole::alignment: groups.set_top(&group_record::in_alignment); break;
    case BraceRole::file_asked: groups.set_top(&group_record::file_asked); break;
    case BraceRole::plain: break;
  }
}

}  // namespace scrutex
