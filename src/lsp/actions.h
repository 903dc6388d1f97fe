// The code actions offered on a file's findings: each warning's mend, its
// silencing by a directive on its line, in its file or in the whole
// document, and every mend that needs no judgement at once (fix all).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "scrutex/positions.h"
#include "protocol.h"

namespace scrutex::lsp {

// The root file of the document being checked, where a kind is switched
// off for the whole document: its URI, and its text as the client has it.
struct RootFile {
  std::string uri;
  std::string text;
};

// The actions on the warnings whose lines the range touches, so that a
// cursor anywhere on a warned line finds them, those of the warnings under
// the range first: for each, its mend (the preferred action), then its
// silencing on its line, in its file and in the whole document.
std::vector<CodeAction> warning_actions(const FileFindings &file, const LineIndex &index,
                                        const Range &range, const std::string &uri,
                                        const RootFile &root, Encoding encoding);

// How many of the file's warnings of the kinds given have a mend.
std::size_t mendable_count(const FileFindings &file, const std::set<Code> &kinds);

// The file's fix all as one action of the kind given, naming the warnings
// it mends; nothing when it mends none.
std::optional<CodeAction> fix_all_action(const FileFindings &file, const FixAll &all,
                                         const LineIndex &index, std::string_view kind,
                                         const std::string &uri);

}  // namespace scrutex::lsp
