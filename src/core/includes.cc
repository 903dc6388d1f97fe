// Included files: \input and \include read another file in place, with its
// own line numbers and file group, and reading resumes in the including file
// right after the name when the included file ends.
#include <cstring>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>

#include "scrutex.h"

std::vector<include_record> istack;
int istack_size = 10;

// The file being read now, so that a file including itself is caught.
static file_identity current_identity;

static bool is_readable_file(FILE *stream, file_identity *identity) {
  struct stat status;
  if (fstat(fileno(stream), &status) != 0 || S_ISDIR(status.st_mode))
    return false;
  *identity = {status.st_dev, status.st_ino};
  return true;
}

static FILE *open_if_file(const char *name, file_identity *identity) {
  FILE *stream = std::fopen(name, "r");
  if (stream != nullptr && !is_readable_file(stream, identity)) {
    std::fclose(stream);
    stream = nullptr;
  }
  return stream;
}

static FILE *open_source_file(char *name, file_identity *identity) {
  FILE *stream = open_if_file(name, identity);
  if (stream == nullptr) {
    std::strcat(name, ".tex");
    stream = open_if_file(name, identity);
  }
  return stream;
}

// Every file being read keeps its stream open while the files it includes
// are read, so an include chain needs one descriptor per level: the soft
// limit is raised as far as the hard limit allows, lest a file that exists be
// reported as one that cannot be opened.
static void raise_open_file_limit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

FILE *open_document(char *name) {
  raise_open_file_limit();
  return open_source_file(name, &current_identity);
}

static bool same_file(const file_identity &a, const file_identity &b) {
  return a.device == b.device && a.inode == b.inode;
}

// True when the file is the document or one of the files being read now.
static bool is_being_read(const file_identity &identity) {
  if (same_file(identity, current_identity)) return true;
  for (const include_record &record : istack)
    if (same_file(identity, record.saved_identity)) return true;
  return false;
}

void input_file(const char *name) {
  size_t length = std::strlen(name);
  std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 5]);
  if (copy == nullptr) fatal("out of memory", EXIT_NO_MEMORY);
  std::memcpy(copy.get(), name, length + 1);
  make_room(istack, istack_size, "\\input stack out of memory");

  file_identity identity;
  FILE *stream = open_source_file(copy.get(), &identity);
  if (stream == nullptr) {
    WARN("Could not open \"%s\"", name);
    consume_byte();
    return;
  }
  if (is_being_read(identity)) {
    std::fclose(stream);
    WARN("Recursive \\input of \"%s\" omitted.", name);
    consume_byte();
    return;
  }

  istack.push_back({current_scanner_buffer(), file_name, line_count,
                    current_identity, std::move(copy)});
  include_record &record = istack.back();
  current_identity = identity;
  yyin = stream;
  yy_switch_to_buffer(yy_create_buffer(stream, SCANNER_BUFFER_SIZE));
  file_name = record.file_name.get();
  push(file_name, GK_FILE, 1);
  line_count = 1;
}

// Goes back to a suspended file's buffer and releases the finished one.
static void switch_back_to(YY_BUFFER_STATE saved_buffer) {
  YY_BUFFER_STATE finished = current_scanner_buffer();
  yy_switch_to_buffer(saved_buffer);
  yy_delete_buffer(finished);
}

bool resume_including_file() {
  if (istack.empty()) return false;
  include_record record = std::move(istack.back());
  istack.pop_back();
  std::fclose(yyin);
  f_checkend(file_name);
  switch_back_to(record.saved_buffer);
  line_count = record.saved_line;
  file_name = record.saved_file_name;
  current_identity = record.saved_identity;
  consume_byte();
  begin_initial();
  return true;
}

void reset_includes() {
  while (!istack.empty()) {
    std::fclose(yyin);
    switch_back_to(istack.back().saved_buffer);
    istack.pop_back();
  }
  if (yyin != nullptr) std::fclose(yyin);
  yyin = nullptr;
  std::vector<include_record>().swap(istack);
  istack_size = 10;
  current_identity = {};
}
