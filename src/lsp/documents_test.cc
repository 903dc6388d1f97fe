/*
 * Drives a document store through edits and a close, then reads the text back by URI and by path.
 * The edits build on each other, so each expected text depends on the steps before it.
 */
#include "documents.h"

#include <gtest/gtest.h>

namespace scrutex::lsp {
namespace {

// An edit within one line; from equal to to makes it an insertion.
ContentChange edit(int line, int from, int to, std::string text) {
  return ContentChange{Range{{line, from}, {line, to}}, std::move(text)};
}

TEST(DocumentStore, AppliesEditsInOrderEachOnTheTextBefore) {
  DocumentStore store;
  store.open(Document{"file:///d.tex", "/d.tex", "ab\xe2\x82\xac" "cd\nef\n", 1});
  // After "€" the UTF-16 column is 3, the UTF-8 column 5.
  ASSERT_TRUE(store.change("file:///d.tex", 2, {edit(0, 3, 4, "X"), edit(1, 0, 0, "new\n")}, Encoding::utf16));
  EXPECT_EQ(store.by_uri("file:///d.tex")->text, "ab\xe2\x82\xac" "Xd\nnew\nef\n");
  // The same column 5 would be past the "X" in UTF-16; in UTF-8 bytes it is the "X" itself.
  ASSERT_TRUE(store.change("file:///d.tex", 3, {edit(0, 5, 6, "Y")}, Encoding::utf8));
  EXPECT_EQ(store.by_path("/d.tex")->text, "ab\xe2\x82\xac" "Yd\nnew\nef\n");
  // The whole text is replaced first, so the reversed range 2 to 1 covers the "h" of "whole".
  ASSERT_TRUE(store.change("file:///d.tex", 4, {ContentChange{std::nullopt, "whole"}, edit(0, 2, 1, "!")},
                           Encoding::utf16));
  EXPECT_EQ(store.by_uri("file:///d.tex")->text, "w!ole");  // a reversed range, taken as it runs
  EXPECT_EQ(store.by_uri("file:///d.tex")->version, 4);
}

TEST(DocumentStore, ForgetsClosedDocuments) {
  DocumentStore store;
  store.open(Document{"file:///d.tex", "/d.tex", "x", 1});
  store.close("file:///d.tex");
  EXPECT_EQ(store.by_uri("file:///d.tex"), nullptr);
  EXPECT_EQ(store.by_path("/d.tex"), nullptr);
  // A change does not bring a closed document back.
  EXPECT_FALSE(store.change("file:///d.tex", 2, {edit(0, 0, 0, "y")}, Encoding::utf16));
}

}  // namespace
}  // namespace scrutex::lsp
