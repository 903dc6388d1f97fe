// A file source that passes every opening on to another and keeps what the
// check read: the path and the bytes of each file of the document's tree.
// The bytes are the ones the warnings' byte ranges count in, whatever the
// disk or the editor holds by the time the warnings are shown.
#pragma once

#include <map>
#include <set>
#include <string>

#include "scrutex/check.h"

namespace scrutex::lsp {

class TreeSource : public FileSource {
 public:
  // folder: the one the check runs in, where relative names start.
  TreeSource(FileSource &files, std::string folder);
  OpenedFile open(const std::string &name) override;

  // The path of a name as the check opened it ("chapters/a.tex").
  std::string path_of(const std::string &opened_name) const;
  // Every file read, by path, with its bytes; the source gives them up.
  std::map<std::string, std::string> take_files() { return std::move(files_); }
  // The paths of the files opened more than once.
  const std::set<std::string> &read_again() const { return read_again_; }

 private:
  FileSource &source_;
  std::string folder_;
  std::map<std::string, std::string> files_;
  std::set<std::string> read_again_;
};

}  // namespace scrutex::lsp
