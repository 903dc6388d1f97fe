// Content-Length framing as the base protocol defines it: header lines ended
// by CR LF, an empty line, then exactly that many bytes of body. Headers other
// than Content-Length (Content-Type) are read and ignored.
#include "transport.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace scrutex::lsp {

namespace {

constexpr std::string_view header_end = "\r\n\r\n";
// A header this long without its end is not a header: the stream is lost.
constexpr std::size_t max_header_size = 64 * 1024;

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The value of the Content-Length line of a header, if it has one.
std::optional<std::size_t> content_length(std::string_view header) {
  std::optional<std::size_t> length;
  while (!header.empty()) {
    std::size_t end = header.find("\r\n");
    std::string_view line = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view{} : header.substr(end + 2);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !same_letters(trimmed(line.substr(0, colon)), "content-length"))
      continue;
    std::string_view value = trimmed(line.substr(colon + 1));
    std::size_t parsed = 0;
    auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (error != std::errc() || rest != value.data() + value.size() || value.empty())
      return std::nullopt;
    length = parsed;
  }
  return length;
}

}  // namespace

void Framer::feed(std::string_view bytes) {
  std::size_t skipped = std::min(to_skip_, bytes.size());
  to_skip_ -= skipped;
  buffer_.append(bytes.substr(skipped));
}

void Framer::consume(std::size_t count) {
  start_ += count;
  // Taken bytes are dropped once they are most of the buffer, so that the
  // buffer holds about one message whatever the stream's length.
  if (start_ > buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
}

std::optional<Frame> Framer::header_frame(std::string_view header) {
  std::optional<std::size_t> length = content_length(header);
  if (!length) return Frame{Frame::Kind::bad_header, {}};
  if (*length > limit_) {
    std::size_t here = std::min(*length, available());
    consume(here);
    to_skip_ = *length - here;
    return Frame{Frame::Kind::too_large, {}};
  }
  body_size_ = *length;
  in_body_ = true;
  return std::nullopt;
}

std::optional<Frame> Framer::next() {
  if (!in_body_) {
    std::string_view rest = std::string_view(buffer_).substr(start_);
    std::size_t end = rest.find(header_end);
    if (end == std::string_view::npos) {
      if (rest.size() <= max_header_size) return std::nullopt;
      consume(rest.size());
      return Frame{Frame::Kind::bad_header, {}};
    }
    std::string header(rest.substr(0, end));
    consume(end + header_end.size());
    if (std::optional<Frame> failed = header_frame(header)) return failed;
  }
  if (available() < body_size_) return std::nullopt;
  Frame frame{Frame::Kind::message, buffer_.substr(start_, body_size_)};
  in_body_ = false;
  consume(body_size_);
  return frame;
}

bool FdTransport::fill() {
  char chunk[64 * 1024];
  for (;;) {
    ssize_t got = ::read(input_, chunk, sizeof chunk);
    if (got > 0) {
      framer_.feed(std::string_view(chunk, static_cast<std::size_t>(got)));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    ended_ = true;
    return false;
  }
}

std::optional<Frame> FdTransport::read() {
  if (ready_) return std::exchange(ready_, std::nullopt);
  for (;;) {
    if (std::optional<Frame> frame = framer_.next()) return frame;
    if (ended_ || !fill()) return std::nullopt;
  }
}

bool FdTransport::input_waiting() {
  if (ready_) return true;
  ready_ = framer_.next();
  if (ready_ || ended_) return ready_.has_value();
  pollfd input{input_, POLLIN, 0};
  // Bytes of a message on their way count: the message will be read next.
  return ::poll(&input, 1, 0) > 0;
}

void FdTransport::write(std::string_view body) {
  std::string message = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  message.append(body);
  std::string_view rest = message;
  while (!rest.empty()) {
    ssize_t written = ::write(output_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the client is gone; the input's end follows
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::optional<Frame> FakeTransport::read() {
  if (incoming.empty()) return std::nullopt;
  Frame frame = std::move(incoming.front());
  incoming.pop_front();
  return frame;
}

}  // namespace scrutex::lsp
