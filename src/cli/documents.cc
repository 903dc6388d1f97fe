/*
 * Splits a document's path into folder and name, or reads standard input into memory, then runs
 * the check from that folder. The checker works with names relative to the folder, and a wrapping
 * sink puts the folder back in front of them on their way to the caller's sink.
 */
#include "documents.h"

#include <cstdio>
#include <string_view>

namespace scrutex::cli {

namespace {

// Passes a check's findings on with the names prefixed by the folder; a name
// that is absolute already names its file from anywhere.
class InFolder : public Sink {
 public:
  InFolder(const std::string &folder, Sink &sink) : folder_(folder), sink_(sink) {}

  void file_entered(std::string_view name) override { sink_.file_entered(named(name)); }
  void warning(const Warning &warning) override {
    Warning renamed = warning;
    renamed.at.file = named(warning.at.file);
    if (renamed.partner) renamed.partner->file = named(warning.partner->file);
    sink_.warning(renamed);
  }
  bool wants_texts() const override { return sink_.wants_texts(); }
  void file_read(std::string_view name, std::string_view text) override { sink_.file_read(named(name), text); }
  void silenced(std::size_t count) override { sink_.silenced(count); }

 private:
  std::string named(std::string_view name) const {
    // Plain joining, so the folder must end in "/": "book/" and "ch.tex" give "book/ch.tex".
    return name.starts_with('/') ? std::string(name) : folder_ + std::string(name);
  }
  const std::string &folder_;
  Sink &sink_;
};

std::string read_standard_input() {
  std::string text;
  char buffer[65536];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
    text.append(buffer, count);
  return text;
}

}  // namespace

Document document_as_given(const std::string &argument) { return {"", argument, std::nullopt}; }

Document document_in_its_folder(const std::string &argument) {
  std::size_t slash = argument.rfind('/');
  if (slash == std::string::npos) return document_as_given(argument);
  // The slash stays with the folder, so "/main.tex" gives "/" and "main.tex", not an empty folder.
  return {argument.substr(0, slash + 1), argument.substr(slash + 1), std::nullopt};
}

Document standard_input(const std::optional<std::string> &name) {
  Document document = name ? document_in_its_folder(*name) : document_as_given("-");
  // Set even when the input is empty, since having a text is what makes check_document read from
  // memory.
  document.text = read_standard_input();
  return document;
}

Result check_document(const Document &document, Sink &sink) {
  DiskSource disk(document.folder);
  InFolder output(document.folder, sink);
  Sink &to = document.folder.empty() ? sink : output;
  if (!document.text) return check(document.name, disk, to);
  MemorySource memory(disk);
  // Held under the very name the check opens, so this text is used and not a file on disk.
  memory.add(document.name, *document.text);
  return check(document.name, memory, to);
}

}  // namespace scrutex::cli
