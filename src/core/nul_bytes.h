// The NUL bytes of a file being read, kept out of the scanner's sight. flex
// marks the end of the text in its buffer with a NUL byte and takes every
// NUL it meets for a possible end: it stops, goes over the token read so far
// again to learn the state it stood in, and only then goes on. A NUL inside a
// token so costs the length of the token read so far, and a comment of n NUL
// bytes costs n * n steps (a binary file opened by mistake, a UTF-16 file, a
// pasted blob). The scanner therefore reads each NUL as a stand-in byte that
// every rule takes exactly as it takes a NUL, and puts the NUL bytes back
// into a token before its action reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scrutex {

class NulBytes {
 public:
  // The byte that stands for a NUL in the scanner's buffer. No rule names
  // either byte, so each rule matches the one where it would match the other;
  // a rule that told them apart would show in the equivalence test, whose
  // reference build reads NUL bytes as they are.
  static constexpr char stand_in = '\x01';

  // Replaces the NUL bytes among the count bytes read at offset in the file
  // by the stand-in and remembers where they were. The places before
  // kept_from are forgotten: the scanner's buffer no longer holds them.
  // False when the bytes held no NUL.
  bool hide(char *bytes, std::size_t count, std::uint64_t offset, std::uint64_t kept_from);

  // Puts back the NUL bytes among the count bytes that stand at offset in the
  // file; false when there were none.
  bool show(char *bytes, std::size_t count, std::uint64_t offset) const;

  // False when no byte the scanner's buffer may still hold was a NUL.
  bool any() const { return !words_.empty(); }

 private:
  void forget_before(std::uint64_t offset);

  // Bit b of words_[w] is set when the byte at offset 64 * (first_word_ + w)
  // + b was a NUL. The words end at the last NUL and begin at the scanner's
  // buffer, so they take an eighth of a byte for each byte the buffer holds.
  std::uint64_t first_word_ = 0;
  std::vector<std::uint64_t> words_;
};

}  // namespace scrutex
