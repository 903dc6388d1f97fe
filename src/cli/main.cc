// The command line: `scrutex filename[.tex]` checks one document from the
// current folder and prints each warning as it is found, then ends with the
// status of the check; without an argument, or with `--help`, `-h` or
// `--version` alone, it tells about itself (with `--help`, of its options
// too). With options it checks each document named in turn, from its own
// folder, in the format asked for.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <vector>

#include "arguments.h"
#include "documents.h"
#include "output.h"
#include "scrutex/check.h"

namespace {

namespace cli = scrutex::cli;

constexpr char PROGRAM_NAME[] = "Scrutex";

constexpr int EXIT_SCANNER = 1;  // also: standard output cannot be written
constexpr int EXIT_CANNOT_OPEN = 2;  // also: an option given wrong
constexpr int EXIT_NO_MEMORY = 3;
constexpr int EXIT_UNDERFLOW = 4;

void print_usage() {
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

// Asked for with --help, after the usage text, which stays as it always was
// for a run without arguments.
void print_options() {
  std::fputs("Options:\n"
             "\tscrutex [--format=FORMAT] [--stdin-filename=PATH] [--] document...\n\n"
             "\tchecks each document in turn, from its own folder; without an\n"
             "\toption only the first argument is checked.\n\n"
             "\t--format=plain\t\"FILE\", line N: message (the default)\n"
             "\t--format=gcc\tFILE:LINE:COLUMN: warning: message [code]\n"
             "\t--format=json\tone JSON object a line for each warning\n"
             "\t--format=sarif\tone SARIF 2.1.0 log, for code scanning\n"
             "\t-\t\tthe document read from standard input\n"
             "\t--stdin-filename=PATH\n"
             "\t\t\tnames it; its included files are found from its folder\n"
             "\t--\t\tends the options\n\n"
             "\tThe manual page scrutex(1) tells more.\n\n",
             stdout);
}

// Every file being read keeps its stream open while the files it includes
// are read, so an include chain needs one descriptor per level: the soft
// limit is raised as far as the hard limit allows, lest a file that exists be
// reported as one that cannot be opened.
void raise_open_file_limit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

[[noreturn]] void fatal(const std::string &message, int status) {
  std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, message.c_str());
  std::exit(status);
}

// Warnings that never reach their reader (a full disk, a closed pipe) must
// not pass for a clean document: a script would take the empty output for
// one.
int finish_output(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    fatal("cannot write standard output", EXIT_SCANNER);
  return status;
}

int exit_status(scrutex::Status status) {
  switch (status) {
    case scrutex::Status::ok: return 0;
    case scrutex::Status::cannot_open: return EXIT_CANNOT_OPEN;
    case scrutex::Status::no_memory: return EXIT_NO_MEMORY;
    case scrutex::Status::stack_underflow: return EXIT_UNDERFLOW;
    case scrutex::Status::scanner_failure: break;
  }
  return EXIT_SCANNER;
}

// `scrutex --help` (or `-h`) and `scrutex --version` as the only argument,
// unless a document has that name: a file named so is checked, as it always
// was.
bool is_document(const char *name) {
  scrutex::DiskSource files;
  return files.open(name).input != nullptr;
}

bool answers_option(int argc, char **argv) {
  if (argc != 2) return false;
  std::string_view option = argv[1];
  bool help = option == "--help" || option == "-h";
  if ((!help && option != "--version") || is_document(argv[1])) return false;
  if (help) {
    print_usage();
    print_options();
  } else
    std::printf("scrutex %s\n", SCRUTEX_VERSION);
  return true;
}

cli::Document document_named(const std::string &name, const cli::Arguments &arguments) {
  if (name == "-") return cli::standard_input(arguments.stdin_filename);
  return arguments.with_options ? cli::document_in_its_folder(name) : cli::document_as_given(name);
}

// A document that cannot be opened leaves the others to be checked; any
// other failure ends the run, after what was found until then.
int check_each(const cli::Arguments &arguments, cli::Output &output) {
  int status = 0;
  for (const std::string &name : arguments.documents) {
    scrutex::Result result = cli::check_document(document_named(name, arguments), output);
    output.document_done();
    if (result.status == scrutex::Status::cannot_open) {
      std::fprintf(stderr, "%s: Could not open : %s\n", PROGRAM_NAME, name.c_str());
      status = EXIT_CANNOT_OPEN;
    } else if (result.status != scrutex::Status::ok) {
      fatal(result.message, exit_status(result.status));
    }
  }
  return status;
}

int run(int argc, char **argv) {
  if (answers_option(argc, argv)) return finish_output(0);
  cli::Parsed parsed = cli::parse_arguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.arguments) fatal(parsed.error, EXIT_CANNOT_OPEN);
  if (parsed.arguments->documents.empty()) {
    print_usage();
    return finish_output(0);
  }
  raise_open_file_limit();
  std::unique_ptr<cli::Output> output = cli::output_in(parsed.arguments->format);
  int status = check_each(*parsed.arguments, *output);
  output->finish();
  return finish_output(status);
}

}  // namespace

// Memory may run out anywhere, from reading the arguments to writing the
// last format's log.
int main(int argc, char **argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc &) {
    fatal("out of memory", EXIT_NO_MEMORY);
  }
}
