#include "checking.h"

#include "tree.h"
#include "uri.h"

namespace scrutex::lsp {

std::string CheckedTree::path_of(const std::string &name) const {
  return !name.empty() && name.front() == '/' ? normal_path(name) : normal_path(folder + "/" + name);
}

CheckedTree check_tree(const std::string &root, const DocumentStore &documents, Disk &disk) {
  std::size_t slash = root.rfind('/');
  CheckedTree checked;
  checked.folder = slash == 0 ? "/" : root.substr(0, slash);
  std::unique_ptr<FileSource> saved = disk.files(checked.folder);
  MemorySource buffers(checked.folder, saved.get());
  for (const auto &[uri, document] : documents.all()) buffers.add(document.path, document.text);
  TreeSource tree(buffers, checked.folder);
  CollectingSink sink;
  checked.result = check(root.substr(slash + 1), tree, sink);
  checked.warnings = std::move(sink.warnings);
  checked.files = tree.take_files();
  checked.read_again = tree.read_again();
  return checked;
}

}  // namespace scrutex::lsp
