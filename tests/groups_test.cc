// The group stack and its closing checks, driven directly.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "failure.h"
#include "group_stack.h"

using namespace scrutex;

namespace {

// Every test starts from a stack as a check has it before the first push.
class Groups : public testing::Test {
 protected:
  void SetUp() override { stack.allocate(); }

  // A group opened in the given file, as a rule action or an included file
  // opens it.
  struct opened {
    const char *opener;
    int kind;
    int line;
    const char *file;
  };

  void open_all(const std::vector<opened> &groups) {
    for (const opened &group : groups)
      stack.push(group.opener, group.kind, Spot{group.file, group.line, 0, 0});
  }

  void push(const char *opener, int kind, int line, const char *file = "doc.tex") {
    stack.push(opener, kind, Spot{file, line, 0, 0});
  }

  void pop_all() {
    while (!stack.records().empty()) stack.pop();
  }

  // What the check prints, run with the scanner on the given line of doc.tex.
  std::string printed(const std::function<void(const Spot &)> &check, int line = 9) {
    TextSink before = sink;
    check(Spot{"doc.tex", line, 0, 0});
    return sink.text().substr(before.text().size());
  }

  TextSink sink;
  // No file is being read, so the reporter holds no record back.
  MemorySource files;
  IncludeStack includes{files, sink};
  Silencing silencing;
  Reporter report{sink, silencing, includes};
  GroupStack stack{report};
};

}  // namespace

TEST_F(Groups, PushKeepsRecords) {
  push("{", GK_BRACE, 3);
  ASSERT_EQ(stack.records().size(), 1u);
  EXPECT_STREQ(stack.records().back().opener(), "{");
  EXPECT_EQ(*stack.records().back().source_file, "doc.tex");
  stack.pop();
  EXPECT_TRUE(stack.records().empty());
}

// A popped record's room is taken by the next push: it must show the new
// group's opener and file, whether fixed or copied, and nothing of the old.
TEST_F(Groups, ReusedRecordTakesTheNewOpenerAndFile) {
  push("itemize", GK_ENVIRONMENT, 2, "chapter.tex");
  stack.pop();
  stack.push_fixed("{", GK_BRACE, Spot{"doc.tex", 3, 0, 0});
  EXPECT_STREQ(stack.records().back().opener(), "{");
  EXPECT_EQ(*stack.records().back().source_file, "doc.tex");
  stack.pop();
  push("enumerate", GK_ENVIRONMENT, 4, "chapter.tex");
  EXPECT_STREQ(stack.records().back().opener(), "enumerate");
  EXPECT_EQ(*stack.records().back().source_file, "chapter.tex");
  EXPECT_EQ(printed([&](const Spot &at) { stack.e_checkend(GK_ENVIRONMENT, "itemize", at); }),
            "\"doc.tex\", line 9: <- unmatched \"\\end{itemize}\"\n"
            "\"chapter.tex\", line 4: -> unmatched \"\\begin{enumerate}\"\n");
}

// The scanner enters each file by the name it holds, in a buffer that the
// next file's name may take over: each entry names the groups opened after
// it, and those opened before keep their own.
TEST_F(Groups, EnteredFileNamesTheGroupsOpenedAfterIt) {
  char name[] = "a.tex";
  stack.enter_file(name);
  push("{", GK_BRACE, 1, name);
  std::strcpy(name, "b.tex");
  stack.enter_file(name);
  push("{", GK_BRACE, 2, name);
  ASSERT_EQ(stack.records().size(), 2u);
  EXPECT_EQ(*stack.records()[0].source_file, "a.tex");
  EXPECT_EQ(*stack.records()[1].source_file, "b.tex");
}

TEST_F(Groups, GrowsByDoublingWithRecordsIntact) {
  std::vector<int> capacity;  // the capacity after each push
  for (int i = 1; i <= 25; ++i) {
    std::string opener = "group " + std::to_string(i);
    push(opener.c_str(), i % 6, i * 3, i % 2 ? "odd.tex" : "even.tex");
    capacity.push_back(stack.capacity());
  }
  EXPECT_EQ(capacity[9], 10);
  EXPECT_EQ(capacity[10], 20);
  EXPECT_EQ(capacity[19], 20);
  EXPECT_EQ(capacity[20], 40);
  ASSERT_EQ(stack.records().size(), 25u);
  for (int i = 1; i <= 25; ++i) {
    const group_record &record = stack.records()[i - 1];
    EXPECT_EQ(record.opener(), "group " + std::to_string(i));
    EXPECT_EQ(record.kind, i % 6);
    EXPECT_EQ(record.line, i * 3);
    EXPECT_EQ(*record.source_file, i % 2 ? "odd.tex" : "even.tex");
  }
  pop_all();
  EXPECT_EQ(stack.capacity(), 40);  // the stack never shrinks
}

TEST_F(Groups, ItalicAtPush) {
  struct {
    const char *what;
    std::vector<opened> below;
    bool below_italic;  // set on the top group before the push
    int kind;
    int italic;
  } cases[] = {
      {"file group on the empty stack", {}, false, GK_FILE, 0},
      {"math on the empty stack", {}, false, GK_MATH, 1},
      {"display math on the empty stack", {}, false, GK_DISPLAY_MATH, 1},
      {"brace in upright text", {{"doc.tex", GK_FILE, 1, "doc.tex"}}, false,
       GK_BRACE, 0},
      {"brace in math", {{"$", GK_MATH, 1, "doc.tex"}}, false, GK_BRACE, 1},
      {"environment in italic text", {{"{", GK_BRACE, 1, "doc.tex"}}, true,
       GK_ENVIRONMENT, 1},
      {"math in upright text", {{"{", GK_BRACE, 1, "doc.tex"}}, false, GK_MATH,
       1},
      {"file group in italic text", {{"{", GK_BRACE, 1, "doc.tex"}}, true,
       GK_FILE, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    open_all(c.below);
    if (c.below_italic) stack.set_top_italic(1);
    push("x", c.kind, 2);
    EXPECT_EQ(stack.top_is_italic(), c.italic);
    pop_all();
  }
}

// As TeX's save stack does, closing a group undoes the category changes made
// in it, also those made in a file read inside it; the end of a file itself,
// which is no group to TeX, undoes nothing.
TEST_F(Groups, CategoryChangesLastToTheEndOfTheirGroup) {
  stack.make_ordinary('|');  // outside every group: for the rest of the check
  push("{", GK_BRACE, 1);
  stack.make_active('|');
  stack.make_ordinary('"');
  push("inc.tex", GK_FILE, 2, "inc.tex");
  stack.make_ordinary('!');
  push("itemize", GK_ENVIRONMENT, 3, "inc.tex");
  stack.make_active('!');
  stack.pop();
  EXPECT_TRUE(stack.is_ordinary('!'));
  stack.pop();  // the file
  EXPECT_TRUE(stack.is_ordinary('!'));
  EXPECT_FALSE(stack.is_ordinary('|'));
  stack.pop();  // the brace
  EXPECT_TRUE(stack.is_ordinary('|'));
  EXPECT_FALSE(stack.is_ordinary('"'));
  EXPECT_FALSE(stack.is_ordinary('!'));
}

TEST_F(Groups, EmptyStackHasNoTopGroup) {
  for (int kind = GK_BRACE; kind <= GK_DISPLAY_MATH; ++kind)
    EXPECT_NE(stack.top_kind(), kind);
  EXPECT_EQ(stack.top_opener(), nullptr);
  EXPECT_EQ(stack.top_is_italic(), 0);
  stack.set_top_italic(1);
  EXPECT_EQ(stack.top_is_italic(), 0);
  push("{", GK_BRACE, 1);  // the write above left nothing to inherit
  EXPECT_EQ(stack.top_is_italic(), 0);
  stack.pop();
}

TEST_F(Groups, PopOnEmptyStackEndsTheCheck) {
  try {
    stack.pop();
    FAIL() << "the pop returned";
  } catch (const Failure &failure) {
    EXPECT_EQ(failure.status, Status::stack_underflow);
    EXPECT_STREQ(failure.message, "Stack underflow");
  }
}

TEST_F(Groups, Descriptions) {
  struct {
    int kind;
    const char *opener;  // bg_command, with a group of the kind on top
    const char *closer;  // eg_command
  } cases[] = {
      {GK_BRACE, "x", "x"},
      {GK_BEGINGROUP, "x", "x"},
      {GK_ENVIRONMENT, "\\begin{x}", "\\end{x}"},
      {GK_FILE, "beginning of file x", "end of file x"},
      {GK_MATH, "math begin x", "math end x"},
      {GK_DISPLAY_MATH, "display math begin x", "display math end x"},
      {7, "x", "x"},
      {GK_NONE, "x", "x"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    push("top", c.kind, 1);
    EXPECT_STREQ(stack.bg_command("x"), c.opener);
    EXPECT_STREQ(stack.eg_command("x", c.kind), c.closer);
    stack.pop();
  }
  EXPECT_STREQ(stack.bg_command("x"), "x");  // the empty stack has no kind
}

TEST_F(Groups, LongDescriptionsAreWhole) {
  const std::string name(150, 'n');
  EXPECT_EQ(stack.eg_command(name.c_str(), GK_ENVIRONMENT), "\\end{" + name + "}");
  push(name.c_str(), GK_FILE, 1);
  EXPECT_EQ(stack.bg_command(name.c_str()), "beginning of file " + name);
  EXPECT_EQ(printed([&](const Spot &at) { stack.e_checkend(GK_ENVIRONMENT, name.c_str(), at); }, 4),
            "\"doc.tex\", line 4: <- unmatched \"\\end{" + name + "}\"\n" +
                "\"doc.tex\", line 1: -> unmatched \"beginning of file " +
                name + "\"\n");
}

TEST_F(Groups, CheckTopLevelEnd) {
  push("{", GK_BRACE, 1);
  bool result = false;
  EXPECT_EQ(printed([&](const Spot &at) { result = stack.check_top_level_end("}", GK_BRACE, at); }), "");
  EXPECT_TRUE(result);
  stack.pop();
  EXPECT_EQ(printed([&](const Spot &at) { result = stack.check_top_level_end("x", GK_ENVIRONMENT, at); }, 8),
            "\"doc.tex\", line 8: \"\\end{x}\" found at top level\n");
  EXPECT_FALSE(result);
}

// Each closing check, run on a stack built for it while the scanner stands on
// line 9 of doc.tex, prints exactly these lines and leaves these openers.
TEST_F(Groups, ClosingChecks) {
  auto closing = [this](const char *token, int kind) {
    return [=, this](const Spot &at) { stack.g_checkend(token, kind, at); };
  };
  const opened doc = {"doc.tex", GK_FILE, 1, "doc.tex"};
  const opened ch1 = {"ch1", GK_FILE, 1, "ch1"};
  struct {
    const char *what;
    std::vector<opened> stack;
    std::function<void(const Spot &)> check;
    const char *output;
    std::vector<std::string> left;  // openers left, bottom first
  } cases[] = {
      {"a closing brace closes a brace", {doc, {"{", GK_BRACE, 2, "doc.tex"}},
       closing("}", GK_BRACE), "", {"doc.tex"}},
      {"kind only: \\) closes math opened with $", {{"$", GK_MATH, 2, "doc.tex"}},
       closing("\\)", GK_MATH), "", {}},
      {"\\endgroup against a brace leaves the brace open",
       {doc, {"{", GK_BRACE, 2, "ch1"}}, closing("\\endgroup", GK_BEGINGROUP),
       "\"doc.tex\", line 9: <- unmatched \"\\endgroup\"\n"
       "\"ch1\", line 2: -> unmatched \"{\"\n",
       {"doc.tex", "{"}},
      {"a closing brace at top level", {}, closing("}", GK_BRACE),
       "\"doc.tex\", line 9: \"}\" found at top level\n", {}},
      {"\\end closes its environment", {doc, {"itemize", GK_ENVIRONMENT, 3, "doc.tex"}},
       [this](const Spot &at) { stack.e_checkend(GK_ENVIRONMENT, "itemize", at); }, "", {"doc.tex"}},
      {"\\end of another environment pops it all the same",
       {doc, {"a", GK_ENVIRONMENT, 3, "ch1"}},
       [this](const Spot &at) { stack.e_checkend(GK_ENVIRONMENT, "b", at); },
       "\"doc.tex\", line 9: <- unmatched \"\\end{b}\"\n"
       "\"ch1\", line 3: -> unmatched \"\\begin{a}\"\n",
       {"doc.tex"}},
      {"environment names differ in case",
       {doc, {"Itemize", GK_ENVIRONMENT, 3, "doc.tex"}},
       [this](const Spot &at) { stack.e_checkend(GK_ENVIRONMENT, "itemize", at); },
       "\"doc.tex\", line 9: <- unmatched \"\\end{itemize}\"\n"
       "\"doc.tex\", line 3: -> unmatched \"\\begin{Itemize}\"\n",
       {"doc.tex"}},
      {"$ against math opened with \\(", {doc, {"\\(", GK_MATH, 4, "doc.tex"}},
       [this](const Spot &at) { stack.e_checkend(GK_MATH, "$", at); },
       "\"doc.tex\", line 9: <- unmatched \"math end $\"\n"
       "\"doc.tex\", line 4: -> unmatched \"math begin \\(\"\n",
       {"doc.tex"}},
      {"a stray \\end removes the file group", {doc},
       [this](const Spot &at) { stack.e_checkend(GK_ENVIRONMENT, "x", at); },
       "\"doc.tex\", line 9: <- unmatched \"\\end{x}\"\n"
       "\"doc.tex\", line 1: -> unmatched \"beginning of file doc.tex\"\n",
       {}},
      {"\\end at top level", {}, [this](const Spot &at) { stack.e_checkend(GK_ENVIRONMENT, "x", at); },
       "\"doc.tex\", line 9: \"\\end{x}\" found at top level\n", {}},
      {"end of a file with nothing left open", {doc},
       [this](const Spot &at) { stack.f_checkend("doc.tex", at); }, "", {}},
      {"end of a file reports what is open, innermost first",
       {doc, {"{", GK_BRACE, 2, "doc.tex"}, {"x", GK_ENVIRONMENT, 5, "doc.tex"}},
       [this](const Spot &at) { stack.f_checkend("doc.tex", at); },
       "\"doc.tex\", line 9: <- unmatched \"end of file doc.tex\"\n"
       "\"doc.tex\", line 5: -> unmatched \"\\begin{x}\"\n"
       "\"doc.tex\", line 9: <- unmatched \"end of file doc.tex\"\n"
       "\"doc.tex\", line 2: -> unmatched \"{\"\n",
       {}},
      {"end of an included file stops at its own file group",
       {doc, {"{", GK_BRACE, 2, "doc.tex"}, ch1, {"$$", GK_DISPLAY_MATH, 6, "ch1"}},
       [this](const Spot &at) { stack.f_checkend("ch1", at); },
       "\"doc.tex\", line 9: <- unmatched \"end of file ch1\"\n"
       "\"ch1\", line 6: -> unmatched \"display math begin $$\"\n",
       {"doc.tex", "{"}},
      {"the file group popped is not compared with the name", {doc},
       [this](const Spot &at) { stack.f_checkend("other.tex", at); }, "", {}},
      {"end of a file without a file group stops at the empty stack",
       {{"{", GK_BRACE, 2, "doc.tex"}}, [this](const Spot &at) { stack.f_checkend("doc.tex", at); },
       "\"doc.tex\", line 9: <- unmatched \"end of file doc.tex\"\n"
       "\"doc.tex\", line 2: -> unmatched \"{\"\n",
       {}},
      {"end of a file at top level", {}, [this](const Spot &at) { stack.f_checkend("doc.tex", at); },
       "\"doc.tex\", line 9: \"end of file doc.tex\" found at top level\n", {}},
      {"a mismatch report changes nothing", {doc, {"{", GK_BRACE, 2, "doc.tex"}},
       [this](const Spot &at) { stack.print_bad_match("$$", GK_DISPLAY_MATH, at); },
       "\"doc.tex\", line 9: <- unmatched \"display math end $$\"\n"
       "\"doc.tex\", line 2: -> unmatched \"{\"\n",
       {"doc.tex", "{"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    open_all(c.stack);
    EXPECT_EQ(printed(c.check), c.output);
    std::vector<std::string> left;
    for (const group_record &record : stack.records()) left.push_back(record.opener());
    EXPECT_EQ(left, c.left);
    pop_all();
  }
}
