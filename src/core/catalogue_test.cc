// Every code has its section of the catalogue, found by the code line under
// its heading and ending before the next heading. (That the docs name every
// code once is checked with the records, tests/check_records.py.)
#include "scrutex/catalogue.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using scrutex::Code;

TEST(Catalogue, EveryCodeHasItsSectionUpToTheNextHeading) {
  for (int i = 0; i < scrutex::code_count; ++i) {
    Code code = static_cast<Code>(i);
    std::string name(scrutex::code_name(code));
    std::string section(scrutex::explanation(code));
    ASSERT_FALSE(section.empty()) << name;
    EXPECT_EQ(section.rfind("### ", 0), 0u) << name;
    EXPECT_NE(section.find("`" + name + "`"), std::string::npos) << name;
    EXPECT_EQ(section.find("\n#"), std::string::npos) << name << ": runs into the next heading";
  }
  EXPECT_EQ(scrutex::explanation(Code::unmatched_closer), scrutex::explanation(Code::unmatched_opener));
  EXPECT_NE(scrutex::explanation(Code::double_space), scrutex::explanation(Code::missing_tie));
}

TEST(Catalogue, SummaryIsTheHeadingAsPlainText) {
  EXPECT_EQ(scrutex::summary(Code::missing_control_space), "missing `\\ ' after \"WORD.\"");
  EXPECT_EQ(scrutex::summary(Code::unmatched_opener), "<- unmatched \"CLOSER\" and -> unmatched \"OPENER\"");
  EXPECT_EQ(scrutex::summary(Code::utf_sixteen_text), "FILE is UTF-16 text, which TeX does not read");
}

}  // namespace
