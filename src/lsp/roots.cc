#include "roots.h"

#include <cctype>

#include "checking.h"
#include "scrutex/uri.h"

namespace scrutex::lsp {

namespace {

// How far down the comment is looked for: editors that write it put it at
// the top, and a line far down is more likely an example in the text.
constexpr int comment_lines = 20;

std::string folder_of(const std::string &path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads "% !TEX root = FILE" off the front of a line, case and blanks as
// the editors that write it allow.
class CommentReader {
 public:
  explicit CommentReader(std::string_view line) : rest_(line) {}
  void blanks() {
    while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t')) rest_.remove_prefix(1);
  }
  bool word(std::string_view expected) {
    if (rest_.size() < expected.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(rest_[i])) != expected[i]) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

std::optional<std::string> comment_root(std::string_view line) {
  CommentReader reader(line);
  reader.blanks();
  if (!reader.word("%")) return std::nullopt;
  while (reader.word("%")) {}
  reader.blanks();
  if (!reader.word("!")) return std::nullopt;
  reader.blanks();
  if (!reader.word("tex") || !(reader.rest().starts_with(' ') || reader.rest().starts_with('\t')))
    return std::nullopt;
  reader.blanks();
  if (!reader.word("root")) return std::nullopt;
  reader.blanks();
  if (!reader.word("=")) return std::nullopt;
  reader.blanks();
  std::string_view name = reader.rest();
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r'))
    name.remove_suffix(1);
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

}  // namespace

std::optional<std::string> root_comment(std::string_view text) {
  for (int line = 0; line < comment_lines && !text.empty(); ++line) {
    std::size_t end = text.find('\n');
    if (std::optional<std::string> named = comment_root(text.substr(0, end))) return named;
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return std::nullopt;
}

bool declares_document(std::string_view text) {
  constexpr std::string_view command = "\\documentclass";
  for (std::size_t at = text.find(command); at != std::string_view::npos;
       at = text.find(command, at + 1)) {
    std::size_t line = text.rfind('\n', at);
    line = line == std::string_view::npos ? 0 : line + 1;
    std::string_view before = text.substr(line, at - line);
    if (before.find('%') == std::string_view::npos) return true;
  }
  return false;
}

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
  for (const std::string &candidate : disk.tex_files(workspace_folders)) {
    if (candidate == path) continue;
    const Document *open = documents.by_path(candidate);
    std::optional<std::string> saved = open ? std::nullopt : disk.read(candidate);
    if (!declares_document(open ? open->text : saved.value_or(""))) continue;
    if (check_tree(candidate, documents, disk).files.count(path)) return candidate;
  }
  return path;
}

}  // namespace scrutex::lsp
