// The byte layer of the language server: JSON-RPC messages framed by a
// Content-Length header, read from and written to a pair of file
// descriptors (standard input and output), and a transport held in memory
// for tests. What a message says is protocol.h's business.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrutex::lsp {

// Messages bigger than this are refused unread: a client that sends one is
// broken, and keeping it would let it take the machine's memory.
inline constexpr std::size_t max_message_size = std::size_t{64} << 20;

// One framed message, or what made the framing fail for one.
struct Frame {
  enum class Kind {
    message,     // body holds the message
    too_large,   // its body is being skipped unread
    bad_header,  // a header without a usable Content-Length, skipped
  };
  Kind kind = Kind::message;
  std::string body;
};

// Cuts a stream of bytes into frames. Fed as the bytes come; holds at most
// one unfinished message, never the body of one that is too large.
class Framer {
 public:
  explicit Framer(std::size_t limit = max_message_size) : limit_(limit) {}
  void feed(std::string_view bytes);
  std::optional<Frame> next();

 private:
  std::optional<Frame> header_frame(std::string_view header);
  std::size_t available() const { return buffer_.size() - start_; }
  void consume(std::size_t count);

  std::size_t limit_;
  std::string buffer_;
  std::size_t start_ = 0;       // bytes of buffer_ already taken
  std::size_t body_size_ = 0;   // of the message whose header has been read
  bool in_body_ = false;
  std::size_t to_skip_ = 0;     // bytes left of a body that is too large
};

class Transport {
 public:
  virtual ~Transport() = default;
  // The next frame, waiting for it; nothing once the input has ended.
  virtual std::optional<Frame> read() = 0;
  // Whether input is there to read now, so that work it makes out of date
  // can wait for it.
  virtual bool input_waiting() = 0;
  virtual void write(std::string_view body) = 0;
};

// Standard input and output, or any pair of descriptors.
class FdTransport : public Transport {
 public:
  FdTransport(int input, int output) : input_(input), output_(output) {}
  std::optional<Frame> read() override;
  bool input_waiting() override;
  void write(std::string_view body) override;

 private:
  bool fill();  // one read(2) into the framer; false at the end of input

  int input_;
  int output_;
  bool ended_ = false;
  Framer framer_;
  std::optional<Frame> ready_;
};

// Frames given by a test, and the bodies written, kept in order.
class FakeTransport : public Transport {
 public:
  void send(std::string body) { incoming.push_back(Frame{Frame::Kind::message, std::move(body)}); }
  std::optional<Frame> read() override;
  bool input_waiting() override { return !incoming.empty(); }
  void write(std::string_view body) override { written.emplace_back(body); }

  std::deque<Frame> incoming;
  std::vector<std::string> written;
};

}  // namespace scrutex::lsp
