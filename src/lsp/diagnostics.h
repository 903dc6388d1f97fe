// A check's warnings as the protocol's diagnostics, file by file: each
// warning line the command line prints once, at its byte range, with its
// code, and the two lines of an unmatched pair pointing at each other.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "checking.h"
#include "protocol.h"

namespace scrutex::lsp {

// A warning as the server keeps it: its kind, its byte range in the file,
// and the diagnostic made of it.
struct Finding {
  Code code;
  std::uint64_t begin;
  std::uint64_t end;
  Diagnostic diagnostic;
};

// What a check found in one file, with the bytes its ranges count in.
struct FileFindings {
  std::string text;
  std::vector<Finding> findings;
};

using UriOf = std::function<std::string(const std::string &path)>;

// By path, the files with findings; warnings of the codes ignored are left
// out.
std::map<std::string, FileFindings> findings_of(CheckedTree checked, Encoding encoding,
                                                const std::set<Code> &ignored, const UriOf &uri_of);

}  // namespace scrutex::lsp
