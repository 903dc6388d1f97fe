// The state of one check, which the scanner carries as its extra data: the
// files being read with the line of each, the group stack, the reporter,
// and the little context that skipping text needs. Nothing outlives a check.
#pragma once

#include <cstdint>

#include "group_stack.h"
#include "include_stack.h"
#include "reporter.h"

namespace scrutex {

struct RunState {
  RunState(FileSource &files, Sink &sink) : report(sink), groups(report), includes(files) {}

  Reporter report;
  GroupStack groups;
  IncludeStack includes;
  int def_count = 0;               // brace depth inside a skipped definition
  unsigned char verb_char = 0;     // delimiter of the \verb being skipped
  std::uint64_t argument_from = 0; // where the \begin or \end being read starts
};

// Reads the document opened in state, and every file it includes, to its end.
void scan_document(RunState &state);

}  // namespace scrutex
