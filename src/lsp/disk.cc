#include "disk.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "scrutex/uri.h"

namespace scrutex::lsp {

namespace {

// Files looked at for a root, at most: a home folder opened as a workspace
// must not stall the server.
constexpr std::size_t max_workspace_files = 5000;

}  // namespace

std::unique_ptr<FileSource> RealDisk::files(const std::string &folder) {
  return std::make_unique<DiskSource>(folder);
}

std::optional<std::string> RealDisk::read(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Hidden folders (.git and the like) are left out.
std::vector<std::string> RealDisk::tex_files(const std::vector<std::string> &folders) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const std::string &folder : folders) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end && files.size() < max_workspace_files; it.increment(error)) {
      const fs::path &entry = it->path();
      if (it->is_directory(error) && entry.filename().string().starts_with(".")) {
        it.disable_recursion_pending();
        continue;
      }
      if (entry.extension() == ".tex" && it->is_regular_file(error))
        files.push_back(normal_path(entry.string()));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace scrutex::lsp
