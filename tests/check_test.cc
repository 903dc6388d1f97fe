// The library as other programs use it: records with their places and
// ranges, the file sources, checks in several threads, and failures that end
// one check and leave the next one whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scrutex/check.h"

using namespace scrutex;

namespace {

// A record in one line, partner included, so that two runs compare whole.
std::string describe(const Warning &w) {
  std::ostringstream out;
  out << code_name(w.code) << " " << w.at.file << ":" << w.at.line << " [" << w.at.begin
      << "," << w.at.end << ") " << w.message;
  if (w.partner)
    out << " <-> " << w.partner->file << ":" << w.partner->line << " ["
        << w.partner->begin << "," << w.partner->end << ")";
  return out.str();
}

std::vector<std::string> describe_all(const CollectingSink &sink) {
  std::vector<std::string> lines;
  for (const std::string &name : sink.files_entered) lines.push_back("** " + name);
  for (const Warning &w : sink.warnings) lines.push_back(describe(w));
  return lines;
}

struct Checked {
  Result result;
  CollectingSink records;
  TextSink text;
};

// Both sinks at once, as one stream.
class BothSinks : public Sink {
 public:
  BothSinks(Sink &a, Sink &b) : a_(a), b_(b) {}
  void file_entered(std::string_view name) override {
    a_.file_entered(name);
    b_.file_entered(name);
  }
  void warning(const Warning &w) override {
    a_.warning(w);
    b_.warning(w);
  }

 private:
  Sink &a_, &b_;
};

Checked check_in(FileSource &files, const std::string &document) {
  Checked checked;
  BothSinks both(checked.records, checked.text);
  checked.result = check(document, files, both);
  return checked;
}

Checked check_text(const std::string &text) {
  MemorySource files;
  files.add("doc.tex", text);
  return check_in(files, "doc.tex");
}

std::string bytes(const std::string &text, const Place &place) {
  return text.substr(place.begin, place.end - place.begin);
}

}  // namespace

TEST(Records, CodesRoundTripByName) {
  for (int i = 0; i < code_count; ++i) {
    Code code = static_cast<Code>(i);
    std::string_view name = code_name(code);
    EXPECT_EQ(code_named(name), code) << name;
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string_view::npos);
    std::string enum_spelling(name);
    std::replace(enum_spelling.begin(), enum_spelling.end(), '-', '_');
    EXPECT_EQ(code_named(enum_spelling), code) << enum_spelling;
  }
  EXPECT_EQ(code_named("no-such-code"), std::nullopt);
  EXPECT_EQ(code_named("missing-tie-"), std::nullopt);
  EXPECT_EQ(code_named("missing"), std::nullopt);
}

// Each record's range holds the bytes the warning is about; where the
// message quotes a context, those are the quoted bytes.
TEST(Records, RangesHoldTheirContext) {
  const std::string text =
      "See e.g. the list.\n"         // missing control space: "e.g."
      "Said   \\hskip it.\n"         // low-level command
      "\\begin{itemize}\n"
      "x \\ref{a} and...\n"           // tie, ellipsis
      "text\r\\sl{x} y\n"            // a switch after a CR, a line end to an editor
      "\\end{enumerate}\n"
      "{ word\n";
  Checked checked = check_text(text);
  ASSERT_EQ(checked.result.status, Status::ok);
  std::vector<std::pair<Code, std::string>> seen;
  for (const Warning &w : checked.records.warnings) seen.emplace_back(w.code, bytes(text, w.at));
  std::vector<std::pair<Code, std::string>> expected = {
      {Code::missing_control_space, "e.g."},
      {Code::low_level_command, "\\hskip"},
      {Code::missing_tie, "\\ref"},
      {Code::dots_should_be_ellipsis, "..."},
      {Code::font_switch_with_argument, "\\sl"},
      {Code::unmatched_closer, "\\end{enumerate}"},
      {Code::unmatched_opener, "\\begin{itemize}"},
      {Code::unwanted_space_after_brace, "{ "},
      {Code::unmatched_closer, ""},  // the end of the file
      {Code::unmatched_opener, "{"},
  };
  EXPECT_EQ(seen, expected);
}

// A context cut short in the message still has its whole text as its range;
// the pairs of one opener name its place and share its message.
TEST(Records, CutContextsKeepTheirWholeRange) {
  const std::string name(300, 'n');
  const std::string word(300, 'w');
  const std::string text = "\\begin{" + name + "}}}\n" + word + "`\n";
  Checked checked = check_text(text);
  ASSERT_EQ(checked.result.status, Status::ok);
  ASSERT_EQ(checked.records.warnings.size(), 7u);  // and the pair at the end of the file
  const std::string opener = "\\begin{" + name + "}";
  for (int pair = 0; pair < 2; ++pair) {
    const Warning &closer = checked.records.warnings[2 * pair];
    const Warning &opened = checked.records.warnings[2 * pair + 1];
    EXPECT_EQ(bytes(text, closer.at), "}");
    EXPECT_EQ(bytes(text, opened.at), opener);
    EXPECT_EQ(opened.message, "-> unmatched \"" + opener.substr(0, 256) + "...\"");
    EXPECT_EQ(closer.partner->begin, opened.at.begin);
    EXPECT_EQ(opened.partner->begin, closer.at.begin);
  }
  EXPECT_NE(checked.records.warnings[0].at.begin, checked.records.warnings[2].at.begin);
  const Warning &quote = checked.records.warnings[4];
  EXPECT_EQ(bytes(text, quote.at), word + "`");
  EXPECT_EQ(quote.message, "Use ' to end quotation, not ` \"" + word.substr(0, 256) + "...\"");
}

// A closer in an included file against an opener of the including file.
TEST(Records, UnmatchedLinesNameEachOther) {
  MemorySource files;
  files.add("doc.tex", "\\begin{a}\n\\input{ch}\n\\end{a}\n");
  files.add("ch.tex", "x\n\\end{b}\n");
  Checked checked = check_in(files, "doc");
  EXPECT_EQ(checked.text.text(),
            "** ch:\n"
            "\"ch.tex\", line 2: <- unmatched \"\\end{b}\"\n"
            "\"ch.tex\", line 1: -> unmatched \"beginning of file ch.tex\"\n"
            "\"ch.tex\", line 3: <- unmatched \"end of file ch.tex\"\n"
            "\"doc.tex\", line 1: -> unmatched \"\\begin{a}\"\n"
            "\"doc.tex\", line 3: \"\\end{a}\" found at top level\n"
            "\"doc.tex\", line 4: \"end of file doc.tex\" found at top level\n");
  EXPECT_EQ(checked.records.files_entered, std::vector<std::string>{"ch"});
  ASSERT_EQ(checked.records.warnings.size(), 6u);
  const Warning &closer = checked.records.warnings[2];
  const Warning &opener = checked.records.warnings[3];
  EXPECT_EQ(describe(closer), "unmatched-closer ch.tex:3 [10,10) <- unmatched \"end of file "
                              "ch.tex\" <-> doc.tex:1 [0,9)");
  EXPECT_EQ(describe(opener), "unmatched-opener doc.tex:1 [0,9) -> unmatched \"\\begin{a}\" "
                              "<-> ch.tex:3 [10,10)");
  EXPECT_FALSE(checked.records.warnings[4].partner);
}

// A sink that also keeps each count of silenced warnings it is told.
class CountingSink : public CollectingSink {
 public:
  void silenced(std::size_t count) override { counts.push_back(count); }
  std::vector<std::size_t> counts;
};

// The sink is told once per check how many warning lines directives
// silenced, a pair as two, and none of them reaches it as a record; the
// report of an unknown word has the word's bytes as its range.
TEST(Records, SilencedWarningsAreCountedOnceAndNeverHandedOver) {
  struct Case {
    std::string text;
    std::size_t silenced;
    std::vector<Code> handed_over;
  } cases[] = {
      {"a . b\n", 0, {Code::space_before_mark}},
      {"a . b \\hskip x % scrutex: ignore\n", 2, {}},
      {"\\begin{a}\n\\end{b} % scrutex: ignore unmatched-closer\n{ x\n", 2,
       {Code::unwanted_space_after_brace, Code::unmatched_closer, Code::unmatched_opener}},
      {"% scrutex: ignore-file space-before-mark, nope\na . b\n", 1, {Code::unknown_directive}},
  };
  for (const Case &c : cases) {
    MemorySource files;
    files.add("doc.tex", c.text);
    CountingSink sink;
    EXPECT_EQ(check("doc.tex", files, sink).status, Status::ok) << c.text;
    EXPECT_EQ(sink.counts, std::vector<std::size_t>{c.silenced}) << c.text;
    std::vector<Code> codes;
    for (const Warning &w : sink.warnings) codes.push_back(w.code);
    EXPECT_EQ(codes, c.handed_over) << c.text;
    for (const Warning &w : sink.warnings) {
      if (w.code == Code::unknown_directive) {
        EXPECT_EQ(bytes(c.text, w.at), "nope");
      }
    }
  }
  MemorySource nothing;
  CountingSink sink;
  EXPECT_EQ(check("missing", nothing, sink).status, Status::cannot_open);
  EXPECT_EQ(sink.counts, std::vector<std::size_t>{0});
}

TEST(Sources, MemoryResolvesNamesAsTheDiskDoes) {
  MemorySource files("/project");
  files.add("doc.tex", "\\input{parts/./a}\\input{/project/parts/b.tex}\\input{parts/sub/../c}\\input{d}");
  files.add("/project/parts/a.tex", "a\\input{parts/a}");  // includes itself
  files.add("parts/b.tex", "b");
  files.add("parts/c.tex", "c");
  Checked checked = check_in(files, "doc");
  EXPECT_EQ(checked.result.status, Status::ok);
  EXPECT_EQ(checked.text.text(),
            "** parts/./a:\n"
            "** parts/a:\n"
            "\"parts/./a.tex\", line 1: Recursive \\input of \"parts/a\" omitted.\n"
            "** /project/parts/b.tex:\n"
            "** parts/sub/../c:\n"
            "** d:\n"
            "\"doc.tex\", line 1: Could not open \"d\"\n");
}

TEST(Sources, MemoryFallsBackToTheDisk) {
  std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "fallback";
  std::filesystem::create_directories(folder / "ch");
  std::ofstream(folder / "doc.tex") << "on disk\n";
  std::ofstream(folder / "ch" / "one.tex") << "a . b\n";
  std::ofstream(folder / "two.tex") << "e.g. this\n";
  DiskSource disk(folder.string());
  MemorySource files(disk);  // in the disk's folder
  files.add("doc.tex", "\\input{ch/one}\n\\input{two}\n");  // the buffer wins
  Checked checked = check_in(files, "doc.tex");
  EXPECT_EQ(checked.text.text(),
            "** ch/one:\n"
            "\"ch/one.tex\", line 1: Whitespace before punctation mark in \" .\"\n"
            "** two:\n"
            "\"two.tex\", line 1: missing `\\ ' after \"e.g.\"\n");
  MemorySource nothing(folder.string());
  EXPECT_EQ(check_in(nothing, "two").result.status, Status::cannot_open);
  EXPECT_EQ(check_in(disk, "two").result.status, Status::ok);
  EXPECT_EQ(check_in(disk, "ch").result.status, Status::cannot_open);  // a folder
}

TEST(Check, CannotOpenTheDocument) {
  MemorySource files;
  Checked checked = check_in(files, "missing");
  EXPECT_EQ(checked.result.status, Status::cannot_open);
  EXPECT_EQ(checked.result.message, "Could not open : missing");
  EXPECT_TRUE(checked.records.warnings.empty());
}

// Documents of different warnings, for checks run at once.
std::vector<std::string> thread_documents() {
  std::vector<std::string> documents;
  for (int i = 0; i < 8; ++i) {
    std::string text;
    for (int j = 0; j < 200; ++j)
      text += "{\\em x} y\\/ e.g. word " + std::to_string(i * j) + " $a . b$ \\end{z" +
              std::to_string(j % (i + 1)) + "}\n";
    documents.push_back(text + std::string(i, '{'));
  }
  return documents;
}

TEST(Check, ThreadsGiveTheResultsOfOneAfterTheOther) {
  std::vector<std::string> documents = thread_documents();
  std::vector<std::string> alone;
  for (const std::string &text : documents) alone.push_back(check_text(text).text.text());
  std::vector<std::string> together(documents.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < documents.size(); ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < 5; ++round) together[i] = check_text(documents[i]).text.text();
    });
  for (std::thread &thread : threads) thread.join();
  EXPECT_EQ(together, alone);
}

// One memory source with the disk behind it, read by checks in several
// threads at once: each document includes a file of the disk and one of
// memory.
TEST(Check, ThreadsShareOneSource) {
  std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "shared";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "disk.tex") << "e.g. this . and that\n";
  DiskSource disk(folder.string());
  MemorySource files(disk);
  files.add("memory.tex", "a . b {\\it c} d\n");
  std::vector<std::string> documents = thread_documents();
  for (size_t i = 0; i < documents.size(); ++i)
    files.add("doc" + std::to_string(i) + ".tex", "\\input{disk}\\input{memory}\n" + documents[i]);
  auto check_one = [&](size_t i) { return check_in(files, "doc" + std::to_string(i)).text.text(); };
  std::vector<std::string> alone;
  for (size_t i = 0; i < documents.size(); ++i) alone.push_back(check_one(i));
  std::vector<std::string> together(documents.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < documents.size(); ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < 5; ++round) together[i] = check_one(i);
    });
  for (std::thread &thread : threads) thread.join();
  EXPECT_EQ(together, alone);
  EXPECT_NE(alone[0].find("\"disk.tex\", line 1"), std::string::npos);
  EXPECT_NE(alone[0].find("\"memory.tex\", line 1"), std::string::npos);
}

// What a sink that wants them is handed: each file's bytes as read, under
// the name its warnings give, when the file has been read to its end.
class TextsSink : public CollectingSink {
 public:
  bool wants_texts() const override { return true; }
  void file_read(std::string_view name, std::string_view text) override {
    texts.emplace_back(name, text);
    warnings_before.push_back(warnings.size());
  }
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<size_t> warnings_before;  // the warnings made by then
};

TEST(Sources, TheChecksTextsAreHandedToTheSink) {
  MemorySource files;
  files.add("doc.tex", "\\input{ch}\\input{ch.tex}\r\ne.g. x{\n");
  files.add("ch.tex", "a . b\n");
  TextsSink sink;
  check("doc", files, sink);
  EXPECT_EQ(sink.texts, (std::vector<std::pair<std::string, std::string>>{
                            {"ch.tex", "a . b\n"},
                            {"ch.tex", "a . b\n"},
                            {"doc.tex", "\\input{ch}\\input{ch.tex}\r\ne.g. x{\n"}}));
  // An included file's text may come before the warnings of its last line,
  // which are held until that line is done; the document's comes after its
  // last warnings.
  EXPECT_EQ(sink.warnings_before, (std::vector<size_t>{0, 1, 5}));
}

#ifdef SCRUTEX_CORPUS
namespace {

struct MainFile {
  std::filesystem::path run_folder;
  std::string name;
};

std::vector<MainFile> corpus_main_files() {
  std::filesystem::path corpus = SCRUTEX_CORPUS;
  std::ifstream manifest(corpus / "MANIFEST.tsv");
  std::vector<MainFile> mains;
  std::string line;
  std::getline(manifest, line);  // the header
  while (std::getline(manifest, line)) {
    std::vector<std::string> columns;
    std::stringstream fields(line);
    for (std::string column; std::getline(fields, column, '\t');) columns.push_back(column);
    if (columns.size() < 9 || columns[4] == "-") continue;
    std::string main = columns[4], run_dir = columns[8];
    if (run_dir != "." && main.rfind(run_dir + "/", 0) == 0) main = main.substr(run_dir.size() + 1);
    mains.push_back({corpus / columns[0] / run_dir, main});
  }
  return mains;
}

std::string read_file(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The project's files loaded into memory give the records that the disk
// gives, for every main document of the corpus.
TEST(Corpus, MemoryGivesTheRecordsOfTheDisk) {
  if (!std::filesystem::exists(SCRUTEX_CORPUS)) GTEST_SKIP() << SCRUTEX_NO_CORPUS;
  std::vector<MainFile> mains = corpus_main_files();
  ASSERT_FALSE(mains.empty());
  for (const MainFile &main : mains) {
    SCOPED_TRACE(main.run_folder / main.name);
    std::filesystem::path project = main.run_folder.parent_path();
    if (main.run_folder.filename() == ".") project = main.run_folder;
    std::string folder = std::filesystem::canonical(main.run_folder).string();
    MemorySource memory(folder);
    for (const auto &entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::canonical(project)))
      if (entry.is_regular_file()) memory.add(entry.path().string(), read_file(entry.path()));
    DiskSource disk(folder);
    Checked from_disk = check_in(disk, main.name);
    Checked from_memory = check_in(memory, main.name);
    EXPECT_EQ(from_disk.result.status, Status::ok);
    EXPECT_EQ(from_memory.result.status, Status::ok);
    EXPECT_EQ(describe_all(from_memory.records), describe_all(from_disk.records));
    EXPECT_FALSE(from_disk.records.warnings.empty());
  }
}
#endif
