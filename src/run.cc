// Warning output and the run's position: the file and line every warning
// names, line counting over a token, and the fatal messages that end a run.
#include <algorithm>
#include <cstdlib>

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
