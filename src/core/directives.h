// Directive comments inside a check: the silencing that the ignore verbs and
// the off and on regions set up, by file and line, which the reporter
// consults before it hands a record over, and the one place where the
// comment rule hands a directive to the run.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "scrutex/directives.h"

namespace scrutex {

struct RunState;
class IncludeStack;

// The kinds of warnings silenced on the lines of the files read so far. A
// file is known by the name its warnings print, so a file read twice meets
// its own directives again at the same lines; its off regions are those of
// the reading under way.
//
// An off region runs in reading order, across the files it includes, so it
// is kept as the stretch of lines it covers in each file: a stretch opens in
// every file being read when the kinds switched off change, and in each file
// entered while some are off, and closes where they change again or where
// its file ends. The directive's line belongs to both stretches, so that it
// is silenced with the directive; in a file that includes the one being
// read, the including line stays in the stretch it was begun in and the new
// one opens on the line after it.
class Silencing {
 public:
  // Takes an ignore directive read on the given line of the given file.
  void add(const Directive &directive, const std::string &file, int line);
  // Takes an off or on directive read in the file being read.
  void switch_kinds(const Directive &directive, const IncludeStack &includes);
  void file_entered(const std::string &file);
  void file_left(const std::string &file, int last_line);
  bool silences(Code code, const std::string &file, int line) const;

 private:
  using Kinds = std::uint64_t;  // one bit per code
  struct Stretch {
    int from, to;
    Kinds kinds;
  };
  static constexpr int open_end = std::numeric_limits<int>::max();
  struct FileRules {
    std::map<int, Kinds> lines;                  // ignore, ignore-next-line
    std::vector<std::pair<int, Kinds>> from;     // ignore-file: from that line on
    std::vector<Stretch> off;                    // off regions, the last one open while read
  };
  void close_stretch(const std::string &file, int line);
  void open_stretch(const std::string &file, int line);

  std::map<std::string, FileRules, std::less<>> files_;
  Kinds off_ = 0;  // switched off now
};

// Carries out a directive read in the comment whose text (after the percent
// sign) starts at offset comment_begin of the file being read, on its line:
// sets up its silencing or its declaration, then reports its unknown words.
void obey_directive(RunState &state, const Directive &directive, std::uint64_t comment_begin);

}  // namespace scrutex
