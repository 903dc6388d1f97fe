// Scripted sessions with the server through a transport held in memory: the
// lifecycle, bad input, and what is checked and published for a book whose
// chapter is opened in the editor.
#include "server.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "scrutex/uri.h"

namespace scrutex::lsp {
namespace {

// Messages are only queued by the helpers; the server sees them when run() is called. A session
// can be run again and again, since the server returns from its loop at the end of the input as
// well as on exit, and its documents, settings and lifecycle state stay in the same object from
// one run to the next.
class Session {
 public:
  Session() : server_(transport_, disk_, "9.9") {}
  // The object is dumped to text, so the server parses it as it would a client's. With no params
  // given an empty object is sent, which is not the same as null or no params at all; for those a
  // test uses raw().
  void request(int id, const std::string &method, json params = json::object()) {
    transport_.send(json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
  }
  void notify(const std::string &method, json params = json::object()) {
    transport_.send(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
  }
  // Takes a body that need not be valid JSON, or whose params are null or absent, which request()
  // and notify() cannot express by default.
  void raw(std::string body) { transport_.send(std::move(body)); }
  // Puts a frame straight into the queue, so that a test can set its kind to too_large or
  // bad_header, cases the transport reports in place of a message body.
  void frame(Frame frame) { transport_.incoming.push_back(std::move(frame)); }

  // Lets the server handle everything sent so far; what it wrote meanwhile.
  std::vector<json> run() {
    // Without this the answers of an earlier run would be counted again, and the indices the tests
    // use, such as written[0] for the first answer since the last run, would be wrong.
    transport_.written.clear();
    status = server_.run();
    std::vector<json> written;
    // The throwing form of parse: a body that is not JSON ends the test with an exception rather
    // than passing unnoticed.
    for (const std::string &body : transport_.written) written.push_back(json::parse(body));
    return written;
  }
  // Neither 0 nor 1, the two values the server returns, so a test that reads the status without
  // having run the session fails.
  int status = -1;

 private:
  // The server keeps references to the transport and the disk, and members are constructed in the
  // order of their declaration and destroyed in reverse. Both must therefore stay above server_.
  FakeTransport transport_;
  RealDisk disk_;
  Server server_;
};

// The two forms reduce an expected and an actual error to the same small object of id and code, so
// that they compare with == while the wording of the message stays free to change.
json error_of(int id, int code) { return {{"id", id}, {"code", code}}; }
// at() throws when the message has no error, so a result where an error was expected fails the
// test too.
json error_of(const json &message) {
  return {{"id", message.at("id")}, {"code", message.at("error").at("code")}};
}

// Walks through the three lifecycle states in one run. A request is refused with -32002 before
// initialize and with -32600 after shutdown, and a second initialize is refused with -32600 while
// the server is running.
TEST(Lifecycle, ShutdownThenExitEndsWithStatusZero) {
  Session session;
  session.request(1, "textDocument/hover");
  session.notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///x.tex"}, {"text", "a  ~b"}}}});
  session.request(2, "initialize", {{"capabilities", json::object()}});
  // The server has no handler for this notification and drops it without an answer or a log line,
  // which the count of five messages below confirms.
  session.notify("initialized");
  session.request(3, "initialize", {{"capabilities", json::object()}});
  session.request(4, "shutdown");
  session.request(5, "textDocument/hover");
  session.notify("exit");
  session.request(6, "shutdown");  // never read: the server has ended
  std::vector<json> written = session.run();
  ASSERT_EQ(written.size(), 5u);  // the didOpen before initialize is dropped
  EXPECT_EQ(error_of(written[0]), error_of(1, -32002));
  EXPECT_EQ(written[1]["id"], 2);
  // The client offered no encodings, so the server falls back on UTF-16. The positions expected in
  // most of the tests below count in those units.
  EXPECT_EQ(written[1]["result"]["capabilities"]["positionEncoding"], "utf-16");
  EXPECT_EQ(written[1]["result"]["serverInfo"], (json{{"name", "scrutex-lsp"}, {"version", "9.9"}}));
  EXPECT_EQ(error_of(written[2]), error_of(3, -32600));
  EXPECT_EQ(written[3], (json{{"jsonrpc", "2.0"}, {"id", 4}, {"result", nullptr}}));
  EXPECT_EQ(error_of(written[4]), error_of(5, -32600));
  EXPECT_EQ(session.status, 0);
}

// Eglot sends "params": null with the requests and notifications that take
// none; a method that needs them says so under the request's id.
TEST(Lifecycle, NullParamsWhereNoneAreNeeded) {
  // Initialize and shutdown must succeed without params. Hover and codeAction read fields from
  // theirs, and the JSON exception this raises is turned by answer() into -32602, invalid params,
  // under the request's own id.
  Session session;
  session.raw(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":null})");
  session.raw(R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":null})");
  session.raw(R"({"jsonrpc":"2.0","id":3,"method":"textDocument/codeAction"})");
  session.raw(R"({"jsonrpc":"2.0","id":4,"method":"shutdown","params":null})");
  session.raw(R"({"jsonrpc":"2.0","method":"exit","params":null})");
  std::vector<json> written = session.run();
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[0]["id"], 1);
  EXPECT_TRUE(written[0].contains("result"));
  EXPECT_EQ(error_of(written[1]), error_of(2, -32602));
  EXPECT_EQ(error_of(written[2]), error_of(3, -32602));
  EXPECT_EQ(written[3], (json{{"jsonrpc", "2.0"}, {"id", 4}, {"result", nullptr}}));
  EXPECT_EQ(session.status, 0);
}

// Both ways out of the server's loop are tried: the exit flag in the first session, and a
// transport with nothing more to read in the second. Only the shut-down state gives 0, and neither
// session reaches it.
TEST(Lifecycle, ExitOrTheInputsEndWithoutShutdownIsStatusOne) {
  Session exits;
  exits.request(1, "initialize");
  exits.notify("exit");
  exits.run();
  EXPECT_EQ(exits.status, 1);
  Session ends;
  ends.request(1, "initialize");
  ends.run();
  EXPECT_EQ(ends.status, 1);
}

TEST(BadInput, EachGetsItsAnswerAndTheServerGoesOn) {
  Session session;
  session.request(1, "initialize");
  session.raw("{\"jsonrpc\":\"2.0\",\"id\":2,");
  // Valid JSON but no JSON-RPC message, so it gets -32600 where the truncated line before it gets
  // -32700. Neither has an id that could be used, so both are answered with a null one.
  session.raw("[1]");
  session.request(3, "no/such/method");
  session.notify("no/such/notification");
  // Request 3 has already been answered when this is read, as messages are handled one at a time;
  // it changes nothing and gets no reply.
  session.notify("$/cancelRequest", {{"id", 3}});
  // A number where the URI should be a string raises a type error while the params are read,
  // answered as -32602.
  session.request(4, "textDocument/hover", {{"textDocument", {{"uri", 7}}}});
  // A notification has no id to answer under, so its failure can only be logged. This is the one
  // log message counted at the end.
  session.notify("textDocument/didChange", {{"contentChanges", "none"}});
  session.frame(Frame{Frame::Kind::too_large, {}});
  session.frame(Frame{Frame::Kind::bad_header, {}});
  session.request(5, "shutdown");
  std::vector<json> written = session.run();
  std::vector<json> errors;
  for (const json &message : written)
    if (message.contains("error")) errors.push_back(error_of(message));
  // The order matters: the errors must come in the order of the input that caused them. The
  // results of initialize and shutdown and the log message carry no error and are left out.
  EXPECT_EQ(errors, (std::vector<json>{{{"id", nullptr}, {"code", -32700}},
                                       {{"id", nullptr}, {"code", -32600}},
                                       error_of(3, -32601),
                                       error_of(4, -32602),
                                       {{"id", nullptr}, {"code", -32600}},
                                       {{"id", nullptr}, {"code", -32700}}}));
  // The broken notification is told in the log; the server answers on.
  EXPECT_EQ(written.back()["id"], 5);
  EXPECT_EQ(std::count_if(written.begin(), written.end(),
                          [](const json &m) { return m.value("method", "") == "window/logMessage"; }),
            1);
}

// A book: main.tex includes chapter.tex, which is opened in the editor.
//   main.tex line 4    missing `\ ' after "e.g."        bytes 58-62
//   chapter.tex line 1 possible unwanted space at "{"    bytes 5-7, "{ "
//   chapter.tex line 2 <- unmatched "end of file ..."    byte 27, its end
//   chapter.tex line 1 -> unmatched "{"                  bytes 17-18
class Book : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the name has to be a writable array and not a pointer
    // to a literal. Each test gets its own folder, which keeps tests run side by side apart.
    char name[] = "/tmp/scrutex-server-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    write("main.tex",
          "\\documentclass{book}\n\\begin{document}\n\\input{chapter}\nSee e.g. the list.\n\\end{document}\n");
    write("chapter.tex", chapter_text);
    // Made with the same function as the server uses for files that are not open, so the URIs in
    // the expected lists match its output as text.
    main_uri = uri_of(folder_ + "/main.tex");
    chapter_uri = uri_of(folder_ + "/chapter.tex");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void write(const std::string &name, const std::string &text) {
    std::ofstream(folder_ + "/" + name) << text;
  }
  // Queues the opening messages but does not run them. A test can thus put an edit right behind
  // the opening, and the first check then sees only the edited text. The chapter is opened with
  // its saved text, while main.tex stays closed and is read from the disk.
  void start(const json &options = json::object(), const json &capabilities = json::object()) {
    session.request(1, "initialize", {{"capabilities", capabilities},
                                      {"workspaceFolders", {{{"uri", uri_of(folder_)}, {"name", "book"}}}},
                                      {"initializationOptions", options}});
    session.notify("initialized");
    session.notify("textDocument/didOpen",
                   {{"textDocument", {{"uri", chapter_uri}, {"languageId", "latex"}, {"version", 1},
                                      {"text", chapter_text}}}});
  }
  // The chapter's whole text replaced, as an editor sends an edit.
  void change_chapter(const std::string &text) {
    // A content change without a range replaces the whole document.
    session.notify("textDocument/didChange", {{"textDocument", {{"uri", chapter_uri}, {"version", 2}}},
                                              {"contentChanges", {{{"text", text}}}}});
  }
  void ask_fix_all(int id) {
    // The "only" list is what brings the fix all as a source action and keeps the quick fixes out
    // of the answer. The range does not limit it: the mends are taken from the whole file.
    session.request(id, "textDocument/codeAction",
                    {{"textDocument", {{"uri", chapter_uri}}}, {"range", range(0, 0, 0, 0)},
                     {"context", {{"diagnostics", json::array()}, {"only", {"source.fixAll"}}}}});
  }
  // Lines and characters count from 0, and the end is exclusive: range(0, 5, 0, 7) covers
  // characters 5 and 6 of the first line.
  static json range(int line, int from, int to_line, int to) {
    return {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", to_line}, {"character", to}}}};
  }
  // The published lists, in order, as (URI, codes).
  static std::vector<std::pair<std::string, std::vector<std::string>>> published(const std::vector<json> &written) {
    // A vector rather than a map, as both the order of the lists and a list sent twice are things
    // the tests must notice.
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    for (const json &message : written) {
      if (message.value("method", "") != "textDocument/publishDiagnostics") continue;
      std::vector<std::string> codes;
      for (const json &diagnostic : message["params"]["diagnostics"]) codes.push_back(diagnostic["code"]);
      lists.emplace_back(message["params"]["uri"], codes);
    }
    return lists;
  }
  static json diagnostics_of(const std::vector<json> &written, const std::string &uri) {
    // Stays null when nothing was published for the URI, which differs from the empty array sent
    // when a file's warnings are cleared. Of several lists the last wins, as it does in an editor.
    json last;
    for (const json &message : written)
      if (message.value("method", "") == "textDocument/publishDiagnostics" && message["params"]["uri"] == uri)
        last = message["params"]["diagnostics"];
    return last;
  }

  // The brace at byte 5 with the blank at 6 gives the unwanted space. The brace at byte 17 is
  // never closed and gives the unmatched pair, one half at the brace and the other at the end of
  // the file.
  const std::string chapter_text = "Some { text} and {\\it more\n";
  std::string folder_, main_uri, chapter_uri;
  Session session;
};

TEST_F(Book, TheChapterIsCheckedAsPartOfTheBookAndBothFilesGetTheirs) {
  start();
  std::vector<json> written = session.run();
  using Lists = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // By path chapter.tex would come before main.tex. It comes last because it was just opened, and
  // the server publishes edited files after the others.
  EXPECT_EQ(published(written),
            (Lists{{main_uri, {"missing-control-space"}},
                   {chapter_uri, {"unwanted-space-after-brace", "unmatched-closer", "unmatched-opener"}}}));
  json chapter = diagnostics_of(written, chapter_uri);
  EXPECT_EQ(chapter[0], (json{{"range", range(0, 5, 0, 7)}, {"severity", 2}, {"source", "scrutex"},
                              {"code", "unwanted-space-after-brace"},
                              {"message", "possible unwanted space at \"{\""}}));
  // The text ends with a newline, so its end, byte 27, is character 0 of the second line: an empty
  // range there.
  EXPECT_EQ(chapter[1]["range"], range(1, 0, 1, 0));
  EXPECT_EQ(chapter[1]["message"], "<- unmatched \"end of file chapter.tex\"");
  // Each half of the pair points to the other, here the end of the file to the brace at 17; the
  // opener's link back is checked below.
  EXPECT_EQ(chapter[1]["relatedInformation"],
            (json{{{"location", {{"uri", chapter_uri}, {"range", range(0, 17, 0, 18)}}},
                   {"message", "-> unmatched \"{\""}}}));
  EXPECT_EQ(chapter[2]["relatedInformation"][0]["location"]["range"], range(1, 0, 1, 0));
  // The first three lines of main.tex take 54 bytes, so bytes 58 to 62 are characters 4 to 8 of
  // the line numbered 3.
  EXPECT_EQ(diagnostics_of(written, main_uri)[0]["range"], range(3, 4, 3, 8));
}

// Both edits are queued before the server runs, so it finds input waiting after the first and puts
// the check off. A check of the first text would add a list with warnings before the empty one.
TEST_F(Book, AnEditSupersededBeforeItsCheckIsNotChecked) {
  start();
  session.run();
  for (const char *text : {"Some { text} {\n", "Some {text}\n"})
    session.notify("textDocument/didChange",
                   {{"textDocument", {{"uri", chapter_uri}, {"version", 2}}}, {"contentChanges", {{{"text", text}}}}});
  // main.tex's list has not changed and is not sent again.
  using Lists = std::vector<std::pair<std::string, std::vector<std::string>>>;
  EXPECT_EQ(published(session.run()), (Lists{{chapter_uri, {}}}));
  // An edit that changes nothing still has its answer.
  session.notify("textDocument/didChange",
                 {{"textDocument", {{"uri", chapter_uri}, {"version", 3}}}, {"contentChanges", {{{"text", "Some {text}\n"}}}}});
  // The list equals the one last sent, yet it is sent because the file was edited. A client
  // waiting for the result of its edit would otherwise wait for nothing.
  EXPECT_EQ(published(session.run()), (Lists{{chapter_uri, {}}}));
}

TEST_F(Book, AQuickFixAppliedTakesItsWarningAway) {
  start();
  session.run();
  // The cursor is at the first brace, but the unmatched opener at character 17 gets its actions
  // too, being on the same line. The unmatched closer lies on the next line and gets none.
  session.request(2, "textDocument/codeAction",
                  {{"textDocument", {{"uri", chapter_uri}}}, {"range", range(0, 5, 0, 5)},
                   {"context", {{"diagnostics", json::array()}}}});
  std::vector<json> written = session.run();
  // The findings were made on the current text, so no check is needed and the answer is the only
  // message.
  ASSERT_EQ(written.size(), 1u);
  json actions = written[0]["result"];
  std::vector<std::string> titles;
  for (const json &action : actions) titles.push_back(action["title"]);
  // For each warning its mend comes first, if it has one, then the ways to silence it. There is no
  // fix-all entry at the end, as that needs more than one warning that can be mended.
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "Remove the space after the `{`", "Silence unwanted-space-after-brace on this line",
                        "Silence unwanted-space-after-brace in this file",
                        "Silence unwanted-space-after-brace in the whole document",
                        "Silence unmatched-opener on this line", "Silence unmatched-opener in this file",
                        "Silence unmatched-opener in the whole document"}));
  // The whole document is switched off at the top of its root, which the
  // editor has not opened: its saved text.
  EXPECT_EQ(actions[3]["edit"]["changes"][main_uri],
            (json{{{"range", range(0, 0, 0, 0)}, {"newText", "% scrutex: off unwanted-space-after-brace\n"}}}));
  EXPECT_EQ(actions[0]["kind"], "quickfix");
  EXPECT_EQ(actions[0]["isPreferred"], true);
  // Only mends are preferred. The server relies on this mark when it decides whether to offer the
  // fix all beside the quick fixes, so a silencing action must not carry it.
  EXPECT_FALSE(actions[1].contains("isPreferred"));
  EXPECT_EQ(actions[0]["diagnostics"][0]["code"], "unwanted-space-after-brace");
  json edits = actions[0]["edit"]["changes"][chapter_uri];
  // The warning covers the brace and the blank, 5 to 7, but the edit removes only the blank, 6 to
  // 7.
  EXPECT_EQ(edits, (json{{{"range", range(0, 6, 0, 7)}, {"newText", ""}}}));

  // The action's own range is sent back as an incremental change, which also tests that the
  // server's ranges and its handling of edits agree.
  session.notify("textDocument/didChange",
                 {{"textDocument", {{"uri", chapter_uri}, {"version", 2}}},
                  {"contentChanges", {{{"range", edits[0]["range"]}, {"text", ""}}}}});
  json chapter = diagnostics_of(session.run(), chapter_uri);
  ASSERT_EQ(chapter.size(), 2u);
  EXPECT_EQ(chapter[0]["code"], "unmatched-closer");
  EXPECT_EQ(chapter[0]["range"], range(1, 0, 1, 0));  // one byte less before it, on a line of its own
}

// A fix on saving asks for actions right behind the edit, before the input
// has gone quiet for the edit's check.
TEST_F(Book, ActionsAskedStraightAfterAnEditWaitForItsCheck) {
  start();
  session.run();
  session.notify("textDocument/didChange", {{"textDocument", {{"uri", chapter_uri}, {"version", 2}}},
                                            {"contentChanges", {{{"text", "See e.g. the list in \\ref{a}.\n"}}}}});
  session.request(2, "textDocument/codeAction",
                  {{"textDocument", {{"uri", chapter_uri}}}, {"range", range(0, 0, 0, 0)},
                   {"context", {{"diagnostics", json::array()}, {"only", {"source.fixAll.scrutex"}}}}});
  session.request(3, "textDocument/hover", {{"textDocument", {{"uri", chapter_uri}}}, {"position", {{"line", 0}, {"character", 5}}}});
  std::vector<json> written = session.run();
  using Lists = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // The first request finds the findings out of date and has the check made at once. That empties
  // the schedule, so neither the hover nor the end of the input checks again, and there is a
  // single list, sent before both answers.
  EXPECT_EQ(published(written), (Lists{{chapter_uri, {"missing-control-space", "missing-tie"}}}));
  ASSERT_EQ(written.size(), 3u);
  // The tie; the control space's mend needs judgement.
  EXPECT_EQ(written[1]["result"][0]["title"], "Fix the 1 warning that needs no judgement");
  EXPECT_EQ(written[2]["result"]["range"], range(0, 4, 0, 8));
}

// Applies an action's edits as an editor would, the last first so that the
// ranges of the others stay right.
json changes_of(const json &action, const std::string &uri) {
  json changes = json::array();
  json edits = action["edit"]["changes"][uri];
  // All edits of an action count in the text as it was, whereas the changes of one didChange are
  // applied one after another, each to the result of the one before. Going backwards reconciles
  // the two, provided the edits are in ascending order.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit)
    changes.push_back({{"range", (*edit)["range"]}, {"text", (*edit)["newText"]}});
  return changes;
}

TEST_F(Book, ActionsAtTheStartOfAWarnedLineAndSilencingThere) {
  start();
  session.run();
  // The position is character 0, before either warning, and the same seven actions are offered as
  // with the cursor on the brace: what counts is the line.
  session.request(2, "textDocument/codeAction",
                  {{"textDocument", {{"uri", chapter_uri}}}, {"range", range(0, 0, 0, 0)},
                   {"context", {{"diagnostics", json::array()}}}});
  json actions = session.run()[0]["result"];
  ASSERT_EQ(actions.size(), 7u);
  EXPECT_EQ(actions[1]["title"], "Silence unwanted-space-after-brace on this line");
  session.notify("textDocument/didChange", {{"textDocument", {{"uri", chapter_uri}, {"version", 2}}},
                                            {"contentChanges", changes_of(actions[1], chapter_uri)}});
  std::vector<std::string> codes;
  for (const json &diagnostic : diagnostics_of(session.run(), chapter_uri)) codes.push_back(diagnostic["code"]);
  EXPECT_EQ(codes, (std::vector<std::string>{"unmatched-closer", "unmatched-opener"}));
  // A hover over the directive says what it silences.
  session.request(3, "textDocument/hover", {{"textDocument", {{"uri", chapter_uri}}}, {"position", {{"line", 0}, {"character", 30}}}});
  json hover = session.run()[0]["result"];
  // The line had 26 characters. A blank follows, then the directive from 27, which is 44
  // characters long and so ends at 71.
  EXPECT_EQ(hover["range"], range(0, 27, 0, 71));
  EXPECT_NE(hover["contents"]["value"].get<std::string>().find("- `unwanted-space-after-brace`"), std::string::npos);
}

TEST_F(Book, HoverOverAMisspeltDirectiveSaysWhatItDoesAndExplainsTheWarning) {
  start();
  // Sent before the first run, so the chapter's original text is not checked at all.
  session.notify("textDocument/didChange", {{"textDocument", {{"uri", chapter_uri}, {"version", 2}}},
                                            {"contentChanges", {{{"text", "Text. % scrutex: ignore missng-tie\n"}}}}});
  session.run();
  // Character 28 lies within the misspelt code, 24 to 34, where both the directive and the warning
  // about it apply.
  session.request(2, "textDocument/hover", {{"textDocument", {{"uri", chapter_uri}}}, {"position", {{"line", 0}, {"character", 28}}}});
  json hover = session.run()[0]["result"];
  std::string markdown = hover["contents"]["value"];
  EXPECT_EQ(markdown.rfind("**Scrutex directive** `ignore`", 0), 0u);
  EXPECT_NE(markdown.find("Not known, so doing nothing: `missng-tie`\n\n---\n\n### "), std::string::npos);
  // The range is that of the whole directive and not of the misspelt code alone: the directive is
  // looked up first, and a warning's range is taken only when there is none yet.
  EXPECT_EQ(hover["range"], range(0, 6, 0, 34));
}

TEST_F(Book, FixAllMendsEveryWarningThatNeedsNoJudgementAtOnce) {
  start();
  change_chapter("See Figure \\ref{a}, Table \\ref{b}\nand \\bf{x} by IBM . The end\n");
  session.run();
  ask_fix_all(2);
  // Without an "only" list the source action is left out, and the same fix is offered as a quick
  // fix instead, so a menu does not show it twice.
  session.request(3, "textDocument/codeAction",
                  {{"textDocument", {{"uri", chapter_uri}}}, {"range", range(0, 0, 0, 0)},
                   {"context", {{"diagnostics", json::array()}}}});
  std::vector<json> written = session.run();
  ASSERT_EQ(written[0]["result"].size(), 1u);
  json all = written[0]["result"][0];
  EXPECT_EQ(all["kind"], "source.fixAll.scrutex");
  EXPECT_EQ(all["title"], "Fix the 2 warnings that need no judgement");
  EXPECT_EQ(all["diagnostics"].size(), 2u);
  // The same among the quick fixes of a line, after those of its warnings.
  json quick = written[1]["result"].back();
  EXPECT_EQ(quick["kind"], "quickfix");
  // Both actions are built from one stored result for the file, worked out for the first request
  // and reused for the second as the text has not changed.
  EXPECT_EQ(quick["edit"], all["edit"]);

  // Applying the edits and checking again shows that the ties are mended in the real text and that
  // the mends bring no new warning.
  session.notify("textDocument/didChange", {{"textDocument", {{"uri", chapter_uri}, {"version", 3}}},
                                            {"contentChanges", changes_of(all, chapter_uri)}});
  std::vector<std::string> codes;
  for (const json &diagnostic : diagnostics_of(session.run(), chapter_uri)) codes.push_back(diagnostic["code"]);
  // The font switch's mend needs judgement; the space before the mark is
  // left besides: without it the capitals would want \@.
  EXPECT_EQ(codes, (std::vector<std::string>{"font-switch-with-argument", "space-before-mark"}));
}

// The writer's fixAll setting widens what fix all takes.
TEST_F(Book, FixAllTakesTheKindsTheSettingNames) {
  // The font switch, left alone by default in the test before, is now taken because the setting
  // names it.
  start({{"fixAll", {"missing-tie", "font-switch-with-argument"}}});
  change_chapter("See Figure \\ref{a}\nand \\bf{x} NASA. Then\n");
  session.run();
  ask_fix_all(2);
  json all = session.run()[0]["result"][0];
  EXPECT_EQ(all["title"], "Fix the 2 warnings that need no judgement");
  std::vector<std::string> codes;
  for (const json &diagnostic : all["diagnostics"]) codes.push_back(diagnostic["code"]);
  EXPECT_EQ(codes, (std::vector<std::string>{"missing-tie", "font-switch-with-argument"}));
}

TEST_F(Book, HoverShowsTheCatalogueOnTheWarning) {
  start();
  session.run();
  // The hover is over main.tex, which is not open. Its findings come from the check of the book,
  // and with no buffer to compare them with they count as current.
  session.request(2, "textDocument/hover", {{"textDocument", {{"uri", main_uri}}}, {"position", {{"line", 3}, {"character", 6}}}});
  session.request(3, "textDocument/hover", {{"textDocument", {{"uri", main_uri}}}, {"position", {{"line", 0}, {"character", 0}}}});
  std::vector<json> written = session.run();
  ASSERT_EQ(written.size(), 2u);
  json hover = written[0]["result"];
  EXPECT_EQ(hover["contents"]["kind"], "markdown");
  EXPECT_EQ(hover["contents"]["value"].get<std::string>().rfind("### `` missing `\\ ' after \"WORD.\" ``", 0), 0u);
  EXPECT_EQ(hover["range"], range(3, 4, 3, 8));
  // No warning covers the start of the file and there is no directive in an open buffer, so the
  // result is null rather than an empty hover.
  EXPECT_EQ(written[1]["result"], nullptr);
}

// Eglot without markdown-mode asks for plain text only.
TEST_F(Book, HoverInPlainTextWhenTheClientAsksForIt) {
  start({}, {{"textDocument", {{"hover", {{"contentFormat", {"plaintext"}}}}}}});
  session.run();
  session.request(2, "textDocument/hover", {{"textDocument", {{"uri", main_uri}}}, {"position", {{"line", 3}, {"character", 6}}}});
  json hover = session.run()[0]["result"];
  EXPECT_EQ(hover["contents"]["kind"], "plaintext");
  std::string text = hover["contents"]["value"];
  EXPECT_EQ(text.rfind("missing `\\ ' after \"WORD.\"\n\n", 0), 0u) << text;
  // A code fence left in would show up literally in a client that does not render markdown.
  EXPECT_EQ(text.find("```"), std::string::npos) << text;
  EXPECT_EQ(hover["range"], range(3, 4, 3, 8));
}

// Once shut down, the server only waits for exit: a check would hold the
// exit up (and eglot kills a server that takes more than a moment).
TEST_F(Book, NothingIsCheckedAfterShutdown) {
  start();
  session.request(2, "shutdown");
  std::vector<json> written = session.run();
  // The opening scheduled a check, but shutdown is read before the input goes quiet, and the
  // server checks only while running. A check would have added the two lists of the book.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[1]["id"], 2);
  // The first run ended because the input did; this one goes on with the same server, still shut
  // down, so the status is 0.
  session.notify("exit");
  EXPECT_EQ(session.run().size(), 0u);
  EXPECT_EQ(session.status, 0);
}

TEST_F(Book, IgnoredCodesFromTheStartAndFromAChangeOfSettings) {
  start({{"ignore", {"unmatched-closer", "unmatched-opener"}}});
  using Lists = std::vector<std::pair<std::string, std::vector<std::string>>>;
  EXPECT_EQ(published(session.run()),
            (Lists{{main_uri, {"missing-control-space"}}, {chapter_uri, {"unwanted-space-after-brace"}}}));
  // The new settings replace the old ones as a whole, so the unmatched pair comes back. Here they
  // sit under a "scrutex" key, while the initialization options hold them directly. Nothing counts
  // as edited, and main.tex still comes first: it has dropped out of the published files, and
  // those are cleared before the rest is sent.
  session.notify("workspace/didChangeConfiguration", {{"settings", {{"scrutex", {{"ignore", {"missing-control-space"}}}}}}});
  // main.tex had a warning and has none now: it is told so.
  EXPECT_EQ(published(session.run()),
            (Lists{{main_uri, {}}, {chapter_uri, {"unwanted-space-after-brace", "unmatched-closer", "unmatched-opener"}}}));
}

TEST_F(Book, ClosingTheChapterChecksTheSavedFileAgain) {
  start();
  session.run();
  session.notify("textDocument/didChange",
                 {{"textDocument", {{"uri", chapter_uri}, {"version", 2}}}, {"contentChanges", {{{"text", "Clean.\n"}}}}});
  EXPECT_EQ(diagnostics_of(session.run(), chapter_uri), json::array());
  // The edit was never saved, so once the buffer is gone the check reads the original chapter from
  // the disk and its three warnings return.
  session.notify("textDocument/didClose", {{"textDocument", {{"uri", chapter_uri}}}});
  EXPECT_EQ(diagnostics_of(session.run(), chapter_uri).size(), 3u);
}

TEST_F(Book, Utf8PositionsWhenTheClientOffersThem) {
  // Replaces the main file before the server first reads it, with one that has no warning line of
  // its own.
  write("main.tex", "\\documentclass{book}\n\\input{chapter}\n");
  // "é😀 { x}": the brace and the blank are bytes 7 and 8, units 4 and 5.
  const std::string text = "\xc3\xa9\xf0\x9f\x98\x80 { x}\n";
  start({}, {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}});
  session.notify("textDocument/didChange",
                 {{"textDocument", {{"uri", chapter_uri}, {"version", 2}}}, {"contentChanges", {{{"text", text}}}}});
  std::vector<json> written = session.run();
  // The client lists both encodings and the server takes UTF-8. In UTF-16 the range below would be
  // 4 to 6.
  EXPECT_EQ(written[0]["result"]["capabilities"]["positionEncoding"], "utf-8");
  EXPECT_EQ(diagnostics_of(written, chapter_uri)[0]["range"], range(0, 7, 0, 9));
}

TEST_F(Book, AWorkspaceFolderAddedLaterIsSearchedForTheRoot) {
  session.request(1, "initialize", {{"capabilities", json::object()}});
  // This has to come before the opening: the root is searched for when a document is opened or
  // saved, and a change of folders does not look again for documents already open.
  session.notify("workspace/didChangeWorkspaceFolders",
                 {{"event", {{"added", {{{"uri", uri_of(folder_)}, {"name", "book"}}}}, {"removed", json::array()}}}});
  session.notify("textDocument/didOpen",
                 {{"textDocument", {{"uri", chapter_uri}, {"version", 1}, {"text", chapter_text}}}});
  using Lists = std::vector<std::pair<std::string, std::vector<std::string>>>;
  EXPECT_EQ(published(session.run()),
            (Lists{{main_uri, {"missing-control-space"}},
                   {chapter_uri, {"unwanted-space-after-brace", "unmatched-closer", "unmatched-opener"}}}));
}

TEST_F(Book, AFileOfNoDocumentIsCheckedAlone) {
  // The saved text and the buffer differ on purpose. The list below has only the double space of
  // the buffer and nothing for the "e.g." on the disk, so the open text was the one checked.
  write("notes.tex", "see e.g. this\n");
  // No workspace folder is given, so there is nothing to search and the file becomes its own root,
  // although a book lies in the same folder.
  session.request(1, "initialize", {{"capabilities", json::object()}});
  session.notify("textDocument/didOpen",
                 {{"textDocument", {{"uri", uri_of(folder_ + "/notes.tex")}, {"version", 1}, {"text", "A  ~b\n"}}}});
  using Lists = std::vector<std::pair<std::string, std::vector<std::string>>>;
  EXPECT_EQ(published(session.run()), (Lists{{uri_of(folder_ + "/notes.tex"), {"double-space"}}}));
}

}  // namespace
}  // namespace scrutex::lsp
