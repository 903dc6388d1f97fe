// libFuzzer target: checks each input through the library, with its files
// held in memory. Built twice: FUZZ_FILES 0 takes the input as the document;
// FUZZ_FILES 1 splits it at form feeds into the document and the files it may
// include. Every record must stand inside the file it names, every unmatched
// line must name its partner, and every file a check opened must be closed
// again when it returns. A run mark in the data stands for a long run of one
// byte, so that short data reaches tokens of up to a mebibyte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "scrutex/check.h"

namespace {

// The names an \input in the fuzz data can reach: plain, with the extension
// left off, with a blank and with a Latin-1 letter.
constexpr const char *FILE_NAMES[] = {"doc.tex", "a.tex", "b", "c d.tex", "\xe5.tex"};
constexpr char SEPARATOR = '\f';

// ESC and an asterisk, then a byte and a count c: the byte repeated
// (c + 1) * 4096 times. A cost that grows faster than a token's length shows
// only in long tokens, which mutations of the data itself seldom make: runs
// of the same byte inside one token (NUL bytes in a comment, say) must
// stretch over tens of kilobytes before they take a second.
constexpr std::string_view RUN_MARK = "\x1b*";
constexpr std::size_t RUN_UNIT = 4096;

// The runs end where the data, expanded, reaches 64 KiB, and the files of
// the files mode stop opening once a check has read that much (data that
// includes a long file again and again costs the product of the two lengths,
// as in TeX). In the sanitized build, data of which each byte makes a record
// (a brace left open) takes 2 to 4 microseconds a byte, as the machine is
// loaded, so a unit stays well under the second that counts as slow unless
// its cost grows faster than its length: a comment of 64 KiB of NUL bytes
// took more than 40 seconds when each NUL cost the length of the token.
constexpr std::size_t MOST_BYTES = 64 << 10;

std::string expand_runs(std::string_view data) {
  std::string text;
  for (std::size_t mark; (mark = data.find(RUN_MARK)) != data.npos && data.size() - mark >= 4;) {
    text.append(data.substr(0, mark));
    std::size_t length = (static_cast<unsigned char>(data[mark + 3]) + 1) * RUN_UNIT;
    text.append(std::min(length, MOST_BYTES - std::min(text.size(), MOST_BYTES)),
                data[mark + 2]);
    data.remove_prefix(mark + 4);
  }
  text.append(data);
  return text;
}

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
// name it was opened by, which is the name its records give. The document
// always opens; an included file only while the bytes read stay within
// MOST_BYTES.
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
    if (bytes_opened_ > 0 && bytes_opened_ + text.size() > MOST_BYTES) return {};
    sizes[opened.name] = text.size();
    bytes_opened_ += text.size();
    opened.input = std::make_unique<CountedInput>(std::move(text));
    return opened;
  }
  std::map<std::string, std::size_t> sizes;

 private:
  scrutex::FileSource &inner_;
  std::size_t bytes_opened_ = 0;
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
  const std::string text = expand_runs({reinterpret_cast<const char *>(data), size});
  const char *bytes = text.data();
  const char *end = bytes + text.size();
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
