// A check's warnings as the protocol's diagnostics, file by file: each
// warning line the command line prints once, at its byte range, with its
// code, and the two lines of an unmatched pair pointing at each other.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "checking.h"
#include "protocol.h"
#include "scrutex/fixes.h"

namespace scrutex::lsp {

// A warning as the server keeps it: its kind, its byte range in the file,
// the line it names (as the command line counts lines), and the diagnostic
// made of it.
struct Finding {
  Code code;
  std::uint64_t begin;
  std::uint64_t end;
  int line;
  Diagnostic diagnostic;

  // The warning again, as far as the library's fixes read it.
  Warning warning() const { return Warning{code, Place{{}, line, begin, end}, diagnostic.message, std::nullopt}; }
};

// What a check found in one file, with the bytes its ranges count in, and
// the file's fix all once it has been asked for.
struct FileFindings {
  std::string text;
  std::vector<Finding> findings;
  std::optional<FixAll> fixed_all;

  std::vector<Warning> warnings() const;
};

using UriOf = std::function<std::string(const std::string &path)>;

// By path, the files with findings; warnings of the codes ignored are left
// out.
std::map<std::string, FileFindings> findings_of(CheckedTree checked, Encoding encoding,
                                                const std::set<Code> &ignored, const UriOf &uri_of);

}  // namespace scrutex::lsp
