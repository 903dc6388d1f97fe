// The command line and the run: open the document, scan it and everything it
// includes once, then report the groups still open at its end.
#include <cstring>
#include <new>

#include "scrutex.h"

static void print_usage() {
  std::printf("\n* %s *\n\n", PROGRAM_NAME);
  std::printf("\t...a consistency checker for LaTeX documents.\n\n");
  std::printf("Usage:\n\tscrutex filename[.tex] <return>\n\n\n");
  std::printf("\tFrom within Emacs:\n\n");
  std::printf("\tM-x compile RET scrutex filename[.tex] RET\n\n");
  std::printf("\tUse C-x ` to step through the messages.\n\n");
  std::printf("\n\tThe found context is displayed in \"double quotes\"\n\n");
  std::printf("Remark:\n\tAll messages are only warnings!\n\n");
  std::printf("\tYour document may be right even though %s says ", PROGRAM_NAME);
  std::printf("something else.\n\n");
}

// Warnings that never reach their reader (a full disk, a closed pipe) must
// not pass for a clean document: a script would take the empty output for
// one.
static int finish_output(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    fatal("cannot write standard output", EXIT_SCANNER);
  return status;
}

int main(int argc, char **argv) {
  allocate_stacks();
  if (argc < 2) {
    print_usage();
    return finish_output(0);
  }

  // Room for the argument, ".tex" and the NUL, so the extension is appended
  // in place; the buffer is the document's file_name for the whole run.
  size_t length = std::strlen(argv[1]);
  char *name = new (std::nothrow) char[length + 5];
  if (name == nullptr) fatal("out of memory", EXIT_NO_MEMORY);
  std::memcpy(name, argv[1], length + 1);

  FILE *document = open_document(name);
  if (document == nullptr) {
    std::fprintf(stderr, "%s: Could not open : %s\n", PROGRAM_NAME, argv[1]);
    delete[] name;
    return EXIT_CANNOT_OPEN;
  }
  scan_document(document, name);
  return finish_output(0);
}
