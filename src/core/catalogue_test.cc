// The catalogue, the codes and the docs stay in step: every code has exactly
// one section, every warning's section names its codes, and no section names
// a code that does not exist.
#include "scrutex/catalogue.h"

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using scrutex::Code;

std::vector<Code> all_codes() {
  std::vector<Code> codes;
  for (int i = 0; i < scrutex::code_count; ++i) codes.push_back(static_cast<Code>(i));
  return codes;
}

std::vector<std::string> lines_of(const std::string &path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// The names of a code line (``Code: `a`, `b` ``), empty for any other line.
std::vector<std::string> code_names(const std::string &line) {
  std::vector<std::string> names;
  if (line.rfind("Code: ", 0) != 0) return names;
  static const std::regex quoted("`([^`]*)`");
  for (std::sregex_iterator it(line.begin(), line.end(), quoted), end; it != end; ++it)
    names.push_back((*it)[1]);
  return names;
}

TEST(Catalogue, EveryCodeHasOneSectionNamingIt) {
  for (Code code : all_codes()) {
    std::string name(scrutex::code_name(code));
    std::string section(scrutex::explanation(code));
    ASSERT_FALSE(section.empty()) << name;
    EXPECT_EQ(section.rfind("### ", 0), 0u) << name;
    EXPECT_NE(section.find("`" + name + "`"), std::string::npos) << name;
    EXPECT_EQ(section.find("\n#"), std::string::npos) << name << ": runs into the next heading";
  }
}

// Read from the docs themselves: each heading of a warning is followed by
// its code line, and the code lines together name every code exactly once.
// The two kinds of line that are not warnings have headings without codes.
TEST(Catalogue, DocsNameEveryCodeOnceUnderItsHeading) {
  std::map<std::string, int> named;
  std::string heading;
  bool in_fatal_messages = false;
  bool heading_has_code = true;
  for (const std::string &line : lines_of(SCRUTEX_CATALOGUE)) {
    if (line.rfind("## ", 0) == 0) in_fatal_messages = line == "## Messages on standard error";
    if (line.rfind("#", 0) == 0) {
      EXPECT_TRUE(heading_has_code) << heading << ": no code line";
      heading = line;
      bool warning = line.rfind("### ", 0) == 0 && !in_fatal_messages &&
                     line != "### `** NAME:`";
      heading_has_code = !warning;
    }
    std::vector<std::string> names = code_names(line);
    if (names.empty()) continue;
    EXPECT_FALSE(heading_has_code) << line << ": not right after a warning's heading";
    heading_has_code = true;
    for (const std::string &name : names) {
      EXPECT_TRUE(scrutex::code_named(name).has_value()) << name << ": no such code";
      ++named[name];
    }
  }
  EXPECT_TRUE(heading_has_code) << heading << ": no code line";
  for (Code code : all_codes())
    EXPECT_EQ(named[std::string(scrutex::code_name(code))], 1) << scrutex::code_name(code);
}

}  // namespace
