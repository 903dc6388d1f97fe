/*
 * Builds code actions from findings and the library's fixes. warning_actions picks the findings a
 * range touches and asks for their mends and silencings, while fix_all_action wraps a fix worked
 * out beforehand; both go through action_of. Edits count in bytes, so a fix must be paired with
 * the index and URI of the file it edits, which is the root for a silencing in the whole document.
 */
#include "actions.h"

#include <algorithm>
#include <set>
#include <utility>

#include "scrutex/directives.h"

namespace scrutex::lsp {

namespace {

CodeAction action_of(const Fix &fix, std::string_view kind, const LineIndex &index, const std::string &uri,
                     std::vector<Diagnostic> diagnostics) {
  CodeAction action{fix.title, kind, std::move(diagnostics), uri, {}, false};
  for (const Edit &edit : fix.edits)
    action.edits.push_back(TextEdit{index.range(edit.begin, edit.end), edit.replacement});
  return action;
}

bool touches_lines_of(const Range &range, const Finding &finding, const LineIndex &index) {
  return range.start.line <= index.position(finding.end).line &&
         range.end.line >= index.position(finding.begin).line;
}

}  // namespace

std::vector<CodeAction> warning_actions(const FileFindings &file, const LineIndex &index,
                                        const Range &range, const std::string &uri,
                                        const RootFile &root, Encoding encoding) {
  std::vector<CodeAction> actions;
  // Offsets in the root's text mean nothing in the file's own index, so the root gets one of its
  // own.
  LineIndex root_index(root.text, encoding);
  // Two warnings of a kind on one line are silenced by one directive.
  std::set<std::pair<std::string, std::uint64_t>> silencings;
  auto add_silencing = [&](const std::optional<Fix> &fix, const Finding &finding, const LineIndex &in,
                           const std::string &in_uri) {
    // The title and the start of the first edit identify a silencing, so fix->edits must not be
    // empty. When a second finding yields the same one it is dropped, and the action carries the
    // first finding's diagnostic alone.
    if (fix && silencings.emplace(fix->title, fix->edits.front().begin).second)
      actions.push_back(action_of(*fix, quickfix_kind, in, in_uri, {finding.diagnostic}));
  };
  // The warnings under the range first, then the others of its lines.
  std::size_t begin = index.offset(range.start), end = index.offset(range.end);
  // Both ends count: a finding at bytes 10 to 14 is under an empty range at 10 and also at 14.
  auto under = [&](const Finding &finding) { return finding.begin <= end && finding.end >= begin; };
  std::vector<const Finding *> touched;
  for (const Finding &finding : file.findings)
    if (under(finding)) touched.push_back(&finding);
  // The under test is repeated here so that no finding is listed twice.
  for (const Finding &finding : file.findings)
    if (!under(finding) && touches_lines_of(range, finding, index)) touched.push_back(&finding);
  for (const Finding *touched_finding : touched) {
    const Finding &finding = *touched_finding;
    Warning warning = finding.warning();
    if (std::optional<Fix> fix = quick_fix(warning, file.text)) {
      actions.push_back(action_of(*fix, quickfix_kind, index, uri, {finding.diagnostic}));
      actions.back().preferred = true;
    }
    add_silencing(silence_here(warning, file.text), finding, index, uri);
    add_silencing(silence_in_file(finding.code, file.text), finding, index, uri);
    add_silencing(silence_in_document(finding.code, root.text), finding, root_index, root.uri);
  }
  return actions;
}

std::size_t mendable_count(const FileFindings &file, const std::set<Code> &kinds) {
  return std::count_if(file.findings.begin(), file.findings.end(), [&](const Finding &finding) {
    // The kind is tested first, so quick_fix runs only for the kinds asked about.
    return kinds.count(finding.code) && quick_fix(finding.warning(), file.text).has_value();
  });
}

std::optional<CodeAction> fix_all_action(const FileFindings &file, const FixAll &all,
                                         const LineIndex &index, std::string_view kind,
                                         const std::string &uri) {
  if (all.mended.empty()) return std::nullopt;
  std::vector<Diagnostic> mended;
  // The numbers in all.mended index file.findings, so the fix must have been made from these
  // findings in this same order.
  for (std::size_t i : all.mended) mended.push_back(file.findings[i].diagnostic);
  return action_of(all.fix, kind, index, uri, std::move(mended));
}

}  // namespace scrutex::lsp
