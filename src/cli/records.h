// What the machine formats share: a document's records, kept until its check
// has ended together with the bytes of the files they name (a file's bytes
// come once it is read, after most of its warnings), and the places of the
// records in lines and columns counted from 1.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "output.h"
#include "scrutex/positions.h"

namespace scrutex::cli {

// Where a record's byte range lies, from 1: its first character's line and
// column, and the line and column just past its end.
struct Span {
  int line, column, end_line, end_column;
};

// The records of one document with the bytes of its files, each file's lines
// indexed once.
class Records {
 public:
  Records(const std::vector<Warning> &warnings, const std::map<std::string, std::string> &texts);
  const std::vector<Warning> &warnings() const { return warnings_; }
  // Characters counted as the encoding counts them; a file whose bytes are
  // not at hand has the line the record names, at its start.
  Span span(const Place &place, Encoding encoding);
  // The bytes of the place's range; empty when its file's are not at hand.
  std::string_view text_of(const Place &place) const;
  // The message of the pair's other line.
  const std::string &partner_message(const Warning &warning) const;

 private:
  using PlaceKey = std::tuple<std::string, int, std::uint64_t, std::uint64_t>;
  static PlaceKey key_of(const Place &place) { return {place.file, place.line, place.begin, place.end}; }

  const std::vector<Warning> &warnings_;
  const std::map<std::string, std::string> &texts_;
  std::map<std::pair<std::string, Encoding>, LineIndex> indexes_;
  std::map<PlaceKey, const std::string *> pair_messages_;
};

class RecordsOutput : public Output {
 public:
  void file_entered(std::string_view) override {}
  void warning(const Warning &warning) override { warnings_.push_back(warning); }
  bool wants_texts() const override { return true; }
  void file_read(std::string_view name, std::string_view text) override {
    texts_.insert_or_assign(std::string(name), std::string(text));
  }
  void document_done() override;

 protected:
  virtual void write(Records &records) = 0;

 private:
  std::vector<Warning> warnings_;
  std::map<std::string, std::string> texts_;
};

}  // namespace scrutex::cli
