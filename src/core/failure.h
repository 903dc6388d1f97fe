// How a check ends early: every fatal condition (exhausted memory, a pop on
// an empty group stack, a failure of the scanner's own machinery) is thrown
// as a Failure and caught where the check began, which turns it into the
// check's result. Nothing in the core ends the process.
#pragma once

#include <new>
#include <vector>

#include "scrutex/check.h"

namespace scrutex {

struct Failure {
  Status status;
  const char *message;  // a literal: the text after "Scrutex: "
};

[[noreturn]] inline void fail(const char *message, Status status) {
  throw Failure{status, message};
}

// Both stacks start with room for 10 records, taken before the check reads
// anything, and double it whenever a push finds them full; a failed growth
// ends the check with its own message.
template <typename Record>
void take_first_room(std::vector<Record> &stack, int capacity) {
  try {
    stack.reserve(static_cast<size_t>(capacity));
  } catch (const std::bad_alloc &) {
    fail("not enough memory for stacks", Status::no_memory);
  }
}

template <typename Record>
void make_room(std::vector<Record> &stack, int &capacity, const char *failure) {
  if (static_cast<int>(stack.size()) < capacity) return;
  try {
    stack.reserve(static_cast<size_t>(capacity) * 2);
  } catch (const std::bad_alloc &) {
    fail(failure, Status::no_memory);
  }
  capacity *= 2;
}

}  // namespace scrutex
