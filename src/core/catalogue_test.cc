// Every code has its section of the catalogue, found by the code line under
// its heading and ending before the next heading. (That the docs name every
// code once is checked with the records, tests/check_records.py.)
#include "scrutex/catalogue.h"

#include <string>

#include "fix_testing.h"
#include "scrutex/fixes.h"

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

// The catalogue tells the writer what the table of messages decides: that
// fix all takes a kind's mend, or leaves it, for every kind whose example
// has a mend.
TEST(Catalogue, SaysWhetherFixAllTakesEachKindAsTheTableDoes) {
  for (int i = 0; i < scrutex::code_count; ++i) {
    Code code = static_cast<Code>(i);
    std::string section(scrutex::explanation(code));
    bool takes = section.find("Fix all takes this mend") != std::string::npos;
    bool leaves = section.find("Fix all leaves this mend") != std::string::npos;
    EXPECT_EQ(takes, scrutex::fix_all_takes(code)) << scrutex::code_name(code);
    bool mended = false;
    for (const std::string &example : scrutex::testing::examples(section))
      for (const scrutex::Warning &warning : scrutex::testing::warnings_of(example))
        mended |= warning.code == code && scrutex::quick_fix(warning, example).has_value();
    EXPECT_EQ(takes || leaves, mended) << scrutex::code_name(code);
  }
}

TEST(Catalogue, SummaryIsTheHeadingAsPlainText) {
  EXPECT_EQ(scrutex::summary(Code::missing_control_space), "missing `\\ ' after \"WORD.\"");
  EXPECT_EQ(scrutex::summary(Code::unmatched_opener), "<- unmatched \"CLOSER\" and -> unmatched \"OPENER\"");
  EXPECT_EQ(scrutex::summary(Code::utf_sixteen_text), "FILE is UTF-16 text, which TeX does not read");
}

}  // namespace
