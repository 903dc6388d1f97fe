// Included files: \input and \include read another file in place, with its
// own line numbers and file group, and reading resumes in the including file
// right after the name when the included file ends. The include stack keeps
// every suspended file; the files themselves come from the check's source.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "byte_order_marks.h"
#include "nul_bytes.h"
#include "scrutex/check.h"

namespace scrutex {

// A file being read: its bytes, the name it was opened by, its identity (to
// spot a file that includes itself), how many of its bytes the scanner has
// taken in, where the NUL bytes among those were, the line the scanner
// stands on, whether it is included with a preamble of its own (docmute,
// subfiles, standalone), whose \end{document} ends it, for a sink that
// wants them, the bytes taken in so far, and the first bytes of the file,
// looked at before the scanner reads them, with what they say of a text TeX
// does not read.
struct SourceFile {
  std::unique_ptr<Input> input;
  std::string name;
  std::string identity;
  std::uint64_t bytes_read = 0;
  NulBytes nul_bytes{};
  int line = 1;
  std::string text{};
  bool own_preamble = false;  // an included file that is a document of its own
  std::string start{};  // first bytes not yet handed to the scanner
  bool start_unreadable = false;
  std::optional<WideText> wide{};  // the file is read no further than its mark
};

struct include_record {
  void *saved_buffer;  // the including file's scanner buffer, just after the name
  SourceFile file;     // the including file, suspended
};

class IncludeStack {
 public:
  // Each file read to its end is handed to the sink when it wants them.
  IncludeStack(FileSource &files, Sink &sink)
      : files_(files), texts_to_(sink.wants_texts() ? &sink : nullptr) {}

  void allocate();

  // Opens the document; false when it has no readable file.
  bool open_document(const std::string &name);

  enum class Opening { opened, cannot_open, recursive };
  // Opens name as an included file. When it opens, the file being read is
  // suspended on the stack with the scanner's buffer given, and the new file
  // becomes the current one.
  Opening open_included(const char *name, void *buffer_to_save);

  // Makes the innermost suspended file current again, releasing the
  // finished one; returns its scanner buffer, or null at the document's end.
  void *resume();
  // The document has been read to its end.
  void finish_document();

  SourceFile &current() { return current_; }
  const SourceFile &current() const { return current_; }
  // Whether that line of that file is still being read, or not reached yet:
  // the current line of the current file or a later one (a warning names the
  // line of its context's first byte that is no white space before its
  // token's line ends are counted), or the line of a suspended file that
  // includes the files after it.
  bool reading(const std::string &name, int line) const;
  const std::vector<include_record> &records() const { return istack_; }

  // The scanner's read: fills buffer from the current file; -1 when it
  // cannot be read.
  std::ptrdiff_t read(char *buffer, std::size_t size);

 private:
  bool is_being_read(const std::string &identity) const;
  void hand_text(SourceFile &finished);
  SourceFile opening(OpenedFile opened) const;
  std::ptrdiff_t read_input(char *buffer, std::size_t size);

  FileSource &files_;
  Sink *texts_to_;
  SourceFile current_;
  std::vector<include_record> istack_;
  int istack_size_ = 10;  // capacity in records: 10, doubled when full
};

}  // namespace scrutex
