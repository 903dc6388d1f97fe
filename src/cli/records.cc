/*
 * Places the kept records in their files' text and pairs up their messages. At a document's end a
 * Records is built over what was gathered, the format writes from it, and the store is emptied for
 * the next document.
 */
#include "records.h"

namespace scrutex::cli {

// Warnings, texts and messages are referred to, not copied, so both containers must outlive this
// object unchanged.
Records::Records(const std::vector<Warning> &warnings, const std::map<std::string, std::string> &texts)
    : warnings_(warnings), texts_(texts) {
  for (const Warning &warning : warnings)
    if (warning.partner) pair_messages_.emplace(key_of(warning.at), &warning.message);
}

Span Records::span(const Place &place, Encoding encoding) {
  auto text = texts_.find(place.file);
  if (text == texts_.end()) return {place.line, 1, place.line, 1};
  // An index is built when a file is first asked for in an encoding, then reused.
  auto index = indexes_.find({place.file, encoding});
  if (index == indexes_.end())
    index = indexes_.emplace(std::pair(place.file, encoding), LineIndex(text->second, encoding)).first;
  Range range = index->second.range(place.begin, place.end);
  return {range.start.line + 1, range.start.character + 1, range.end.line + 1, range.end.character + 1};
}

std::string_view Records::text_of(const Place &place) const {
  auto text = texts_.find(place.file);
  // substr throws when it starts past the end, hence the test; a length that runs over is cut
  // short.
  if (text == texts_.end() || place.begin > text->second.size()) return {};
  return std::string_view(text->second).substr(place.begin, place.end - place.begin);
}

// Both lines of a pair are handed over together, so the other one is there.
const std::string &Records::partner_message(const Warning &warning) const {
  auto partner = pair_messages_.find(key_of(*warning.partner));
  return partner == pair_messages_.end() ? warning.message : *partner->second;
}

void RecordsOutput::document_done() {
  Records records(warnings_, texts_);
  write(records);
  warnings_.clear();
  texts_.clear();
}

}  // namespace scrutex::cli
