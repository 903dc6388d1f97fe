// The group stack: every brace, \begingroup, environment, source file and
// math group open at the current point, and the closing checks that match a
// closer against the innermost open group and report the pairs that differ.
// Like TeX's save stack, it also undoes, as a group closes, the category
// changes a \catcode made inside it: which characters are ordinary.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "reporter.h"

namespace scrutex {

enum group_kind {
  GK_BRACE = 0,
  GK_BEGINGROUP = 1,
  GK_ENVIRONMENT = 2,
  GK_FILE = 3,
  GK_MATH = 4,
  GK_DISPLAY_MATH = 5,
};

constexpr int GK_NONE = -1;  // the kind of the top group of an empty stack

struct group_record {
  // The text that opened the group. A brace or dollar sign, opened on almost
  // every line of prose, names its group by a fixed text, so no string is
  // copied for it; an environment, file or \begingroup keeps its own text.
  const char *fixed_opener = nullptr;  // null when the opener is own_opener
  std::string own_opener;
  const char *opener() const { return fixed_opener ? fixed_opener : own_opener.c_str(); }
  int kind;
  int line;                 // line on which the group opened
  int is_italic;            // text inside the group is italic (0 or 1)
  bool in_formula;          // the group is part of a formula
  bool in_picture;          // the group is part of picture code
  bool in_alignment;        // the group is part of an \halign or \valign body
  bool file_asked;          // the group runs only if a file \IfFileExists asked for is there
  bool in_typewriter;       // text inside the group is set in typewriter type
  bool in_index;            // the group is the argument of \index or \glossary
  const std::string *source_file = nullptr;  // file in which the group opened, kept by the stack
  std::uint64_t begin, end; // the opener's bytes in that file
  std::bitset<256> ordinary_at_open;  // the characters made ordinary as the group opened
};

class GroupStack {
 public:
  explicit GroupStack(Reporter &report) : report_(report) {}

  // Gives the stack its first room, before the check reads anything.
  void allocate();

  // The scanner reads another file, under the name given, which stays as it
  // is until the next change: the groups opened at a spot of that name are
  // that file's, with no look at the name's bytes.
  void enter_file(const char *name);

  // Opens a group named by a copy of opener.
  void push(const char *opener, int kind, const Spot &at);
  // Opens a group named by a text that outlives the stack, a literal.
  void push_fixed(const char *fixed_opener, int kind, const Spot &at) {
    push_record(kind, at).fixed_opener = fixed_opener;
  }
  void pop() {
    if (depth_ == 0) underflow();
    --depth_;
    if (gstack_[depth_].kind != GK_FILE) ordinary_ = gstack_[depth_].ordinary_at_open;
  }

  // The top group as the rules see it; an empty stack has no kind, is
  // upright, and ignores writes to its italic flag.
  int top_kind() const { return depth_ == 0 ? GK_NONE : gstack_[depth_ - 1].kind; }
  int top_is_italic() const { return depth_ == 0 ? 0 : gstack_[depth_ - 1].is_italic; }
  void set_top_italic(int italic) {
    if (depth_ != 0) gstack_[depth_ - 1].is_italic = italic;
  }
  // The flags that say how the top group is read (in_formula, in_picture,
  // in_alignment, file_asked, in_typewriter, in_index); an empty stack has
  // none of them and ignores writes. A new group inherits them all from the
  // group it opens in, but a file asked for is only asked in its own file.
  using ReadingFlag = bool group_record::*;
  bool top_has(ReadingFlag flag) const { return depth_ != 0 && gstack_[depth_ - 1].*flag; }
  void set_top(ReadingFlag flag, bool value = true) {
    if (depth_ != 0) gstack_[depth_ - 1].*flag = value;
  }
  const char *top_opener() const {
    return depth_ == 0 ? nullptr : gstack_[depth_ - 1].opener();
  }
  bool top_is_math() const { return top_kind() == GK_MATH || top_kind() == GK_DISPLAY_MATH; }

  // The characters a \catcode made ordinary at the current point. The change
  // lasts until the innermost group open at that point closes, or to the end
  // of the check outside every group. A file is no group to TeX, so the end
  // of a file undoes nothing.
  void make_ordinary(unsigned char c) { ordinary_.set(c); }
  void make_active(unsigned char c) { ordinary_.reset(c); }
  bool is_ordinary(unsigned char c) const { return ordinary_.test(c); }

  std::span<const group_record> records() const { return {gstack_.data(), depth_}; }
  int capacity() const { return gstack_size_; }

  // The descriptions of an opener (with a group of its kind on top) and of a
  // closer of the given kind, as the unmatched lines show them.
  const char *bg_command(const char *text);
  const char *eg_command(const char *text, int kind);

  // The closing checks, for a closer standing at the spot given.
  bool check_top_level_end(const char *text, int kind, const Spot &at);
  void print_bad_match(const char *text, int kind, const Spot &at);
  void g_checkend(const char *text, int kind, const Spot &at) {
    if (depth_ != 0 && gstack_[depth_ - 1].kind == kind)
      pop();  // the closer of the innermost group, as on almost every line
    else
      unmatched_closer(text, kind, at);
  }
  void e_checkend(int kind, const char *name, const Spot &at);
  void f_checkend(const char *name, const Spot &at);

 private:
  group_record &push_record(int kind, const Spot &at);
  const std::string *file_named(const char *name);
  [[noreturn]] static void underflow();
  void unmatched_closer(const char *text, int kind, const Spot &at);
  void inherit(group_record &record) const;
  const char *describe(const char *prefix, const char *text, const char *suffix);

  Reporter &report_;
  // The records of the open groups are the first depth_ of gstack_; those
  // after them were popped and are kept, so that a push reuses their room
  // instead of making strings anew.
  std::vector<group_record> gstack_;
  std::size_t depth_ = 0;
  std::bitset<256> ordinary_;
  // The name of every file a group opened in, once, for the whole check.
  std::unordered_set<std::string> file_names_;
  const char *entered_ = nullptr;  // the name the file being read was entered by
  const std::string *entered_name_ = nullptr;
  int gstack_size_ = 10;  // capacity in records: 10, doubled when full
  // The description made last, of as much of the text as a warning shows.
  std::string returnval_;
  std::string closer_text_;  // the closer's description, kept while the opener's is made
};

}  // namespace scrutex
