// Hiding the NUL bytes of a file from the scanner and showing them to the
// rule actions again.
#include "nul_bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace scrutex {

namespace {

constexpr std::uint64_t all_nul = ~std::uint64_t{0};

// Replaces the NUL bytes among the count bytes (64 at most) at bytes, whose
// first one stands at bit first of its word, and gives the bits of those
// NUL bytes. No branch depends on a byte, so that a file full of NUL bytes
// (UTF-16 text) costs no more than one without.
std::uint64_t replace_nul_bytes(char *bytes, std::size_t count, unsigned first) {
  std::uint64_t nul = 0;
  for (std::size_t i = 0; i < count; ++i) {
    nul |= std::uint64_t{bytes[i] == '\0'} << (first + i);
    bytes[i] = bytes[i] == '\0' ? NulBytes::stand_in : bytes[i];
  }
  return nul;
}

}  // namespace

void NulBytes::forget_before(std::uint64_t offset) {
  std::uint64_t word = offset / 64;
  if (word <= first_word_) return;
  std::uint64_t dropped = std::min<std::uint64_t>(word - first_word_, words_.size());
  words_.erase(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(dropped));
  first_word_ = word;
}

// Most reads hold no NUL byte, which memchr tells fastest; from the first
// NUL on, the bytes are taken a word of places at a time.
bool NulBytes::hide(char *bytes, std::size_t count, std::uint64_t offset,
                    std::uint64_t kept_from) {
  forget_before(kept_from);
  const char *first = static_cast<const char *>(std::memchr(bytes, '\0', count));
  if (first == nullptr) return false;
  std::uint64_t end = offset + count;
  for (std::uint64_t at = offset + static_cast<std::uint64_t>(first - bytes); at < end;) {
    std::uint64_t word_end = std::min(end, (at / 64 + 1) * 64);
    std::uint64_t nul = replace_nul_bytes(bytes + (at - offset), word_end - at,
                                          static_cast<unsigned>(at % 64));
    if (nul != 0) {
      std::uint64_t word = at / 64 - first_word_;
      if (word >= words_.size()) words_.resize(word + 1);
      words_[word] |= nul;
    }
    at = word_end;
  }
  return true;
}

bool NulBytes::show(char *bytes, std::size_t count, std::uint64_t offset) const {
  std::uint64_t from = offset - first_word_ * 64;
  std::uint64_t end = std::min<std::uint64_t>(from + count, words_.size() * 64);
  bool shown = false;
  for (std::uint64_t at = from; at < end;) {
    std::uint64_t word = words_[at / 64];
    if (word == all_nul && at % 64 == 0 && end - at >= 64) {
      std::memset(bytes + (at - from), '\0', 64);
      shown = true;
      at += 64;
      continue;
    }
    std::uint64_t later = word >> (at % 64);
    if (later == 0) {
      at = (at / 64 + 1) * 64;
      continue;
    }
    at += static_cast<std::uint64_t>(std::countr_zero(later));
    if (at >= end) break;
    bytes[at - from] = '\0';
    shown = true;
    ++at;
  }
  return shown;
}

}  // namespace scrutex
