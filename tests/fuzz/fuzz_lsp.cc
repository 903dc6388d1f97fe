// libFuzzer target for the language server's message layer: framing, JSON,
// dispatch and document edits, with the checks the messages cause. The
// server runs on no disk at all, so that what it reads is what the input
// gives it. An input that begins with "Content-" is the byte stream itself,
// headers and all; any other is cut at record separators (0x1E) into message
// bodies, each framed as a client would, so that mutations reach the JSON.
// Everything the server writes must be JSON.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "disk.h"
#include "server.h"
#include "transport.h"

namespace {

using namespace scrutex::lsp;

class NoDisk : public Disk {
 public:
  std::unique_ptr<scrutex::FileSource> files(const std::string &folder) override {
    return std::make_unique<scrutex::MemorySource>(folder);
  }
  std::optional<std::string> read(const std::string &) override { return std::nullopt; }
  std::vector<std::string> tex_files(const std::vector<std::string> &) override { return {}; }
};

// The input's stream, fed to a framer in pieces of a few sizes, so that
// messages also arrive cut in two.
class BytesTransport : public Transport {
 public:
  explicit BytesTransport(std::string bytes) : bytes_(std::move(bytes)) {}
  std::optional<Frame> read() override {
    for (;;) {
      if (std::optional<Frame> frame = framer_.next()) return frame;
      if (at_ >= bytes_.size()) return std::nullopt;
      std::size_t piece = 1 + (at_ * 7919) % 4096;
      framer_.feed(std::string_view(bytes_).substr(at_, piece));
      at_ += piece;
    }
  }
  bool input_waiting() override { return at_ < bytes_.size(); }
  void write(std::string_view body) override {
    if (!nlohmann::json::accept(body)) std::abort();
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
  Framer framer_;
};

std::string stream_of(std::string_view input) {
  if (input.starts_with("Content-")) return std::string(input);
  std::string stream;
  for (;;) {
    std::size_t end = input.find('\x1e');
    std::string_view body = input.substr(0, end);
    stream += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    stream += body;
    if (end == std::string_view::npos) return stream;
    input.remove_prefix(end + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  BytesTransport transport(stream_of(std::string_view(reinterpret_cast<const char *>(data), size)));
  NoDisk disk;
  Server(transport, disk, "fuzz").run();
  return 0;
}
