// Warning output and the run's position: the file and line every warning
// names, line counting over a token, and the fatal messages that end a run.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "scrutex.h"

int line_count = 1;
const char *file_name = nullptr;

void linecount() {
  line_count += static_cast<int>(std::count(yytext, yytext + yyleng, '\n'));
}

void fatal(const char *message, int status) {
  std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, message);
  std::exit(status);
}

void allocate_stacks() {
  try {
    gstack.reserve(gstack_size);
    istack.reserve(istack_size);
  } catch (const std::bad_alloc &) {
    fatal("not enough memory for stacks", EXIT_NO_MEMORY);
  }
}

// The document's file group is pushed under the name it was opened by, and
// closed once the scanner has read it and every file it includes.
void scan_document(FILE *document, const char *name) {
  file_name = name;
  yyin = document;
  push(file_name, GK_FILE, 1);
  yylex();
  f_checkend(file_name);
}

void reset_run() {
  reset_includes();
  reset_scanner();
  reset_groups();
  line_count = 1;
  file_name = nullptr;
}
