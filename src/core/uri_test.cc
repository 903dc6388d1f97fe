/*
 * Tests the conversions between URIs and paths, and the URIs that path_of must refuse.
 */
#include "scrutex/uri.h"

#include <gtest/gtest.h>

namespace scrutex {
namespace {

TEST(Uri, PathsAndUrisBothWays) {
  struct Case {
    std::string uri, path;
  } cases[] = {
      {"file:///home/a/doc.tex", "/home/a/doc.tex"},
      {"file:///home/a%20b/%C3%A5.tex", "/home/a b/\xc3\xa5.tex"},
      {"file:///a/%7Eb/c%25d.tex", "/a/~b/c%d.tex"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(path_of(c.uri), c.path);
    // Goes round from the path, not the URI: `%7E` decodes to `~`, which uri_of leaves plain.
    EXPECT_EQ(path_of(uri_of(c.path)), c.path);
  }
  EXPECT_EQ(uri_of("/a b/c.tex"), "file:///a%20b/c.tex");
  // A bare `#` would start a fragment, so it is escaped.
  EXPECT_EQ(uri_reference("my thesis/c#1.tex"), "my%20thesis/c%231.tex");
  EXPECT_EQ(uri_reference("/a b/c.tex"), "file:///a%20b/c.tex");
}

TEST(Uri, NormalisedAndRefused) {
  EXPECT_EQ(path_of("file://localhost/a/./b/../c.tex"), "/a/c.tex");
  EXPECT_EQ(path_of("file:///a//b/"), "/a/b");
  // In turn: two other schemes, a foreign host, a cut escape, bad digits, a NUL, and too short for
  // the scheme.
  for (const char *refused : {"untitled:1", "https://x/a.tex", "file://host/a", "file:///a%2", "file:///a%zz",
                              "file:///a%00b", "file:"})
    EXPECT_FALSE(path_of(refused)) << refused;
}

}  // namespace
}  // namespace scrutex
