// UTF-8 as documents hold it: well-formed sequences, and the
// bytes that begin none, which are taken one at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace scrutex {

// The length of the well-formed UTF-8 sequence at the start of text (which
// is not empty), or 0 for a byte that begins none: a stray continuation
// byte, a sequence cut short, an overlong form or a surrogate.
std::size_t utf8_sequence(std::string_view text);

}  // namespace scrutex
