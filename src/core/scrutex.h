// State shared by the checker's modules: the position being scanned, the
// group stack, the include stack and the scanner's own globals. Everything is
// global and single-threaded, because the flex scanner that drives the run is.
#pragma once

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <sys/types.h>
#include <vector>

// ---- Run control and warning output (run.cc, main.cc) ---------------------

// The name in the usage text and in every message on standard error.
inline constexpr char PROGRAM_NAME[] = "Scrutex";

extern int line_count;          // line of file_name the scanner stands on
extern const char *file_name;   // name of the file being scanned, as opened

// A warning line: "FILE", line N: message. The message is a literal, so its
// conversions are checked at compile time; the context is always an argument.
#define WARN(message, ...)                                                    \
  std::printf("\"%s\", line %d: " message "\n", file_name,                    \
              line_count __VA_OPT__(, ) __VA_ARGS__)

// Adds the line ends of the current token (yytext, yyleng) to line_count.
void linecount();

// Prints "Scrutex: <message>" on standard error and ends the run.
[[noreturn]] void fatal(const char *message, int status);

// Gives the group stack and the include stack their room for 10 records.
void allocate_stacks();

// Scans the opened document, named name, and everything it includes, then
// reports the groups still open at its end.
void scan_document(FILE *document, const char *name);

// Returns every global, the scanner and both stacks to their values before
// the first run, closing the files still being read, so that the checker can
// run again in the same process (the fuzz target does).
void reset_run();
void reset_groups();
void reset_includes();
void reset_scanner();

constexpr int EXIT_NO_MEMORY = 3;
constexpr int EXIT_UNDERFLOW = 4;
constexpr int EXIT_SCANNER = 1;      // also: standard output cannot be written
constexpr int EXIT_CANNOT_OPEN = 2;

// Both stacks start with room for 10 records and double it whenever a push
// finds them full; a failed growth ends the run with its own message.
template <typename Record>
void make_room(std::vector<Record> &stack, int &capacity, const char *failure) {
  if (static_cast<int>(stack.size()) < capacity) return;
  try {
    stack.reserve(static_cast<size_t>(capacity) * 2);
  } catch (const std::bad_alloc &) {
    fatal(failure, EXIT_NO_MEMORY);
  }
  capacity *= 2;
}

// ---- Group stack and closing checks (groups.cc) ----------------------------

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
  std::string opener;       // the text that opened the group
  int kind;
  int line;                 // line on which the group opened
  int is_italic;            // text inside the group is italic (0 or 1)
  std::string source_file;  // file in which the group opened
};

extern std::vector<group_record> gstack;
extern int gstack_size;  // capacity in records: 10, doubled when full

void push(const char *opener, int kind, int line);
void pop();

// The top group as other modules see it; an empty stack has no kind, is
// upright, and ignores writes to its italic flag.
int top_kind();
int top_is_italic();
void set_top_italic(int italic);
const char *top_opener();

const char *bg_command(const char *text);
const char *eg_command(const char *text, int kind);
int check_top_level_end(const char *text, int kind);
void print_bad_match(const char *text, int kind);
void g_checkend(int kind);
// The same for a closer that is only part of the current token.
void g_checkend(int kind, const char *closer);
void e_checkend(int kind, const char *name);
void f_checkend(const char *name);

// ---- Included files (includes.cc) ------------------------------------------

typedef struct yy_buffer_state *YY_BUFFER_STATE;

struct file_identity {
  dev_t device;
  ino_t inode;
};

struct include_record {
  YY_BUFFER_STATE saved_buffer;       // the including file, just after the name
  const char *saved_file_name;        // the including file's name, not owned
  int saved_line;
  file_identity saved_identity;       // the including file, to spot cycles
  std::unique_ptr<char[]> file_name;  // the included file's own name buffer
};

extern std::vector<include_record> istack;
extern int istack_size;  // capacity in records: 10, doubled when full

// Opens the document by its name, else with ".tex" appended in place (the
// buffer has room for it), and records it as the outermost file being read.
// A directory counts as a failed open. Returns nullptr when neither name is a
// readable file.
FILE *open_document(char *name);

void input_file(const char *name);

// The end-of-file action: false at the end of the document, otherwise the
// including file has been resumed.
bool resume_including_file();

// ---- Scanner (scanner/scanner.l) -------------------------------------------

extern FILE *yyin;
extern char *yytext;
extern int yyleng;
int yylex();
YY_BUFFER_STATE yy_create_buffer(FILE *file, int size);
void yy_switch_to_buffer(YY_BUFFER_STATE buffer);
void yy_delete_buffer(YY_BUFFER_STATE buffer);
YY_BUFFER_STATE current_scanner_buffer();

constexpr int SCANNER_BUFFER_SIZE = 16384;

extern int def_count;           // brace depth inside a skipped definition
extern unsigned char verb_char; // delimiter of the \verb being skipped

// Consumes the byte after the current token, counting it if it is a line end.
void consume_byte();

// Sends the scanner back to ordinary text.
void begin_initial();
