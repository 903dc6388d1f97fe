// libFuzzer target: runs the checker in this process on each input, the way
// main runs it on a document, and returns every global to its start after the
// run. Built twice: FUZZ_FILES 0 takes the input as the document; FUZZ_FILES 1
// splits it at form feeds into the document and the files it may include.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "scrutex.h"

namespace {

// The files of one input, in the order of the pieces; the first is the
// document. Their names are what an \input in the fuzz data can reach: plain,
// with the extension left off, with a blank and with a Latin-1 letter.
constexpr const char *FILE_NAMES[] = {"doc.tex", "a.tex", "b", "c d.tex",
                                      "\xe5.tex"};
constexpr char SEPARATOR = '\f';

bool in_run = false;
std::string scratch;

int lowest_free_descriptor() {
  int descriptor = dup(0);
  close(descriptor);
  return descriptor;
}

void write_file(const char *name, const uint8_t *data, size_t size) {
  FILE *file = std::fopen(name, "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size ||
      std::fclose(file) != 0) {
    std::perror(name);
    std::abort();
  }
}

void remove_scratch() {
  for (const char *name : FILE_NAMES) unlink(name);
  rmdir(scratch.c_str());
}

void run_checker() {
  int free_descriptor = lowest_free_descriptor();
  allocate_stacks();
  char name[sizeof "doc.tex" + 4] = "doc.tex";
  FILE *document = open_document(name);
  if (document == nullptr) std::abort();
  in_run = true;
  scan_document(document, name);
  in_run = false;
  reset_run();
  // Every stream the run opened must be closed again by now.
  if (lowest_free_descriptor() != free_descriptor) {
    std::fprintf(stderr, "a file descriptor was left open\n");
    std::abort();
  }
}

}  // namespace

// While the checker runs it may open only the files written for the input:
// an \input of /dev/zero or of standard input would read forever.
extern "C" FILE *__real_fopen(const char *name, const char *mode);
extern "C" FILE *__wrap_fopen(const char *name, const char *mode) {
  if (in_run && std::strchr(name, '/') != nullptr) {
    errno = ENOENT;
    return nullptr;
  }
  return __real_fopen(name, mode);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  char directory[] = "/tmp/scrutex-fuzz-XXXXXX";
  if (mkdtemp(directory) == nullptr || chdir(directory) != 0) {
    std::perror("scratch directory");
    std::abort();
  }
  scratch = directory;
  std::atexit(remove_scratch);
  // The warnings themselves are of no interest here; writing them costs.
  int null_output = open("/dev/null", O_WRONLY);
  if (null_output < 0 || dup2(null_output, STDOUT_FILENO) < 0) std::abort();
  close(null_output);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!FUZZ_FILES) {
    write_file(FILE_NAMES[0], data, size);
  } else {
    const uint8_t *end = data + size;
    for (const char *name : FILE_NAMES) {
      if (data == nullptr) {
        unlink(name);  // a name with no piece cannot be opened
        continue;
      }
      const uint8_t *stop =
          static_cast<const uint8_t *>(std::memchr(data, SEPARATOR, end - data));
      write_file(name, data, (stop ? stop : end) - data);
      data = stop ? stop + 1 : nullptr;
    }
  }
  run_checker();
  return 0;
}
