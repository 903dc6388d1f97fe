// libFuzzer target: checks each input through the library, with its files
// held in memory. Built twice: FUZZ_FILES 0 takes the input as the document;
// FUZZ_FILES 1 splits it at form feeds into the document and the files it may
// include. Every record must stand inside the file it names, every unmatched
// line must name its partner, and every file a check opened must be closed
// again when it returns.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "scrutex/check.h"

namespace {

// The names an \input in the fuzz data can reach: plain, with the extension
// left off, with a blank and with a Latin-1 letter.
constexpr const char *FILE_NAMES[] = {"doc.tex", "a.tex", "b", "c d.tex", "\xe5.tex"};
constexpr char SEPARATOR = '\f';

int live_inputs = 0;

// A file's bytes, counted while they are open.
class CountedInput : public scrutex::Input {
 public:
  explicit CountedInput(std::string text) : text_(std::move(text)) { ++live_inputs; }
  ~CountedInput() override { --live_inputs; }
  std::ptrdiff_t read(char *buffer, std::size_t size) override {
    std::size_t count = text_.copy(buffer, size, position_);
    position_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  std::string text_;
  std::size_t position_ = 0;
};

// Opens through the memory source, and keeps the size of each file by every
// name it was opened by, which is the name its records give.
class CountingSource : public scrutex::FileSource {
 public:
  explicit CountingSource(scrutex::FileSource &inner) : inner_(inner) {}
  scrutex::OpenedFile open(const std::string &name) override {
    scrutex::OpenedFile opened = inner_.open(name);
    if (opened.input == nullptr) return opened;
    std::string text;
    char buffer[4096];
    for (std::ptrdiff_t count; (count = opened.input->read(buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(count));
    sizes[opened.name] = text.size();
    opened.input = std::make_unique<CountedInput>(std::move(text));
    return opened;
  }
  std::map<std::string, std::size_t> sizes;

 private:
  scrutex::FileSource &inner_;
};

class CheckingSink : public scrutex::Sink {
 public:
  explicit CheckingSink(const std::map<std::string, std::size_t> &sizes) : sizes_(sizes) {}
  void file_entered(std::string_view) override {}
  void warning(const scrutex::Warning &warning) override {
    check_place(warning.at);
    bool unmatched = warning.code == scrutex::Code::unmatched_closer ||
                     warning.code == scrutex::Code::unmatched_opener;
    if (unmatched != warning.partner.has_value()) std::abort();
    if (warning.partner) check_place(*warning.partner);
  }

 private:
  void check_place(const scrutex::Place &place) {
    auto size = sizes_.find(place.file);
    if (size == sizes_.end() || place.begin > place.end || place.end > size->second ||
        place.line < 1)
      std::abort();
  }
  const std::map<std::string, std::size_t> &sizes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  scrutex::MemorySource memory;
  const char *bytes = reinterpret_cast<const char *>(data);
  const char *end = bytes + size;
  for (const char *name : FILE_NAMES) {
    const char *stop = FUZZ_FILES ? static_cast<const char *>(
                                        std::memchr(bytes, SEPARATOR, end - bytes))
                                  : nullptr;
    memory.add(name, std::string(bytes, (stop ? stop : end) - bytes));
    if (stop == nullptr) break;  // a name with no piece cannot be opened
    bytes = stop + 1;
  }
  CountingSource files(memory);
  CheckingSink sink(files.sizes);
  scrutex::Result result = scrutex::check(FILE_NAMES[0], files, sink);
  if (result.status != scrutex::Status::ok || live_inputs != 0) std::abort();
  return 0;
}
