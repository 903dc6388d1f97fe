// What the server reads of the saved files, behind an interface so that the
// fuzz target can run it with no disk at all: the files a check falls back
// to, and the workspace's files a root is looked for among.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scrutex/check.h"

namespace scrutex::lsp {

class Disk {
 public:
  virtual ~Disk() = default;
  // The saved files, names taken from folder as a check run there takes them.
  virtual std::unique_ptr<FileSource> files(const std::string &folder) = 0;
  virtual std::optional<std::string> read(const std::string &path) = 0;
  // The .tex files under the folders, sorted.
  virtual std::vector<std::string> tex_files(const std::vector<std::string> &folders) = 0;
};

class RealDisk : public Disk {
 public:
  std::unique_ptr<FileSource> files(const std::string &folder) override;
  std::optional<std::string> read(const std::string &path) override;
  std::vector<std::string> tex_files(const std::vector<std::string> &folders) override;
};

}  // namespace scrutex::lsp
