/*
 * Feeds byte streams to a Framer in pieces of several sizes and compares the frames that come out
 * with the expected ones. Helpers build well-formed messages, run the bytes through a fresh
 * Framer, and spell the frames as one string such as "badm({})", so that order, kind and body are
 * compared at once. The last test sends a message through a pipe between two FdTransport objects
 * instead.
 */
#include "transport.h"

#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace scrutex::lsp {
namespace {

std::string framed(const std::string &body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Everything a framer makes of the bytes, fed in pieces of the given size.
std::vector<Frame> frames_of(const std::string &bytes, std::size_t piece,
                             std::size_t limit = max_message_size) {
  Framer framer(limit);
  std::vector<Frame> frames;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    // One piece can complete several frames, so next() is called until it has none left before
    // more bytes go in.
    framer.feed(std::string_view(bytes).substr(at, piece));
    while (std::optional<Frame> frame = framer.next()) frames.push_back(*frame);
  }
  return frames;
}

std::string kinds(const std::vector<Frame> &frames) {
  std::string kinds;
  for (const Frame &frame : frames)
    kinds += frame.kind == Frame::Kind::message ? "m(" + frame.body + ")"
             : frame.kind == Frame::Kind::too_large ? "large" : "bad";
  return kinds;
}

TEST(Framer, CutsTheStreamWhateverThePiecesAre) {
  std::string stream = framed("{\"a\":1}") + framed("") + framed("{}");
  for (std::size_t piece : {1, 2, 7, 1000})
    EXPECT_EQ(kinds(frames_of(stream, piece)), "m({\"a\":1})m()m({})") << piece;
}

TEST(Framer, HeadersAsTheBaseProtocolAllowsThem) {
  struct Case {
    std::string bytes, frames;
  } cases[] = {
      {"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nContent-Length: 2\r\n\r\n{}", "m({})"},
      {"content-length:2\r\n\r\n{}", "m({})"},
      {"Content-Length:   2  \r\n\r\n{}", "m({})"},
      {"Content-Type: x\r\n\r\n" + framed("{}"), "badm({})"},
      {"Content-Length: two\r\n\r\n" + framed("{}"), "badm({})"},
      {"Content-Length: -2\r\n\r\n" + framed("{}"), "badm({})"},
      {"Content-Length: 99999999999999999999999\r\n\r\n" + framed("{}"), "badm({})"},
      {std::string(70000, 'x'), "bad"},
      {"Content-Length: 5\r\n\r\n{}", ""},  // cut short: waits for the rest
  };
  // Pieces of 3 bytes split header names, numbers and the blank line. A bad header yields one
  // "bad", and the message after its blank line is still read.
  for (const Case &c : cases) EXPECT_EQ(kinds(frames_of(c.bytes, 3)), c.frames) << c.bytes;
}

TEST(Framer, SkipsABodyTooLargeWithoutKeepingIt) {
  std::string stream = framed(std::string(100, 'x')) + framed("{}");
  for (std::size_t piece : {1, 10, 1000}) EXPECT_EQ(kinds(frames_of(stream, piece, 50)), "largem({})");
}

TEST(FdTransport, ReadsWhatAnotherWrote) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  FdTransport writer(-1, pipe_ends[1]);
  // The accented letter takes two bytes, so the body is 10 bytes but 9 characters; a length
  // counted in characters would cut it short.
  writer.write("{\"x\":\"\xc3\xa9\"}");
  FdTransport reader(pipe_ends[0], -1);
  EXPECT_TRUE(reader.input_waiting());
  // With the write end still open, the second read would wait for more bytes instead of seeing the
  // end.
  close(pipe_ends[1]);
  std::optional<Frame> frame = reader.read();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->body, "{\"x\":\"\xc3\xa9\"}");
  EXPECT_FALSE(reader.read());  // the end of the input
  EXPECT_FALSE(reader.input_waiting());
  close(pipe_ends[0]);
}

}  // namespace
}  // namespace scrutex::lsp
