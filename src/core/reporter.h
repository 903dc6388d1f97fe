// Makes the warning records of a check and hands them to its sink: the
// message of each kind, filled in with its context, at a spot of the file
// being read.
#pragma once

#include <cstdint>

#include "scrutex/check.h"

namespace scrutex {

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
  explicit Reporter(Sink &sink) : sink_(sink) {}

  // The message of code, with context (a C string: a NUL ends it) where the
  // message shows one.
  void warn(Code code, const Spot &at, const char *context = "");
  // The two lines of a closer that does not match the innermost open group.
  void unmatched(const Spot &closer, const char *closer_text, const Spot &opener,
                 const char *opener_text);
  void file_entered(const char *name);

 private:
  // The records are made in place, one after another, so that their strings
  // keep their room from one warning to the next.
  void fill(Warning &warning, Code code, const Spot &at, const char *context);

  Sink &sink_;
  Warning warning_;
  Warning partner_;
};

}  // namespace scrutex
