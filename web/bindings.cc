// The checker as the web page's worker calls it: picks a project's main
// document, checks a project whose files the page holds in memory, as the
// command line run in the main document's folder would, and hands back the
// report in the two forms the page shows; gives the catalogue's
// explanations, and the mends of the warnings shown and the directive
// comments that silence them.
//
// The report comes back as the command line's exact bytes and as a flat table
// of numbers, one row per warning, so that thousands of warnings cross into
// JavaScript in a few copies instead of thousands of calls.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scrutex/catalogue.h"
#include "scrutex/check.h"
#include "scrutex/directives.h"
#include "scrutex/fixes.h"
#include "scrutex/main_document.h"

namespace {

using emscripten::val;

// A copy of bytes in a Uint8Array of its own: a view into the module's
// memory would go stale as soon as that memory grows or is freed.
val to_uint8_array(std::string_view bytes) {
  const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
  return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), data));
}

// The bytes of a Uint8Array, copied by the array itself in one go: the
// binding's own conversion to std::string goes byte by byte.
std::string bytes_of(const val &array) {
  std::string bytes(array["length"].as<std::size_t>(), '\0');
  auto *data = reinterpret_cast<unsigned char *>(bytes.data());
  val(emscripten::typed_memory_view(bytes.size(), data)).call<void>("set", array);
  return bytes;
}

// Tells the page how many bytes the check has read, every so often: a large
// project takes long enough to be worth a progress bar, but a call into
// JavaScript per buffer would cost more than the reading.
class ProgressReporter {
 public:
  explicit ProgressReporter(val callback) : callback_(std::move(callback)) {}
  void advance(std::size_t bytes) {
    read_ += bytes;
    if (read_ - last_reported_ >= report_interval) {
      last_reported_ = read_;
      callback_(static_cast<double>(read_));
    }
  }

 private:
  static constexpr std::size_t report_interval = 256 * 1024;
  val callback_;
  std::size_t read_ = 0;
  std::size_t last_reported_ = 0;
};

// Reads a file through to the check, counting the bytes.
class CountingInput : public scrutex::Input {
 public:
  CountingInput(std::unique_ptr<scrutex::Input> input, ProgressReporter &progress)
      : input_(std::move(input)), progress_(progress) {}

  std::ptrdiff_t read(char *buffer, std::size_t size) override {
    std::ptrdiff_t got = input_->read(buffer, size);
    if (got > 0) progress_.advance(static_cast<std::size_t>(got));
    return got;
  }

 private:
  std::unique_ptr<scrutex::Input> input_;
  ProgressReporter &progress_;
};

// Opens files through another source and counts what the check reads.
class CountingSource : public scrutex::FileSource {
 public:
  CountingSource(scrutex::FileSource &files, ProgressReporter &progress)
      : files_(files), progress_(progress) {}

  scrutex::OpenedFile open(const std::string &name) override {
    scrutex::OpenedFile opened = files_.open(name);
    if (opened.input) opened.input = std::make_unique<CountingInput>(std::move(opened.input), progress_);
    return opened;
  }

 private:
  scrutex::FileSource &files_;
  ProgressReporter &progress_;
};

// A project given as loose files, as a file picker hands them over: names
// without their folders, every file in the top folder. An included name with
// a folder part is then found by its last part, as the one given file of that
// name, so that \input{chapters/intro} reads the intro.tex that was given.
// Each such reading is kept, for the page to say how it read the project.
class LooseFiles : public scrutex::FileSource {
 public:
  LooseFiles(scrutex::FileSource &files, bool loose) : files_(files), loose_(loose) {}

  scrutex::OpenedFile open(const std::string &name) override {
    scrutex::OpenedFile opened = files_.open(name);
    const std::size_t slash = name.rfind('/');
    if (opened.input || !loose_ || slash == std::string::npos) return opened;
    const std::string in_top_folder = name.substr(slash);
    scrutex::OpenedFile given = files_.open(in_top_folder);
    if (!given.input) return opened;
    const std::string given_name = given.name.substr(1);
    // The name asked for, with the ".tex" the source added to find the file.
    given.name = name + given.name.substr(in_top_folder.size());
    read_as_.emplace_back(given.name, given_name);
    return given;
  }

  // [name asked for, the given file read for it], in the order of reading.
  const std::vector<std::pair<std::string, std::string>> &read_as() const { return read_as_; }

 private:
  scrutex::FileSource &files_;
  bool loose_;
  std::vector<std::pair<std::string, std::string>> read_as_;
};

// Whether any of the absolute paths is below the top folder.
bool holds_folders(const std::vector<std::string> &paths) {
  for (const std::string &path : paths)
    if (path.find('/', 1) != std::string::npos) return true;
  return false;
}

// The columns of a row of the warning table; web/page/records.js reads them
// in the same order.
enum Column : std::uint32_t {
  code,
  file,            // index into the names of files
  line,
  begin,           // byte range in the file's text
  end,
  message_begin,   // byte range in the report of the text after "FILE", line N:
  message_end,
  partner_file,    // no_partner for a warning that is not half of a pair
  partner_line,
  column_count,
};
constexpr std::uint32_t no_partner = UINT32_MAX;

// Keeps the report as the command line prints it and, beside it, a row per
// warning that points into it.
class TableSink : public scrutex::Sink {
 public:
  void file_entered(std::string_view name) override { text_.file_entered(name); }

  void warning(const scrutex::Warning &warning) override {
    text_.warning(warning);
    // The message ends the line just written, before its line end.
    auto message_end = static_cast<std::uint32_t>(text_.text().size() - 1);
    auto message_begin = static_cast<std::uint32_t>(message_end - warning.message.size());
    const auto &partner = warning.partner;
    std::uint32_t row[column_count] = {
        static_cast<std::uint32_t>(warning.code),
        file_index(warning.at.file),
        static_cast<std::uint32_t>(warning.at.line),
        static_cast<std::uint32_t>(warning.at.begin),
        static_cast<std::uint32_t>(warning.at.end),
        message_begin,
        message_end,
        partner ? file_index(partner->file) : no_partner,
        partner ? static_cast<std::uint32_t>(partner->line) : 0,
    };
    table_.insert(table_.end(), std::begin(row), std::end(row));
  }

  const std::string &report() const { return text_.text(); }
  const std::vector<std::uint32_t> &table() const { return table_; }
  const std::vector<std::string> &files() const { return files_; }
  std::size_t silenced_count() const { return silenced_; }

  void silenced(std::size_t count) override { silenced_ = count; }

 private:
  std::uint32_t file_index(const std::string &name) {
    auto [found, added] = indices_.try_emplace(name, files_.size());
    if (added) files_.push_back(name);
    return found->second;
  }

  scrutex::TextSink text_;
  std::vector<std::uint32_t> table_;
  std::vector<std::string> files_;
  std::map<std::string, std::uint32_t> indices_;
  std::size_t silenced_ = 0;
};

// Checks document in folder, both as the command line run in that folder
// would see them, with files a JavaScript array of [absolute path, bytes]
// pairs and no disk behind them; loose files (no path with a folder) are
// read as LooseFiles reads them. progress is called with the bytes read so
// far. Returns { ok, message, report, columns, table, files, silenced,
// readAs, copiedAt, checkedAt }, files being the names the warnings give,
// which the table's rows point to, silenced the number of warning lines that
// directive comments silenced, readAs the [name, given file] pairs of the loose
// files read for a name with a folder, and the two times (as the worker's
// performance.now() gives them) when the files were in the module's memory
// and when the check was done, for the page to say where its time goes.
// The project's main documents by the library's rule, the likeliest first;
// every TeX file when none says it is one, for the user to pick.
val main_documents(val files) {
  std::map<std::string, std::string> held;
  const auto count = files["length"].as<unsigned>();
  for (unsigned i = 0; i < count; ++i) held[files[i][0].as<std::string>()] = bytes_of(files[i][1]);
  std::map<std::string, std::string_view> texts(held.begin(), held.end());
  val ranked = val::array();
  for (const std::string &path : scrutex::main_documents(texts, scrutex::WithoutDocuments::every_tex_file))
    ranked.call<void>("push", path);
  return ranked;
}

val check_project(val files, std::string folder, std::string document, val progress) {
  scrutex::MemorySource memory(std::move(folder));
  std::vector<std::string> paths;
  const auto count = files["length"].as<unsigned>();
  for (unsigned i = 0; i < count; ++i) {
    val entry = files[i];
    paths.push_back(entry[0].as<std::string>());
    memory.add(paths.back(), bytes_of(entry[1]));
  }
  ProgressReporter reporter(std::move(progress));
  CountingSource counting(memory, reporter);
  LooseFiles loose(counting, !holds_folders(paths));
  TableSink sink;
  const double copied_at = emscripten_get_now();
  scrutex::Result result = scrutex::check(document, loose, sink);
  const double checked_at = emscripten_get_now();

  val file_names = val::array();
  for (const std::string &name : sink.files()) file_names.call<void>("push", to_uint8_array(name));
  val read_as = val::array();
  for (const auto &[name, given] : loose.read_as()) {
    val pair = val::array();
    pair.call<void>("push", to_uint8_array(name));
    pair.call<void>("push", to_uint8_array(given));
    read_as.call<void>("push", pair);
  }
  const auto &table = sink.table();
  val answer = val::object();
  answer.set("ok", result.status == scrutex::Status::ok);
  answer.set("message", to_uint8_array(result.message));
  answer.set("report", to_uint8_array(sink.report()));
  answer.set("columns", static_cast<unsigned>(column_count));
  answer.set("table", val::global("Uint32Array").new_(
                          emscripten::typed_memory_view(table.size(), table.data())));
  answer.set("files", file_names);
  answer.set("silenced", static_cast<double>(sink.silenced_count()));
  answer.set("readAs", read_as);
  answer.set("copiedAt", copied_at);
  answer.set("checkedAt", checked_at);
  return answer;
}

// The stable names of the kinds of warning, in the order of their codes.
val code_names() {
  val names = val::array();
  for (int i = 0; i < scrutex::code_count; ++i)
    names.call<void>("push", std::string(scrutex::code_name(static_cast<scrutex::Code>(i))));
  return names;
}

// The catalogue's explanation of each kind of warning, in Markdown, in the
// order of their codes.
val explanations() {
  val texts = val::array();
  for (int i = 0; i < scrutex::code_count; ++i)
    texts.call<void>("push", std::string(scrutex::explanation(static_cast<scrutex::Code>(i))));
  return texts;
}

// A warning of a file as the page names it, [code, line, begin, end]: all
// that a mend or a directive needs of it.
scrutex::Warning warning_at(const val &spot) {
  scrutex::Warning warning;
  warning.code = static_cast<scrutex::Code>(spot[0].as<unsigned>());
  warning.at.line = spot[1].as<int>();
  warning.at.begin = spot[2].as<unsigned>();
  warning.at.end = spot[3].as<unsigned>();
  return warning;
}

// What offer makes of each warning of one file, given the file's bytes and
// the warnings as warning_at reads them: an array, in the warnings' order.
template <typename Offer>
val offers_for(const val &file, const val &warnings, const Offer &offer) {
  const std::string text = bytes_of(file);
  val offers = val::array();
  const auto count = warnings["length"].as<unsigned>();
  for (unsigned i = 0; i < count; ++i) offers.call<void>("push", offer(warning_at(warnings[i]), text));
  return offers;
}

// The mend of a warning, null or { title, edits: [[begin, end, replacement]] },
// texts as bytes.
val mend_of(const scrutex::Warning &warning, std::string_view text) {
  std::optional<scrutex::Fix> fix = scrutex::quick_fix(warning, text);
  if (!fix) return val::null();
  val edits = val::array();
  for (const scrutex::Edit &edit : fix->edits) {
    val row = val::array();
    row.call<void>("push", static_cast<double>(edit.begin));
    row.call<void>("push", static_cast<double>(edit.end));
    row.call<void>("push", to_uint8_array(edit.replacement));
    edits.call<void>("push", row);
  }
  val mend = val::object();
  mend.set("title", to_uint8_array(fix->title));
  mend.set("edits", edits);
  return mend;
}

// The number of the line that holds the byte at offset.
double line_at(std::string_view text, std::size_t offset) {
  return 1.0 + static_cast<double>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// A directive comment as a writer pastes it by hand: { directive, above,
// line }, the text to paste and whether it goes on a line of its own above
// that line or at its end. The edit that makes a line of its own ends in a
// line end and starts with the indentation of the line below, neither of
// which is pasted. Directives are ASCII.
val pasted(const scrutex::Fix &fix, std::string_view text) {
  const scrutex::Edit &edit = fix.edits.front();
  std::string_view directive = edit.replacement;
  const bool above = directive.ends_with('\n');
  if (above) {
    directive.remove_suffix(directive.ends_with("\r\n") ? 2 : 1);
    directive.remove_prefix(std::min(directive.find_first_not_of(" \t"), directive.size()));
  }
  val offer = val::object();
  offer.set("directive", std::string(directive));
  offer.set("above", above);
  offer.set("line", line_at(text, edit.begin));
  return offer;
}

// The directive comments that silence a warning, given the bytes of its
// file and of the main document: null where no comment would be read, or
// where it stands, as pasted says, with inFile, the kind silenced in the
// file, and inDocument, the kind switched off for the whole document at the
// top of the main document.
val silencing_of(const scrutex::Warning &warning, std::string_view text, std::string_view root) {
  std::optional<scrutex::Fix> fix = scrutex::silence_here(warning, text);
  if (!fix) return val::null();
  val offer = pasted(*fix, text);
  offer.set("inFile", pasted(scrutex::silence_in_file(warning.code, text), text));
  offer.set("inDocument", pasted(scrutex::silence_in_document(warning.code, root), root));
  return offer;
}

// The mends of warnings in one file, given the file's bytes and its
// warnings: an array of what mend_of says of each.
val quick_fixes(val file, val warnings) { return offers_for(file, warnings, mend_of); }

// The directives that silence warnings of one file, given the file's bytes,
// its warnings and the main document's bytes: an array of what silencing_of
// says of each.
val silencings(val file, val warnings, val root) {
  const std::string root_text = bytes_of(root);
  return offers_for(file, warnings, [&](const scrutex::Warning &warning, std::string_view text) {
    return silencing_of(warning, text, root_text);
  });
}

}  // namespace

EMSCRIPTEN_BINDINGS(scrutex) {
  emscripten::function("checkProject", &check_project);
  emscripten::function("mainDocuments", &main_documents);
  emscripten::function("codeNames", &code_names);
  emscripten::function("explanations", &explanations);
  emscripten::function("quickFixes", &quick_fixes);
  emscripten::function("silencings", &silencings);
}
