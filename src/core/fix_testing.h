// What the tests of the fixes share: a document checked on its own, a fix
// applied to it, and the warnings before and after compared by what they
// say, since an edit moves their places.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scrutex/check.h"
#include "scrutex/fixes.h"

namespace scrutex::testing {

inline std::vector<Warning> warnings_of(std::string_view document) {
  MemorySource files;
  files.add("doc.tex", std::string(document));
  CollectingSink sink;
  check("doc.tex", files, sink);
  return sink.warnings;
}

inline std::string applied(const Fix &fix, std::string text) {
  // From the end, so that the offsets of the edits before stay right.
  for (auto edit = fix.edits.rbegin(); edit != fix.edits.rend(); ++edit)
    text.replace(edit->begin, edit->end - edit->begin, edit->replacement);
  return text;
}

using Said = std::multiset<std::pair<Code, std::string>>;

inline Said said(const std::vector<Warning> &warnings) {
  Said lines;
  for (const Warning &warning : warnings) lines.emplace(warning.code, warning.message);
  return lines;
}

// "" when the fixed document has exactly the warnings expected, else the
// new ones and those gone.
inline std::string differences(const Said &expected, const std::string &fixed) {
  Said after = said(warnings_of(fixed));
  std::string problem;
  for (const auto &line : after)
    if (!expected.count(line)) problem += "\n  new: " + line.second;
  for (const auto &line : expected)
    if (!after.count(line)) problem += "\n  gone: " + line.second;
  return problem;
}

// The single-file examples of a catalogue section: the text of each latex
// block whose output follows it directly.
inline std::vector<std::string> examples(std::string_view section) {
  std::vector<std::string> documents;
  for (std::size_t at = section.find("```latex\n"); at != std::string_view::npos;
       at = section.find("```latex\n", at + 1)) {
    std::size_t begin = at + 9, end = section.find("\n```", begin);
    documents.emplace_back(section.substr(begin, end + 1 - begin));
    if (section.substr(end + 4).find("```latex") == section.substr(end + 4).find("```"))
      documents.pop_back();  // a further file of the same example follows
  }
  return documents;
}

}  // namespace scrutex::testing
