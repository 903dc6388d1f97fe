#include "diagnostics.h"

#include <tuple>
#include <utility>

#include "scrutex/positions.h"

namespace scrutex::lsp {

namespace {

// A warning's place, which is also how its partner names it; the name is the
// file's as the check opened it.
using PlaceKey = std::tuple<std::string, int, std::uint64_t, std::uint64_t>;
PlaceKey key_of(const Place &place) { return {place.file, place.line, place.begin, place.end}; }

// A file the warnings name, met warning after warning: its findings, the
// index of its lines, and the warnings it has already had.
struct NamedFile {
  FileFindings *findings;
  LineIndex index;
  bool read_again;  // included more than once, so its warnings may repeat
  std::set<std::tuple<int, std::uint64_t, std::uint64_t, Code>> seen;
};

// The files by the names the warnings give, each looked up once in a run of
// warnings that name the same file, as most runs do.
class Files {
 public:
  Files(CheckedTree &checked, Encoding encoding) : checked_(checked), encoding_(encoding) {}

  NamedFile &named(const std::string &name) {
    if (last_ != nullptr && *last_name_ == name) return *last_;
    auto found = by_name_.find(name);
    if (found == by_name_.end()) {
      std::string path = checked_.path_of(name);
      auto [file, first] = by_path_.try_emplace(path);
      if (first) file->second.text = std::move(checked_.files[path]);
      found = by_name_.emplace(name, NamedFile{&file->second, LineIndex(file->second.text, encoding_),
                                               checked_.read_again.count(path) > 0, {}})
                  .first;
      paths_[&file->second] = path;
    }
    last_name_ = &found->first;
    return *(last_ = &found->second);
  }
  const std::string &path_of(const NamedFile &file) { return paths_[file.findings]; }

  // What is left: the files with findings, by path.
  std::map<std::string, FileFindings> take() {
    std::erase_if(by_path_, [](const auto &file) { return file.second.findings.empty(); });
    return std::move(by_path_);
  }

 private:
  CheckedTree &checked_;
  Encoding encoding_;
  std::map<std::string, FileFindings> by_path_;
  std::map<std::string, NamedFile> by_name_;
  std::map<const FileFindings *, std::string> paths_;
  NamedFile *last_ = nullptr;
  const std::string *last_name_ = nullptr;
};

}  // namespace

std::vector<Warning> FileFindings::warnings() const {
  std::vector<Warning> warnings;
  for (const Finding &finding : findings) warnings.push_back(finding.warning());
  return warnings;
}

std::map<std::string, FileFindings> findings_of(CheckedTree checked, Encoding encoding,
                                                const std::set<Code> &ignored, const UriOf &uri_of) {
  std::map<PlaceKey, std::string> pair_messages;
  for (const Warning &warning : checked.warnings)
    if (warning.partner) pair_messages.emplace(key_of(warning.at), warning.message);

  Files files(checked, encoding);
  for (Warning &warning : checked.warnings) {
    if (ignored.count(warning.code)) continue;
    NamedFile &file = files.named(warning.at.file);
    // A file included twice gives its warnings twice; they are one finding.
    // The code and the range make the message, so they tell it apart.
    if (file.read_again &&
        !file.seen.emplace(warning.at.line, warning.at.begin, warning.at.end, warning.code).second)
      continue;
    Diagnostic diagnostic{file.index.range(warning.at.begin, warning.at.end), code_name(warning.code),
                          std::move(warning.message), {}};
    if (warning.partner) {
      NamedFile &partner = files.named(warning.partner->file);
      auto message = pair_messages.find(key_of(*warning.partner));
      diagnostic.related.push_back(
          {Location{uri_of(files.path_of(partner)),
                    partner.index.range(warning.partner->begin, warning.partner->end)},
           message == pair_messages.end() ? std::string("the other line of the pair") : message->second});
    }
    file.findings->findings.push_back(
        Finding{warning.code, warning.at.begin, warning.at.end, warning.at.line, std::move(diagnostic)});
  }
  return files.take();
}

}  // namespace scrutex::lsp
