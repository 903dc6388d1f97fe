// The state of one check, which the scanner carries as its extra data: the
// scanner's memory, the files being read with the line of each, the
// silencing that directive comments set up, the reporter, the group stack,
// the little context that skipping text needs, and what the document has
// declared about how it is read.
// Nothing outlives a check.
#pragma once

#include <cstdint>
#include <string>

#include "code_regions.h"
#include "declarations.h"
#include "directives.h"
#include "group_stack.h"
#include "include_stack.h"
#include "reporter.h"
#include "scanner_memory.h"

namespace scrutex {

struct RunState {
  RunState(FileSource &files, Sink &sink)
      : includes(files, sink), report(sink, silencing, includes), groups(report) {}

  ScannerMemory scanner_memory;    // released after everything that uses it
  IncludeStack includes;
  Silencing silencing;
  Reporter report;
  GroupStack groups;
  int def_count = 0;               // brace depth inside a skipped definition
  int code_depth = 0;              // brace depth inside inline code or a skipped argument
  bool code_spans_lines = false;   // the code is a skipped argument, read over line ends
  unsigned char verb_char = 0;     // delimiter of the \verb being skipped
  const char *verbatim_name = "";  // the verbatim environment being skipped
  std::string shown_context;       // the context as a warning shows it
  std::uint64_t argument_from = 0; // where the \begin or \end being read starts
  std::string argument_name;       // the name of a \begin or \end that a run took whole
  ExpectedBrace expected_brace;    // the brace after \text... or \tikz, still unread
  bool at_is_letter = false;       // between \makeatletter and \makeatother
  bool french_spacing = false;     // between \frenchspacing and \nonfrenchspacing
  Declarations declared;           // verbatim environments and short verbs the document made
  bool nul_bytes_hidden = false;   // a file read so far held a NUL byte
  char *nul_bytes_shown_from = nullptr;  // the token whose action sees its NUL bytes
  char *nul_bytes_shown_to = nullptr;
};

// Reads the document opened in state, and every file it includes, to its end.
void scan_document(RunState &state);

}  // namespace scrutex
