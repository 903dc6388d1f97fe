#include "tree.h"

#include <utility>

#include "uri.h"

namespace scrutex::lsp {

namespace {

// Reads through another input, copying each byte into the tree's text of
// the file.
class CopyingInput : public Input {
 public:
  CopyingInput(std::unique_ptr<Input> input, std::string &copy)
      : input_(std::move(input)), copy_(copy) {}
  std::ptrdiff_t read(char *buffer, std::size_t size) override {
    std::ptrdiff_t got = input_->read(buffer, size);
    if (got > 0) copy_.append(buffer, static_cast<std::size_t>(got));
    return got;
  }

 private:
  std::unique_ptr<Input> input_;
  std::string &copy_;
};

}  // namespace

TreeSource::TreeSource(FileSource &files, std::string folder)
    : source_(files), folder_(std::move(folder)) {}

std::string TreeSource::path_of(const std::string &opened_name) const {
  if (!opened_name.empty() && opened_name.front() == '/') return normal_path(opened_name);
  return normal_path(folder_ + "/" + opened_name);
}

OpenedFile TreeSource::open(const std::string &name) {
  OpenedFile opened = source_.open(name);
  if (opened.input == nullptr) return opened;
  std::string path = path_of(opened.name);
  auto [file, first] = files_.try_emplace(path);
  if (!first) read_again_.insert(path);
  std::string &copy = file->second;
  copy.clear();  // a file included twice is read twice, the same bytes
  opened.input = std::make_unique<CopyingInput>(std::move(opened.input), copy);
  return opened;
}

}  // namespace scrutex::lsp
