/*
 * Checks settings_from on parsed JSON text: where the settings are found, which names become
 * codes, and when the result is nothing rather than a Settings. Each call builds its result from
 * the defaults, so no case depends on an earlier one.
 */
#include "settings.h"

#include <gtest/gtest.h>

namespace scrutex::lsp {
namespace {

TEST(Settings, IgnoreAtTheTopOrUnderScrutex) {
  // The third text spells one code with an underscore, which must name the same code as the
  // hyphen.
  for (const char *options : {R"({"ignore":["double-space","missing-tie"]})",
                              R"({"scrutex":{"ignore":["double-space","missing-tie"]}})",
                              R"({"ignore":["double-space","missing_tie"]})"}) {
    std::optional<Settings> settings = settings_from(json::parse(options));
    ASSERT_TRUE(settings) << options;
    EXPECT_EQ(settings->ignored, (std::set<Code>{Code::double_space, Code::missing_tie}));
    EXPECT_TRUE(settings->unknown_codes.empty());
  }
}

TEST(Settings, UnknownCodesAreToldAndOtherObjectsLeaveTheSettings) {
  std::optional<Settings> settings = settings_from(json::parse(R"({"ignore":["no-such-code",3,"double-space"]})"));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->ignored, std::set<Code>{Code::double_space});
  // Unknown names keep the array's order, and the number 3 arrives as the text "3".
  EXPECT_EQ(settings->unknown_codes, (std::vector<std::pair<std::string, std::string>>{{"ignore", "no-such-code"}, {"ignore", "3"}}));
  EXPECT_EQ(settings_from(json::parse(R"({"ignore":[]})"))->ignored.size(), 0u);
  // Two texts are not objects, one has neither setting, and one gives a string where an array is
  // needed.
  for (const char *nothing : {"null", "[]", R"({"other":1})", R"({"ignore":"double-space"})"})
    EXPECT_FALSE(settings_from(json::parse(nothing))) << nothing;
}

// Fix all takes the kinds that need no judgement unless the writer names
// others; either setting alone leaves the other at its default.
TEST(Settings, FixAllTakesTheKindsNamedOrThoseThatNeedNoJudgement) {
  std::optional<Settings> settings = settings_from(json::parse(R"({"ignore":["double-space"]})"));
  EXPECT_EQ(settings->fixed_all, default_fix_all_kinds());
  settings = settings_from(json::parse(R"({"scrutex":{"fixAll":["double-space","missing-tie","tie"]}})"));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->fixed_all, (std::set<Code>{Code::double_space, Code::missing_tie}));
  // The ignored code of the first call does not carry over.
  EXPECT_TRUE(settings->ignored.empty());
  EXPECT_EQ(settings->unknown_codes, (std::vector<std::pair<std::string, std::string>>{{"fixAll", "tie"}}));
  // An empty list is a choice of no kinds, not a return to the default.
  EXPECT_TRUE(settings_from(json::parse(R"({"fixAll":[]})"))->fixed_all.empty());
}

}  // namespace
}  // namespace scrutex::lsp
