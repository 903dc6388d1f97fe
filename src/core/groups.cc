// The group stack: every brace, \begingroup, environment, source file and
// math group open at the current point, and the closing checks that match a
// closer against the innermost open group and report the pairs that differ.
#include <cstring>
#include <new>

#include "scrutex.h"

// Openers are pushed here with their file and line, and the closing checks compare a closer with
// the last record, which is the innermost open group. A closer found on an empty stack is reported
// as being at top level and changes nothing. A mismatch prints two lines, closer first, then
// opener; whether the group is then popped depends on the check. Descriptions share one buffer, so
// each must be used before the next is made.
std::vector<group_record> gstack;
int gstack_size = 10;

// The description made last by bg_command or eg_command. It grows with the
// text, so a long environment or file name is described whole.
static std::string returnval;

static group_record *top_group() {
  return gstack.empty() ? nullptr : &gstack.back();
}

int top_kind() { return gstack.empty() ? GK_NONE : gstack.back().kind; }

int top_is_italic() { return gstack.empty() ? 0 : gstack.back().is_italic; }

void set_top_italic(int italic) {
  if (!gstack.empty()) gstack.back().is_italic = italic;
}

// The pointer is into the top record, so it holds only until the stack changes.
const char *top_opener() {
  return gstack.empty() ? nullptr : gstack.back().opener.c_str();
}

void push(const char *opener, int kind, int line) {
  make_room(gstack, gstack_size, "stack out of memory");
  group_record record;
  try {
    record.opener = opener;
    // Copied, because file_name changes as files are entered and left while the group stays open.
    record.source_file = file_name;
  } catch (const std::bad_alloc &) {
    fatal("out of memory", EXIT_NO_MEMORY);
  }
  record.kind = kind;
  record.line = line;
  // Read before the push, while the top is still the enclosing group: a brace inside math starts
  // italic, one in upright text starts upright.
  record.is_italic =
      (kind == GK_MATH || kind == GK_DISPLAY_MATH) ? 1 : top_is_italic();
  gstack.push_back(std::move(record));  // within capacity: no allocation
}

void reset_groups() {
  // Swapping with a temporary gives the memory back, which clear() would not.
  std::vector<group_record>().swap(gstack);
  gstack_size = 10;
  std::string().swap(returnval);
}

void pop() {
  if (gstack.empty()) fatal("Stack underflow", EXIT_UNDERFLOW);
  gstack.pop_back();
}

static const char *describe(const char *prefix, const char *text,
                            const char *suffix) {
  try {
    returnval.assign(prefix).append(text).append(suffix);
  } catch (const std::bad_alloc &) {
    fatal("out of memory", EXIT_NO_MEMORY);
  }
  return returnval.c_str();
}

const char *bg_command(const char *text) {
  switch (top_kind()) {
    case GK_ENVIRONMENT: return describe("\\begin{", text, "}");
    case GK_FILE: return describe("beginning of file ", text, "");
    case GK_MATH: return describe("math begin ", text, "");
    case GK_DISPLAY_MATH: return describe("display math begin ", text, "");
    default: return describe("", text, "");
  }
}

const char *eg_command(const char *text, int kind) {
  switch (kind) {
    case GK_ENVIRONMENT: return describe("\\end{", text, "}");
    case GK_FILE: return describe("end of file ", text, "");
    case GK_MATH: return describe("math end ", text, "");
    case GK_DISPLAY_MATH: return describe("display math end ", text, "");
    default: return describe("", text, "");
  }
}

int check_top_level_end(const char *text, int kind) {
  if (!gstack.empty()) return 1;
  std::printf("\"%s\", line %i: \"%s\" found at top level\n", file_name,
              line_count, eg_command(text, kind));
  return 0;
}

// Needs a non-empty stack, since the top record is used without a test.
void print_bad_match(const char *text, int kind) {
  std::printf("\"%s\", line %i: <- unmatched \"%s\"\n", file_name, line_count,
              eg_command(text, kind));
  const group_record *top = top_group();
  std::printf("\"%s\", line %i: -> unmatched \"%s\"\n",
              top->source_file.c_str(), top->line,
              bg_command(top->opener.c_str()));
}

// A mismatched closer leaves the group open: with a brace and then a \begingroup open, a closing
// brace is reported, and a following \endgroup still matches.
void g_checkend(int kind, const char *closer) {
  if (!check_top_level_end(closer, kind)) return;
  if (top_kind() == kind)
    pop();
  else
    print_bad_match(closer, kind);
}

void g_checkend(int kind) { g_checkend(kind, yytext); }

void e_checkend(int kind, const char *name) {
  if (!check_top_level_end(name, kind)) return;
  if (top_kind() != kind || std::strcmp(top_opener(), name) != 0)
    print_bad_match(name, kind);
  // Popped even after a mismatch, so a misspelt \end is reported once and does not upset the
  // enclosing groups.
  pop();
}

void f_checkend(const char *name) {
  if (!check_top_level_end(name, GK_FILE)) return;
  // Groups left open in the file are reported innermost first, each paired with the file's end.
  // With a file, a brace and an environment open, the environment and the brace are reported, then
  // the file is popped silently.
  while (top_kind() != GK_FILE) {
    print_bad_match(name, GK_FILE);
    pop();
    if (gstack.empty()) return;
  }
  pop();
}
