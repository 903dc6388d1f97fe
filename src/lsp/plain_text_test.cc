/*
 * Runs pairs of Markdown and expected text through plain_text, among them a heading, a tight list,
 * a code block with an empty line inside, a rule and empty input.
 */
#include "plain_text.h"

#include <gtest/gtest.h>

namespace scrutex::lsp {
namespace {

TEST(PlainText, MarkupGoesAndTheLayoutOfBlocksStays) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"### `` missing `\\ ' after \"WORD.\" ``\n\nCodes: `a`, `b`\n", "missing `\\ ' after \"WORD.\"\n\nCodes: a, b\n"},
      {"**Scrutex directive** `ignore`\n\nSilences on this line:\n\n- `x`: one\n- `y`: *two*\n",
       "Scrutex directive ignore\n\nSilences on this line:\n\n- x: one\n- y: two\n"},
      {"Before:\n\n```latex\n\\begin{a}\n\n\\end{b}\n```\n\nAfter [the list](#list).\n",
       "Before:\n\n    \\begin{a}\n\n    \\end{b}\n\nAfter the list.\n"},
      {"one\n\n---\n\ntwo\nlines\n", "one\n\n---\n\ntwo\nlines\n"},
      {"", ""},
  };
  // The Markdown is printed on a failure, since the loop gives no case number.
  for (const auto &[markdown, text] : cases) EXPECT_EQ(plain_text(markdown), text) << markdown;
}

}  // namespace
}  // namespace scrutex::lsp
