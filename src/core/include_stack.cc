// Opening included files through the check's source, spotting include
// cycles, suspending and resuming the files being read, and handing each
// one's bytes to the sink that wants them once it is read.
#include "include_stack.h"

#include <algorithm>

#include "failure.h"

namespace scrutex {

// A short read is no end of the file, so the first bytes are read until
// there are enough of them to tell a mark or the file has ended. The mark of
// a file TeX does not read is read, but not handed to the scanner.
SourceFile IncludeStack::opening(OpenedFile opened) const {
  SourceFile file{std::move(opened.input), std::move(opened.name), std::move(opened.identity)};
  char start[longest_byte_order_mark];
  std::size_t have = 0;
  while (have < sizeof start) {
    std::ptrdiff_t count = file.input->read(start + have, sizeof start - have);
    if (count <= 0) {
      file.start_unreadable = count < 0;
      break;
    }
    have += static_cast<std::size_t>(count);
  }
  file.start.assign(start, have);
  file.wide = wide_text(file.start);
  if (file.wide) {
    file.bytes_read = file.wide->mark_length;
    if (texts_to_ != nullptr) file.text = file.start.substr(0, file.wide->mark_length);
    file.start.clear();
  }
  return file;
}

void IncludeStack::allocate() { take_first_room(istack_, istack_size_); }

bool IncludeStack::open_document(const std::string &name) {
  OpenedFile opened = files_.open(name);
  if (opened.input == nullptr) return false;
  current_ = opening(std::move(opened));
  return true;
}

// True when the file is the document or one of the files being read now.
bool IncludeStack::is_being_read(const std::string &identity) const {
  if (identity == current_.identity) return true;
  for (const include_record &record : istack_)
    if (identity == record.file.identity) return true;
  return false;
}

IncludeStack::Opening IncludeStack::open_included(const char *name,
                                                  void *buffer_to_save) {
  make_room(istack_, istack_size_, "\\input stack out of memory");
  OpenedFile opened = files_.open(name);
  if (opened.input == nullptr) return Opening::cannot_open;
  if (is_being_read(opened.identity)) return Opening::recursive;
  istack_.push_back({buffer_to_save, std::move(current_)});  // within capacity
  current_ = opening(std::move(opened));
  return Opening::opened;
}

void IncludeStack::hand_text(SourceFile &finished) {
  if (texts_to_ != nullptr) texts_to_->file_read(finished.name, finished.text);
}

void *IncludeStack::resume() {
  if (istack_.empty()) return nullptr;
  hand_text(current_);
  include_record record = std::move(istack_.back());
  istack_.pop_back();
  current_ = std::move(record.file);
  return record.saved_buffer;
}

void IncludeStack::finish_document() { hand_text(current_); }

bool IncludeStack::reading(const std::string &name, int line) const {
  if (line >= current_.line && name == current_.name) return true;
  for (const include_record &record : istack_)
    if (line >= record.file.line && name == record.file.name) return true;
  return false;
}

std::ptrdiff_t IncludeStack::read_input(char *buffer, std::size_t size) {
  std::string &start = current_.start;
  if (!start.empty()) {
    std::size_t count = std::min(size, start.size());
    start.copy(buffer, count);
    start.erase(0, count);
    return static_cast<std::ptrdiff_t>(count);
  }
  if (current_.start_unreadable) return -1;
  if (current_.wide) return 0;
  return current_.input->read(buffer, size);
}

std::ptrdiff_t IncludeStack::read(char *buffer, std::size_t size) {
  std::ptrdiff_t count = read_input(buffer, size);
  if (count <= 0) return count;
  current_.bytes_read += static_cast<std::uint64_t>(count);
  if (texts_to_ != nullptr) current_.text.append(buffer, static_cast<std::size_t>(count));
  return count;
}

}  // namespace scrutex
