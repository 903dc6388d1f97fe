// Scrutex as a library: check one LaTeX document, and everything it pulls in
// with \input and \include, and receive each finding as a record.
//
// A check reads its files through a FileSource chosen by the caller (the
// disk, or named texts held in memory with the disk behind them) and reports
// to a Sink, in the order the command line prints: each warning as a record
// with its kind, its place and the byte range of the text it is about, and
// each included file as an event before it is read. A check keeps all of its
// state in itself, so checks may run at once in several threads; the library
// never ends the process and never writes to standard output or error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrutex {

// The kind of a warning: one per message of the catalogue. The names that
// code_name gives are stable and are what users write to switch a kind off.
enum class Code : std::uint8_t {
  unmatched_closer,              // <- unmatched "CLOSER"
  unmatched_opener,              // -> unmatched "OPENER"
  closer_at_top_level,           // "CLOSER" found at top level
  unwanted_space_after_brace,    // possible unwanted space at "{"
  missing_begin_argument,        // {argument} missing for \begin
  missing_end_argument,          // {argument} missing for \end
  punctuation_inside_math,       // punctuation mark "M" should be placed after end of math mode
  punctuation_after_display_math,// punctuation mark "M" should be placed before end of displaymath
  tab_in_verbatim,               // TAB character in verbatim environment
  could_not_open,                // Could not open "NAME"
  style_file_omitted,            // Style file `NAME' omitted.
  recursive_input,               // Recursive \input of "NAME" omitted.
  missing_italic_correction,     // you may need a \/ before "WORD"
  correction_before_italic,      // \/ not needed before italic text "WORD"
  correction_after_upright,      // \/ not needed after non-italic text "WORD"
  double_correction,             // double \/ found "\/"
  correction_before_mark,        // do not use \/ before "MARK"
  missing_control_space,         // missing `\ ' after "WORD."
  missing_at_before_mark,        // missing `\@' before punctuation mark in "WORD."
  missing_at_before_period,      // missing `\@' before `.' in "WORD."
  double_space,                  // double space at "SPACES"
  missing_tie,                   // perhaps you should insert a `~' before "\ref"
  space_before_footnote,         // whitespace before footnote in "\footnote"
  space_before_mark,             // Whitespace before punctation mark in " ."
  ldots_should_be_cdots,         // \ldots should be \cdots in "CONTEXT"
  cdots_should_be_ldots,         // \cdots should be \ldots in "CONTEXT"
  dots_should_be_cdots,          // Dots should be \cdots in "CONTEXT"
  dots_should_be_ldots,          // Dots should be \ldots in "CONTEXT"
  dots_should_be_ellipsis,       // Dots should be ellipsis "..."
  low_level_command,             // Don't use "COMMAND" in LaTeX documents
  font_switch_with_argument,     // Fontspecifiers don't take arguments. "CONTEXT"
  at_in_macro_name,              // Do not use @ in LaTeX macro names. "NAME"
  wrong_opening_quote,           // Use ` to begin quotation, not ' "CONTEXT"
  wrong_closing_quote,           // Use ' to end quotation, not ` "CONTEXT"
  unknown_directive,             // unknown "WORD" in a scrutex directive
  utf_sixteen_text,              // FILE is UTF-16 text, which TeX does not read
  utf_thirty_two_text,           // FILE is UTF-32 text, which TeX does not read
};
inline constexpr int code_count = 37;

// The kebab-case name of a code ("missing-control-space"), and back; back
// also from the enum's spelling ("missing_control_space").
std::string_view code_name(Code code);
std::optional<Code> code_named(std::string_view name);

// A place in a file: the file's name and the line exactly as a warning line
// prints them, and the byte range [begin, end) in that file's own bytes
// (carriage returns included) of the text a warning is about. Where the
// message shows a context in double quotes, the range's bytes are that
// context from its first byte that is not a blank, a tab or a line end,
// which stands on the line named (all of it, for a context of white space
// alone); the message shows each line end of it as a blank. An empty range
// marks a point (the start of a file, its end).
struct Place {
  std::string file;
  int line = 0;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// One warning line. The two lines of an unmatched pair are two records, the
// closer's first, each naming the other's place as its partner.
struct Warning {
  Code code{};
  Place at;
  std::string message;           // the line's text after "FILE", line N:
  std::optional<Place> partner;  // the other line of an unmatched pair
};

// The command line's text for a record and for an included file's header:
// "\"FILE\", line N: MESSAGE\n" and "** NAME:\n".
std::string format_line(const Warning &warning);
std::string format_file_entered(std::string_view name);
// The same line into a string that keeps its room, for a sink that prints
// many lines.
void format_line(std::string &line, const Warning &warning);

// Receives a check's findings in the command line's order. The records of a
// line come once the line has been read, since a directive comment at its
// end may silence them; silenced warnings are never handed over.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void file_entered(std::string_view name) = 0;  // "** NAME:", before it is read
  virtual void warning(const Warning &warning) = 0;

  // The bytes of a file exactly as the check read them, under the name its
  // warnings give, once the check has read it to its end (a file included
  // twice is handed twice), which may be before the warnings of its last
  // line. Its warnings' byte ranges count in these bytes, so they are the
  // text to give quick_fix: a file read again could have changed since.
  // Handed only to a sink that wants them, as keeping them costs a copy of
  // each file.
  virtual bool wants_texts() const { return false; }
  virtual void file_read(std::string_view name, std::string_view text) {
    static_cast<void>(name), static_cast<void>(text);
  }

  // Called once at the end of each check, however it ended, with the number
  // of warning lines that directives silenced (both lines of a pair count).
  virtual void silenced(std::size_t /*count*/) {}
};

// A sink that keeps the report as the command line would print it.
class TextSink : public Sink {
 public:
  void file_entered(std::string_view name) override;
  void warning(const Warning &warning) override;
  const std::string &text() const { return text_; }

 private:
  std::string text_;
};

// A sink that keeps every record (and the names of the files entered).
class CollectingSink : public Sink {
 public:
  void file_entered(std::string_view name) override;
  void warning(const Warning &warning) override;
  std::vector<Warning> warnings;
  std::vector<std::string> files_entered;
};

// The bytes of one file, read front to back in pieces.
class Input {
 public:
  virtual ~Input() = default;
  // Fills up to size bytes of buffer; 0 at the end of the file, -1 when the
  // file cannot be read any further.
  virtual std::ptrdiff_t read(char *buffer, std::size_t size) = 0;
};

// A file as a source opened it: its bytes, the name it was opened by (the
// name asked for, or that name with ".tex"), and an identity that two
// openings of the same file share, so that a file including itself is seen.
struct OpenedFile {
  std::unique_ptr<Input> input;  // null when no readable file has the name
  std::string name;
  std::string identity;
};

// Where a check reads its files. The name is one a document gives to
// \input or \include (or the document's own); a source tries it as it is,
// then with ".tex" appended, and a folder is not a file.
//
// Checks running at once in several threads may share a source: opening a
// file changes nothing in the library's sources (nor may it in a source of
// the caller's own), so long as nothing is added to a memory source while
// checks read through it. A source must live until every check reading
// through it has returned.
class FileSource {
 public:
  virtual ~FileSource() = default;
  virtual OpenedFile open(const std::string &name) = 0;
  // The folder relative names are taken from; empty for the current one.
  virtual std::string folder() const { return {}; }
};

// The files on disk. Relative names are taken from the folder given (the
// current folder when it is empty), as LaTeX run there would take them; the
// names reported stay the names the document gives. Identity: device and
// inode.
class DiskSource : public FileSource {
 public:
  explicit DiskSource(std::string folder = "");
  OpenedFile open(const std::string &name) override;
  std::string folder() const override { return folder_; }

 private:
  std::string folder_;
};

// Named texts held in memory, such as an editor's unsaved buffers or the
// files of an uploaded project, alone or with another source (usually the
// disk) behind them for the names they do not hold. Names are resolved as
// the disk source resolves them, relative to the folder given or to the
// folder of the source behind; two names are the same file when they
// normalise to the same path ("a/./b.tex", "a/c/../b.tex"). The source
// behind must live as long as the memory source; a check reads the texts
// where they are held.
class MemorySource : public FileSource {
 public:
  explicit MemorySource(std::string folder = "");
  explicit MemorySource(FileSource &fallback);
  // Holds text under name (relative to the folder, or absolute).
  void add(const std::string &name, std::string text);
  OpenedFile open(const std::string &name) override;
  std::string folder() const override { return folder_; }

 private:
  std::string resolve(const std::string &name) const;
  std::string folder_;
  FileSource *fallback_ = nullptr;
  std::map<std::string, std::string> files_;  // by resolved name
};

// How a check ended. Anything but ok ends it early, after the records made
// until then; message is the command line's text after "Scrutex: ".
enum class Status {
  ok,
  cannot_open,      // the document itself has no readable file
  no_memory,        // memory ran out
  scanner_failure,  // the scanner's own machinery failed (a read error)
  stack_underflow,  // a fault of Scrutex itself
};

struct Result {
  Status status = Status::ok;
  std::string message;
};

// Checks the document named document (as `scrutex DOCUMENT` would), reading
// through files and reporting to sink.
Result check(const std::string &document, FileSource &files, Sink &sink);

}  // namespace scrutex
