#include "diagnostics.h"

#include <tuple>
#include <utility>

#include "positions.h"

namespace scrutex::lsp {

namespace {

// A warning's place, which is also how its partner names it.
using PlaceKey = std::tuple<std::string, int, std::uint64_t, std::uint64_t>;
PlaceKey key_of(const Place &place) { return {place.file, place.line, place.begin, place.end}; }

// The files' line indexes, made once each and only for files with findings.
class Indexes {
 public:
  Indexes(const std::map<std::string, FileFindings> &files, Encoding encoding)
      : files_(files), encoding_(encoding) {}
  Range range(const std::string &path, const Place &place) {
    auto found = indexes_.find(path);
    if (found == indexes_.end()) {
      auto file = files_.find(path);
      std::string_view text = file == files_.end() ? std::string_view{} : file->second.text;
      found = indexes_.emplace(path, LineIndex(text, encoding_)).first;
    }
    return found->second.range(place.begin, place.end);
  }

 private:
  const std::map<std::string, FileFindings> &files_;
  Encoding encoding_;
  std::map<std::string, LineIndex> indexes_;
};

}  // namespace

std::map<std::string, FileFindings> findings_of(CheckedTree checked, Encoding encoding,
                                                const std::set<Code> &ignored, const UriOf &uri_of) {
  std::map<std::string, FileFindings> files;
  std::map<PlaceKey, std::string> messages;
  for (const Warning &warning : checked.warnings) {
    messages.emplace(key_of(warning.at), warning.message);
    std::string path = checked.path_of(warning.at.file);
    if (!files.count(path)) files[path].text = std::move(checked.files[path]);
  }
  for (const Warning &warning : checked.warnings)
    if (warning.partner) {
      std::string path = checked.path_of(warning.partner->file);
      if (!files.count(path)) files[path].text = std::move(checked.files[path]);
    }

  Indexes indexes(files, encoding);
  // A file included twice gives its warnings twice; they are one finding.
  std::set<std::tuple<std::string, PlaceKey, Code, std::string>> seen;
  for (Warning &warning : checked.warnings) {
    if (ignored.count(warning.code)) continue;
    std::string path = checked.path_of(warning.at.file);
    if (!seen.emplace(path, key_of(warning.at), warning.code, warning.message).second) continue;
    Diagnostic diagnostic{indexes.range(path, warning.at), std::string(code_name(warning.code)),
                          warning.message, {}};
    if (warning.partner) {
      std::string partner_path = checked.path_of(warning.partner->file);
      auto message = messages.find(key_of(*warning.partner));
      diagnostic.related.push_back(
          {Location{uri_of(partner_path), indexes.range(partner_path, *warning.partner)},
           message == messages.end() ? std::string("the other line of the pair") : message->second});
    }
    files[path].findings.push_back(Finding{std::move(warning), std::move(diagnostic)});
  }
  // Files that only a partner or an ignored warning brought in have nothing.
  std::erase_if(files, [](const auto &file) { return file.second.findings.empty(); });
  return files;
}

}  // namespace scrutex::lsp
