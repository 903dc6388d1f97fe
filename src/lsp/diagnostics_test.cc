/*
 * Checks how findings_of turns a check's warnings into diagnostics, on one hand-made tree with a
 * chapter read twice. The tests share that tree and look at ranges in both encodings, at repeats
 * being dropped, at the links between the lines of a pair, and at ignored codes. The byte offsets
 * are counted by hand from the texts, so a change to a text means counting them again.
 */
#include "diagnostics.h"

#include <gtest/gtest.h>

namespace scrutex::lsp {
namespace {

Warning warning(Code code, std::string file, int line, std::uint64_t begin, std::uint64_t end,
                std::string message) {
  return Warning{code, Place{std::move(file), line, begin, end}, std::move(message), std::nullopt};
}

std::string uri(const std::string &path) { return "file://" + path; }

// A book in /w: main.tex includes chapters/a.tex twice; a.tex opens a brace
// it does not close, at a word after "é" (two bytes, one UTF-16 unit).
CheckedTree book() {
  CheckedTree checked;
  checked.folder = "/w";
  checked.files["/w/main.tex"] = "\\input{chapters/a}\n\\input{chapters/a}\nsee e.g. this\n";
  checked.files["/w/chapters/a.tex"] = "\xc3\xa9 {\\it x} news\n";
  checked.read_again = {"/w/chapters/a.tex"};
  Warning closer = warning(Code::unmatched_closer, "chapters/a.tex", 2, 16, 16,
                           "<- unmatched \"end of file chapters/a.tex\"");
  Warning opener = warning(Code::unmatched_opener, "chapters/a.tex", 1, 3, 4, "-> unmatched \"{\"");
  // Each partner is the other's exact place, since findings_of looks up the partner's message by
  // file, line and both offsets.
  closer.partner = opener.at;
  opener.partner = closer.at;
  Warning italic = warning(Code::missing_italic_correction, "chapters/a.tex", 1, 11, 15,
                           "you may need a \\/ before \"news\"");
  checked.warnings = {italic, closer, opener, italic, closer, opener,
                      warning(Code::missing_control_space, "main.tex", 3, 42, 46,
                              "missing `\\ ' after \"e.g.\"")};
  return checked;
}

TEST(Findings, OneDiagnosticPerLineAtItsRangeInTheAgreedEncoding) {
  for (Encoding encoding : {Encoding::utf16, Encoding::utf8}) {
    auto files = findings_of(book(), encoding, {}, uri);
    ASSERT_EQ(files.size(), 2u);
    const FileFindings &chapter = files.at("/w/chapters/a.tex");
    ASSERT_EQ(chapter.findings.size(), 3u);  // the file's second reading gives nothing new
    const Diagnostic &italic = chapter.findings[0].diagnostic;
    int shift = encoding == Encoding::utf16 ? 0 : 1;  // "é" is one unit or two bytes
    // "news" starts at byte 11; the two bytes of "é" are one UTF-16 unit, which makes it column 10
    // there and 11 in UTF-8.
    EXPECT_EQ(italic.range, (Range{{0, 10 + shift}, {0, 14 + shift}}));
    EXPECT_EQ(italic.code, "missing-italic-correction");
    EXPECT_EQ(italic.message, "you may need a \\/ before \"news\"");
    EXPECT_EQ(chapter.text, "\xc3\xa9 {\\it x} news\n");
    EXPECT_EQ(files.at("/w/main.tex").findings[0].diagnostic.range, (Range{{2, 4}, {2, 8}}));
  }
}

TEST(Findings, TheLinesOfAPairPointAtEachOther) {
  auto files = findings_of(book(), Encoding::utf16, {}, uri);
  const auto &findings = files.at("/w/chapters/a.tex").findings;
  // Findings keep the order of the warnings: italic, closer, opener.
  const Diagnostic &closer = findings[1].diagnostic, &opener = findings[2].diagnostic;
  ASSERT_EQ(closer.related.size(), 1u);
  EXPECT_EQ(closer.related[0].first.uri, "file:///w/chapters/a.tex");
  EXPECT_EQ(closer.related[0].first.range, opener.range);
  EXPECT_EQ(closer.related[0].second, opener.message);
  ASSERT_EQ(opener.related.size(), 1u);
  EXPECT_EQ(opener.related[0].first.range, (Range{{1, 0}, {1, 0}}));  // the file's end
  EXPECT_EQ(opener.related[0].second, closer.message);
}

TEST(Findings, IgnoredCodesAndTheFilesLeftEmptyGo) {
  // Leaving out the closer takes one of the chapter's three findings; main.tex loses its single
  // one, and so its entry in the map.
  auto files = findings_of(book(), Encoding::utf16, {Code::missing_control_space, Code::unmatched_closer}, uri);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.at("/w/chapters/a.tex").findings.size(), 2u);
}

}  // namespace
}  // namespace scrutex::lsp
