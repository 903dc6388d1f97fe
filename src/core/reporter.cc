// Holding a check's records until the lines they name have been read, then
// handing them over in the order they were made, less those that directive
// comments silence.
#include <algorithm>

#include "reporter.h"

namespace scrutex {

// A record is made in the slot after the held ones and held once it is
// whole: a record left half made by a failed allocation is never handed over.
Reporter::Held &Reporter::next_slot(Held::Kind kind) {
  if (held_end_ == held_.size()) held_.emplace_back();
  Held &held = held_[held_end_];
  held.kind = kind;
  return held;
}

void Reporter::hold() {
  ++held_end_;
  release(false);
}

// A line is read once the scanner has gone past its line end, so every
// directive on it is known; a file entered names no line.
bool Reporter::read_through(const Held &held) const {
  switch (held.kind) {
    case Held::Kind::file: return true;
    case Held::Kind::warning: return !includes_.reading(held.first.at.file, held.first.at.line);
    case Held::Kind::pair:
      return !includes_.reading(held.first.at.file, held.first.at.line) &&
             !includes_.reading(held.second_at.file, held.second_at.line);
  }
  return true;
}

bool Reporter::silenced(const Warning &warning) const {
  return silencing_.silences(warning.code, warning.at.file, warning.at.line);
}

// Hands over the held records from the first, all of them or as long as
// their lines are read, then moves those still held to the front. A sink
// that fails ends the check, and nothing held is handed over after that, so
// that the sink has received what a whole check would have begun with.
void Reporter::release(bool all) {
  try {
    while (first_held_ < held_end_ && (all || read_through(held_[first_held_])))
      hand_over(held_[first_held_++]);
  } catch (...) {
    first_held_ = held_end_ = 0;
    throw;
  }
  auto begin = held_.begin();
  std::rotate(begin, begin + static_cast<std::ptrdiff_t>(first_held_),
              begin + static_cast<std::ptrdiff_t>(held_end_));
  held_end_ -= first_held_;
  first_held_ = 0;
}

void Reporter::hand_over(const Held &held) {
  switch (held.kind) {
    case Held::Kind::file: sink_.file_entered(held.first.message); break;
    case Held::Kind::warning:
      if (silenced(held.first))
        ++silenced_count_;
      else
        sink_.warning(held.first);
      break;
    case Held::Kind::pair:
      opener_line_.code = Code::unmatched_opener;
      opener_line_.at = held.second_at;
      opener_line_.message.assign(*held.second_message);
      opener_line_.partner = held.first.at;
      if (silenced(held.first) || silenced(opener_line_)) {
        silenced_count_ += 2;
      } else {
        sink_.warning(held.first);
        sink_.warning(opener_line_);
      }
      break;
  }
}

void Reporter::finish() {
  release(true);
  sink_.silenced(silenced_count_);
}

}  // namespace scrutex
