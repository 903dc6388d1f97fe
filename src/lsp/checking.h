// One check of a document's tree as the editor sees it: from the root's own
// folder, reading the open buffers first and the disk for the other files,
// as `scrutex ROOT` run in that folder would read the saved files.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "disk.h"
#include "documents.h"
#include "scrutex/check.h"

namespace scrutex::lsp {

struct CheckedTree {
  std::string folder;  // the root's, where names the warnings give start
  Result result;
  std::vector<Warning> warnings;
  // Every file read, by path, with its bytes as the check read them: the
  // warnings' byte ranges count in these, whatever the disk or the editor
  // holds by the time the warnings are shown.
  std::map<std::string, std::string> files;
  std::set<std::string> read_again;           // the paths of files read more than once

  std::string path_of(const std::string &name) const;  // of a name a warning gives
};

// root: the absolute path of the document to check; texts_instead, by path,
// texts read in place of the buffers' or the disk's (a fix tried out).
CheckedTree check_tree(const std::string &root, const DocumentStore &documents, Disk &disk,
                       const std::map<std::string, std::string> &texts_instead = {});

}  // namespace scrutex::lsp
