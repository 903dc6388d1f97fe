// The runs of bytes that the scanner takes at once, ahead of its automaton,
// where its rules would take them one byte at a time with no effect but the
// line count: in text, all that only the catch-all or the line-end rule
// would match; in the body of a skipped definition, all but its comments
// and braces; in verbatim text, all but what may end it. A brace, dollar
// sign, comment or \begin{NAME} and \end{NAME} whose rules are sure to
// take it ends a run, so that the scanner can take its action at once.
//
// What the rules may start on is written here a second time, in the tables
// of text_runs.cc with the reasoning beside them; the equivalence test builds
// the scanner without these runs and compares the two on generated documents.
#pragma once

#include "declarations.h"

namespace scrutex {

struct Run {
  const char *end;
  int line_ends;  // the line ends taken in the run and not yet handed over
};

// Takes the token from at to end (one whose rules are sure to take it) as
// its rules would, after line_ends more line ends; false when the scanner
// reads other than it did before (a closing brace may leave a correction
// due, a \begin may begin verbatim text), which ends the run after the
// token.
using TakeToken = bool (*)(void *scanner, const char *at, const char *end, int line_ends);

// The takers of the tokens a run in text hands over, one for each kind, so
// that the scanner goes straight to its action: an opening and a closing
// brace, a dollar sign, a comment, and a command taken whole (the
// delimiters of a formula, \begin or \end with its argument).
struct TextTokens {
  TakeToken open_brace, close_brace, dollar, comment, command;
};

// From a byte where the scanner reads text. The text read so far ends at
// limit, where a NUL byte stands (flex's end of buffer); a run that would
// need to see past it ends before. The document's declarations name the
// bytes it made \verb of their own, on which the catch-all acts, and the
// commands whose argument it skips and its own font switches, on which the
// rule for control words does.
Run text_run(const char *from, const char *limit, const Declarations &declared,
             const TextTokens &take, void *scanner);

// From a byte in the body of a skipped definition, or in the begin code of
// an environment being defined (begin_code), where one more command counts.
Run definition_run(const char *from, const char *limit, bool begin_code, TakeToken take,
                   void *scanner);

// From a byte in \verb text with the given delimiter (a NUL for none): up
// to the delimiter or the line end.
Run verb_run(const char *from, unsigned char delimiter);

// From a byte in the body of a verbatim environment (where a tab is reported,
// tabs_reported) or a code listing: up to a backslash that may begin an \end
// or a tab that is reported, taking the line ends.
Run verbatim_run(const char *from, const char *limit, bool tabs_reported);

}  // namespace scrutex
