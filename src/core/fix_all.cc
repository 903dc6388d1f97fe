// Fix all: every warning's mend of a file joined into one edit, and the
// fixed text checked again, so that the edit mends exactly the warnings it
// says it mends and makes none.
#include "scrutex/fixes.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace scrutex {

namespace {

// A mend fix all takes: its edits, and the warnings they mend.
struct TakenMend {
  std::vector<Edit> edits;
  std::vector<std::size_t> warnings;
};

bool same_edit(const Edit &a, const Edit &b) {
  return a.begin == b.begin && a.end == b.end && a.replacement == b.replacement;
}

// The edits of the mends taken, by where they begin and end, each with the
// index of its mend. An edit meets one taken when it overlaps or touches it:
// an insertion right at the end of another's text changes what that one is
// about as much as an overlap. Edits of two mends taken never meet, and
// those of one mend are in file order and do not overlap, so in the order of
// their beginnings their ends rise too: of the edits that begin at or before
// a place, the last reaches furthest, and of those that begin after it, the
// first is nearest.
class EditPlaces {
 public:
  void add(const std::vector<Edit> &edits, std::size_t mend) {
    for (const Edit &edit : edits) mends_.emplace(std::pair{edit.begin, edit.end}, mend);
  }

  // The mend with an edit that begins and ends where edit does.
  std::optional<std::size_t> mend_at(const Edit &edit) const {
    auto found = mends_.find({edit.begin, edit.end});
    if (found == mends_.end()) return std::nullopt;
    return found->second;
  }

  bool meets(const Edit &edit) const {
    auto after = first_after(edit.end);
    return after != mends_.begin() && std::prev(after)->first.second >= edit.begin;
  }

  // The mends of the edits on either side of place: the last that begins at
  // or before it and the first that begins after it.
  std::vector<std::size_t> mends_around(std::uint64_t place) const {
    std::vector<std::size_t> around;
    auto after = first_after(place);
    if (after != mends_.begin()) around.push_back(std::prev(after)->second);
    if (after != mends_.end()) around.push_back(after->second);
    return around;
  }

 private:
  using Places = std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t>;

  Places::const_iterator first_after(std::uint64_t place) const {
    return mends_.upper_bound({place, std::numeric_limits<std::uint64_t>::max()});
  }

  Places mends_;
};

// The mend taken with exactly the edits of fix, if any. Only the mend with
// an edit where fix's first one is can be it, since the edits of two mends
// never meet (and every mend has an edit).
std::optional<std::size_t> same_mend(const Fix &fix, const std::vector<TakenMend> &taken,
                                     const EditPlaces &places) {
  std::optional<std::size_t> mend = places.mend_at(fix.edits.front());
  if (mend && std::equal(taken[*mend].edits.begin(), taken[*mend].edits.end(), fix.edits.begin(),
                         fix.edits.end(), same_edit))
    return mend;
  return std::nullopt;
}

// Each warning's mend, unless it meets one taken before it; one that is the
// same as a mend taken joins it.
std::vector<TakenMend> mends_that_fit(const std::vector<Warning> &warnings, std::string_view text,
                                      const std::set<Code> &kinds) {
  std::vector<TakenMend> taken;
  EditPlaces places;
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    if (!kinds.count(warnings[i].code)) continue;
    std::optional<Fix> fix = quick_fix(warnings[i], text);
    if (!fix) continue;
    if (std::optional<std::size_t> same = same_mend(*fix, taken, places)) {
      taken[*same].warnings.push_back(i);
    } else if (std::none_of(fix->edits.begin(), fix->edits.end(),
                            [&](const Edit &edit) { return places.meets(edit); })) {
      places.add(fix->edits, taken.size());
      taken.push_back(TakenMend{std::move(fix->edits), {i}});
    }
  }
  return taken;
}

std::vector<Edit> edits_in_order(const std::vector<TakenMend> &mends) {
  std::vector<Edit> edits;
  for (const TakenMend &mend : mends) edits.insert(edits.end(), mend.edits.begin(), mend.edits.end());
  std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.begin < b.begin; });
  return edits;
}

std::string applied(const std::vector<Edit> &edits, std::string_view text) {
  std::string fixed;
  std::uint64_t done = 0;
  for (const Edit &edit : edits) {
    fixed.append(text.substr(done, edit.begin - done)).append(edit.replacement);
    done = edit.end;
  }
  return fixed.append(text.substr(done));
}

// Where an offset of the fixed text was in the text before the edits; inside
// a replacement, where the replaced text began. The edits are in file order
// and do not overlap, so their replacements follow each other in the fixed
// text too, and the one at or before an offset is found by halving.
class OffsetsBefore {
 public:
  explicit OffsetsBefore(const std::vector<Edit> &edits) : edits_(edits) {
    std::int64_t shift = 0;
    for (const Edit &edit : edits) {
      begins_after_.push_back(edit.begin + shift);
      shift += static_cast<std::int64_t>(edit.replacement.size()) -
               static_cast<std::int64_t>(edit.end - edit.begin);
    }
  }

  std::uint64_t operator()(std::uint64_t offset) const {
    auto after = std::upper_bound(begins_after_.begin(), begins_after_.end(), offset);
    if (after == begins_after_.begin()) return offset;
    const Edit &edit = edits_[static_cast<std::size_t>(after - begins_after_.begin()) - 1];
    std::uint64_t replacement_end = *std::prev(after) + edit.replacement.size();
    return offset < replacement_end ? edit.begin : offset - replacement_end + edit.end;
  }

 private:
  const std::vector<Edit> &edits_;
  std::vector<std::uint64_t> begins_after_;  // where each replacement begins in the fixed text
};

// A warning told apart from the others by what it says and where it begins
// in the text before the edits: the line may change, what it says may not.
using WarningKey = std::tuple<Code, std::string_view, std::uint64_t>;

// The places, in the text before the edits, of the warnings the fixed text
// has and should not, and of those it should have and lacks.
std::vector<std::uint64_t> surprises(const std::vector<Warning> &warnings,
                                     const std::vector<TakenMend> &mends, const std::vector<Edit> &edits,
                                     const std::vector<Warning> &after) {
  std::vector<bool> mended(warnings.size());
  for (const TakenMend &mend : mends)
    for (std::size_t i : mend.warnings) mended[i] = true;
  std::multiset<WarningKey> expected;
  for (std::size_t i = 0; i < warnings.size(); ++i)
    if (!mended[i]) expected.emplace(warnings[i].code, warnings[i].message, warnings[i].at.begin);
  OffsetsBefore offset_before(edits);
  std::vector<std::uint64_t> places;
  for (const Warning &warning : after) {
    std::uint64_t place = offset_before(warning.at.begin);
    auto found = expected.find({warning.code, warning.message, place});
    if (found == expected.end()) places.push_back(place);
    else expected.erase(found);
  }
  for (const WarningKey &lacking : expected) places.push_back(std::get<2>(lacking));
  return places;
}

// How far place is from the nearest of mend's edits; 0 inside one.
std::uint64_t distance(const TakenMend &mend, std::uint64_t place) {
  std::uint64_t nearest = std::numeric_limits<std::uint64_t>::max();
  for (const Edit &edit : mend.edits)
    nearest = std::min(nearest, place < edit.begin ? edit.begin - place : place > edit.end ? place - edit.end : 0);
  return nearest;
}

// Drops, for each place, the mend whose edits are nearest to it, the first
// of two as near. Any other mend's edits lie beyond those on either side of
// the place, so one of those two mends is the nearest.
void drop_nearest(std::vector<TakenMend> &mends, const std::vector<std::uint64_t> &places) {
  EditPlaces where;
  for (std::size_t i = 0; i < mends.size(); ++i) where.add(mends[i].edits, i);
  std::vector<bool> dropped(mends.size());
  for (std::uint64_t place : places) {
    std::pair<std::uint64_t, std::size_t> nearest{std::numeric_limits<std::uint64_t>::max(), 0};
    for (std::size_t i : where.mends_around(place)) nearest = std::min(nearest, {distance(mends[i], place), i});
    dropped[nearest.second] = true;
  }
  std::vector<TakenMend> kept;
  for (std::size_t i = 0; i < mends.size(); ++i)
    if (!dropped[i]) kept.push_back(std::move(mends[i]));
  mends = std::move(kept);
}

std::string fix_all_title(std::size_t mended) {
  return mended == 1 ? "Fix the 1 warning that needs no judgement"
                     : "Fix the " + std::to_string(mended) + " warnings that need no judgement";
}

}  // namespace

std::set<Code> default_fix_all_kinds() {
  std::set<Code> kinds;
  for (int i = 0; i < code_count; ++i)
    if (fix_all_takes(static_cast<Code>(i))) kinds.insert(static_cast<Code>(i));
  return kinds;
}

FixAll fix_all(const std::vector<Warning> &warnings, std::string_view file_text,
               const CheckAgain &check_again, const std::set<Code> &kinds) {
  std::vector<TakenMend> mends = mends_that_fit(warnings, file_text, kinds);
  std::vector<Edit> edits = edits_in_order(mends);
  // Each round drops at least one mend, until the file checked again shows
  // exactly what the mends promise.
  while (!mends.empty()) {
    std::vector<std::uint64_t> places =
        surprises(warnings, mends, edits, check_again(applied(edits, file_text)));
    if (places.empty()) break;
    drop_nearest(mends, places);
    edits = edits_in_order(mends);
  }
  FixAll all;
  for (const TakenMend &mend : mends) all.mended.insert(all.mended.end(), mend.warnings.begin(), mend.warnings.end());
  std::sort(all.mended.begin(), all.mended.end());
  all.fix = Fix{fix_all_title(all.mended.size()), std::move(edits)};
  return all;
}

}  // namespace scrutex
