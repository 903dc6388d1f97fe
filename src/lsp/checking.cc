/*
 * Runs the check on a root with the open documents and the replacement texts laid over the disk.
 * While it runs, the sink records the texts read into the CheckedTree under normalised paths, and
 * the warnings are moved in afterwards. Names that are not absolute are resolved against the
 * root's folder, which must therefore be set before the check starts.
 */
#include "checking.h"

#include "scrutex/uri.h"

namespace scrutex::lsp {

namespace {

// Keeps the check's records, and the bytes of every file it read by path,
// as the check hands them over.
class TreeSink : public CollectingSink {
 public:
  explicit TreeSink(CheckedTree &checked) : checked_(checked) {}
  bool wants_texts() const override { return true; }
  void file_read(std::string_view name, std::string_view text) override {
    std::string path = checked_.path_of(std::string(name));
    // try_emplace leaves an entry already there alone, so a second read is noted in read_again and
    // its text then replaces the earlier one.
    auto [file, first] = checked_.files.try_emplace(path);
    if (!first) checked_.read_again.insert(path);
    file->second.assign(text);
  }

 private:
  CheckedTree &checked_;
};

}  // namespace

std::string CheckedTree::path_of(const std::string &name) const {
  return !name.empty() && name.front() == '/' ? normal_path(name) : normal_path(folder + "/" + name);
}

CheckedTree check_tree(const std::string &root, const DocumentStore &documents, Disk &disk,
                       const std::map<std::string, std::string> &texts_instead) {
  std::size_t slash = root.rfind('/');
  CheckedTree checked;
  // "/d/main.tex" gives "/d" and the name "main.tex"; for "/main.tex" slash is 0 and substr would
  // leave the folder empty. A root without a slash is not handled, hence the absolute path.
  checked.folder = slash == 0 ? "/" : root.substr(0, slash);
  std::unique_ptr<FileSource> saved = disk.files(checked.folder);
  MemorySource buffers(*saved);
  for (const auto &[uri, document] : documents.all()) buffers.add(document.path, document.text);
  for (const auto &[path, text] : texts_instead) buffers.add(path, text);
  TreeSink sink(checked);
  checked.result = check(root.substr(slash + 1), buffers, sink);
  checked.warnings = std::move(sink.warnings);
  return checked;
}

}  // namespace scrutex::lsp
