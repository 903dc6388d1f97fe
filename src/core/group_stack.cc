// The group stack and its closing checks. A closer that does not match is
// reported as a pair: the closer where it stands, the opener where it opened.
#include "group_stack.h"

#include <cstring>

#include "failure.h"

namespace scrutex {

void GroupStack::allocate() { take_first_room(gstack_, gstack_size_); }

// A new group is italic, a formula, picture code, typewriter text, an index
// entry, an alignment body or asked for a file as the group it opens in is;
// on an empty stack it is none of these. A file asked for is asked for its own file's \input only.
void GroupStack::inherit(group_record &record) const {
  if (depth_ == 0) {
    record.is_italic = 0;
    record.in_formula = record.in_picture = record.in_alignment = record.file_asked = false;
    record.in_typewriter = record.in_index = false;
    return;
  }
  const group_record &outer = gstack_[depth_ - 1];
  record.is_italic = outer.is_italic;
  record.in_formula = outer.in_formula;
  record.in_picture = outer.in_picture;
  record.in_alignment = outer.in_alignment;
  record.file_asked = outer.file_asked;
  record.in_typewriter = outer.in_typewriter;
  record.in_index = outer.in_index;
}

const std::string *GroupStack::file_named(const char *name) {
  return &*file_names_.insert(name).first;
}

void GroupStack::enter_file(const char *name) {
  entered_ = name;
  entered_name_ = file_named(name);
}

group_record &GroupStack::push_record(int kind, const Spot &at) {
  if (depth_ == gstack_.size()) {
    make_room(gstack_, gstack_size_, "stack out of memory");
    gstack_.emplace_back();  // within capacity: no allocation
  }
  group_record &record = gstack_[depth_];
  inherit(record);
  if (kind == GK_MATH || kind == GK_DISPLAY_MATH) {
    record.is_italic = 1;
    record.in_formula = true;
  }
  if (kind == GK_FILE) record.file_asked = false;
  record.source_file = at.file == entered_ ? entered_name_ : file_named(at.file);
  record.kind = kind;
  record.line = at.line;
  record.begin = at.begin;
  record.end = at.end;
  record.ordinary_at_open = ordinary_;
  ++depth_;
  return record;
}

void GroupStack::push(const char *opener, int kind, const Spot &at) {
  group_record &record = push_record(kind, at);
  record.fixed_opener = nullptr;
  record.own_opener.assign(opener);
}

void GroupStack::underflow() { fail("Stack underflow", Status::stack_underflow); }

// A description is a context: of a long text no more than the part a
// warning shows is needed (and a byte more, to tell that it goes on), so
// that describing one opener for many closers costs no more than its part.
const char *GroupStack::describe(const char *prefix, const char *text,
                                 const char *suffix) {
  returnval_.assign(prefix).append(text, strnlen(text, context_shown + 1)).append(suffix);
  return returnval_.c_str();
}

const char *GroupStack::bg_command(const char *text) {
  switch (top_kind()) {
    case GK_ENVIRONMENT: return describe("\\begin{", text, "}");
    case GK_FILE: return describe("beginning of file ", text, "");
    case GK_MATH: return describe("math begin ", text, "");
    case GK_DISPLAY_MATH: return describe("display math begin ", text, "");
    default: return describe("", text, "");
  }
}

const char *GroupStack::eg_command(const char *text, int kind) {
  switch (kind) {
    case GK_ENVIRONMENT: return describe("\\end{", text, "}");
    case GK_FILE: return describe("end of file ", text, "");
    case GK_MATH: return describe("math end ", text, "");
    case GK_DISPLAY_MATH: return describe("display math end ", text, "");
    default: return describe("", text, "");
  }
}

bool GroupStack::check_top_level_end(const char *text, int kind, const Spot &at) {
  if (depth_ != 0) return true;
  report_.warn(Code::closer_at_top_level, at, eg_command(text, kind));
  return false;
}

void GroupStack::print_bad_match(const char *text, int kind, const Spot &at) {
  closer_text_ = eg_command(text, kind);
  const group_record &top = gstack_[depth_ - 1];
  Spot opener{top.source_file->c_str(), top.line, top.begin, top.end};
  report_.unmatched(at, closer_text_.c_str(), opener, bg_command(top.opener()));
}

// A closer at top level, or of another kind than the innermost group.
void GroupStack::unmatched_closer(const char *text, int kind, const Spot &at) {
  if (!check_top_level_end(text, kind, at)) return;
  print_bad_match(text, kind, at);
}

void GroupStack::e_checkend(int kind, const char *name, const Spot &at) {
  if (!check_top_level_end(name, kind, at)) return;
  const char *opener = top_opener();  // a dollar sign's is the closer's own literal
  if (top_kind() != kind || (opener != name && std::strcmp(opener, name) != 0))
    print_bad_match(name, kind, at);
  pop();
}

void GroupStack::f_checkend(const char *name, const Spot &at) {
  if (!check_top_level_end(name, GK_FILE, at)) return;
  while (top_kind() != GK_FILE) {
    print_bad_match(name, GK_FILE, at);
    pop();
    if (depth_ == 0) return;
  }
  pop();
}

}  // namespace scrutex
