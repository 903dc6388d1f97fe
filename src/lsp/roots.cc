/*
 * Finds the main document a file belongs to. The file's own text decides first, by a root comment
 * or by declaring a document; failing that, the workspace's main documents are checked in turn,
 * and the first whose tree holds the file wins. With none, the file is its own root.
 */
#include "roots.h"

#include <map>

#include "checking.h"
#include "scrutex/main_document.h"
#include "scrutex/uri.h"

namespace scrutex::lsp {

namespace {

std::string folder_of(const std::string &path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// A root comment goes before the file's own declaration; a relative name is taken from the file's
// folder.
std::optional<std::string> own_root(const std::string &path, std::string_view text) {
  if (std::optional<std::string> named = root_comment(text))
    return normal_path(named->front() == '/' ? *named : folder_of(path) + "/" + *named);
  if (declares_document(text)) return path;
  return std::nullopt;
}

std::string find_root(const std::string &path, std::string_view text,
                      const std::vector<std::string> &workspace_folders,
                      const DocumentStore &documents, Disk &disk) {
  if (std::optional<std::string> root = own_root(path, text)) return *root;
  // The workspace's files as the editor has them: the open buffers' texts,
  // else the saved ones.
  std::map<std::string, std::string> saved;
  // The views point into the caller's text, the open buffers and saved, whose map nodes stay put
  // as it grows.
  std::map<std::string, std::string_view> texts{{path, text}};
  for (const std::string &file : disk.tex_files(workspace_folders)) {
    // Keeps the text passed in for path instead of taking it from the store or the disk.
    if (texts.count(file)) continue;
    if (const Document *open = documents.by_path(file)) texts[file] = open->text;
    else texts[file] = saved[file] = disk.read(file).value_or("");
  }
  for (const std::string &candidate : main_documents(texts))
    if (candidate != path && check_tree(candidate, documents, disk).files.count(path)) return candidate;
  return path;
}

}  // namespace scrutex::lsp
