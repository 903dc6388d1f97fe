// Directive comments inside a check: the silencing that the ignore verbs set
// up, by file and line, which the reporter consults before it hands a
// record over, and the one place where the comment rule hands a directive
// to the run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scrutex/directives.h"

namespace scrutex {

struct RunState;

// The kinds of warnings silenced on the lines of the files read so far. A
// file is known by the name its warnings print, so a file read twice meets
// its own directives again at the same lines.
class Silencing {
 public:
  // Takes an ignore directive read on the given line of the given file.
  void add(const Directive &directive, const std::string &file, int line);
  bool silences(Code code, const std::string &file, int line) const;

 private:
  using Kinds = std::uint64_t;  // one bit per code
  struct FileRules {
    std::map<int, Kinds> lines;                  // ignore, ignore-next-line
    std::vector<std::pair<int, Kinds>> from;     // ignore-file: from that line on
  };
  std::map<std::string, FileRules, std::less<>> files_;
};

// Carries out a directive read in the comment whose text (after the percent
// sign) starts at offset comment_begin of the file being read, on its line:
// sets up its silencing or its declaration, then reports its unknown words.
void obey_directive(RunState &state, const Directive &directive, std::uint64_t comment_begin);

}  // namespace scrutex
