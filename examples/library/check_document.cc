// A program that checks a LaTeX document through the Scrutex library and
// prints each warning with its kind and the bytes it is about, reading the
// document's files from the disk and the document itself from memory, as an
// editor with an unsaved buffer would.
//
// Usage: check_document FILE.tex   (run in the document's folder)
#include <scrutex/check.h>

#include <fstream>
#include <iostream>
#include <iterator>

class PrintWarnings : public scrutex::Sink {
 public:
  void file_entered(std::string_view name) override { std::cout << "reading " << name << "\n"; }
  void warning(const scrutex::Warning &w) override {
    std::cout << w.at.file << ":" << w.at.line << ": [" << scrutex::code_name(w.code)
              << "] bytes " << w.at.begin << "-" << w.at.end << ": " << w.message << "\n";
  }
};

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: check_document FILE.tex\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

  scrutex::DiskSource disk;
  scrutex::MemorySource files(disk);  // the buffer first, then the disk
  files.add(argv[1], text);
  PrintWarnings sink;
  scrutex::Result result = scrutex::check(argv[1], files, sink);
  if (result.status != scrutex::Status::ok) {
    std::cerr << "check_document: " << result.message << "\n";
    return 1;
  }
  return 0;
}
