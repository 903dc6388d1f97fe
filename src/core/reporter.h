// Makes the warning records of a check and hands them to its sink: the
// message of each kind, filled in with its context, at a spot of the file
// being read. A record waits until every line it names has been read, since
// a directive comment at the end of a line may silence it; everything the
// sink receives keeps the order in which it was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "directives.h"
#include "include_stack.h"
#include "scrutex/check.h"

namespace scrutex {

// A context longer than this many bytes is shown as its first this many
// bytes and "...": what a warning prints stays in proportion to what it is
// about, however long a name or a word is, while its range still covers all
// of it.
inline constexpr std::size_t context_shown = 256;

// Where a warning stands while the check runs: the file's name as printed,
// the line, and the byte range of the text the warning is about. The name
// is borrowed from the file being read, so a spot is cheap to make.
struct Spot {
  const char *file;
  int line;
  std::uint64_t begin, end;
};

class Reporter {
 public:
  Reporter(Sink &sink, const Silencing &silencing, const IncludeStack &includes)
      : sink_(sink), silencing_(silencing), includes_(includes) {}

  // The message of code, with context (a C string: a NUL ends it) where the
  // message shows one.
  void warn(Code code, const Spot &at, const char *context = "");
  // The two lines of a closer that does not match the innermost open group.
  void unmatched(const Spot &closer, const char *closer_text, const Spot &opener,
                 const char *opener_text);
  void file_entered(const char *name);
  // Hands over all that is still held, however the check ended, and tells
  // the sink how many warning lines were silenced.
  void finish();

 private:
  // What waits to be handed over: a warning, the two lines of an unmatched
  // pair (one finding, silenced as a whole), or a file entered. The opener's
  // line of a pair is its place and its message; one opener may fail to
  // match many closers, each its own pair, and they share its message.
  struct Held {
    enum class Kind { warning, pair, file } kind;
    Warning first;      // the warning, the closer's line, or the file's name as its message
    Place second_at;    // the opener's line
    std::shared_ptr<const std::string> second_message;
  };

  // The records are made in place, one after another, so that their strings
  // keep their room from one warning to the next.
  void fill(Warning &warning, Code code, const Spot &at, const char *context);
  Held &next_slot(Held::Kind kind);
  void hold();
  bool read_through(const Held &held) const;
  bool silenced(const Warning &warning) const;
  void release(bool all);
  void hand_over(const Held &held);
  std::shared_ptr<const std::string> opener_message(const char *opener_text);

  Sink &sink_;
  const Silencing &silencing_;
  const IncludeStack &includes_;
  // The records from first_held_ up to held_end_ wait; the slots outside
  // keep their room for the next records.
  std::vector<Held> held_;
  std::size_t first_held_ = 0;
  std::size_t held_end_ = 0;
  std::size_t silenced_count_ = 0;
  // The message of the opener last reported, for the pairs that share it,
  // the one being made, and the opener's line as it is handed over.
  std::shared_ptr<const std::string> last_opener_;
  std::string opener_message_;
  Warning opener_line_;
};

}  // namespace scrutex
