/*
 * Feeds JSON texts to the readers and compares the typed values, then checks written messages by
 * parsing them back. Comparing parsed trees leaves member order and spacing out of account.
 * Malformed input is expected to be classed as invalid by classify, or to make the parameter
 * readers throw json::exception. The publishing tests hold the handwritten publish_diagnostics
 * against the library's own form of the same diagnostics.
 */
#include "protocol.h"

#include <gtest/gtest.h>

#include <limits>

namespace scrutex::lsp {
namespace {

TEST(Classify, TellsTheKindsOfMessageApart) {
  using Kind = Incoming::Kind;
  struct Case {
    const char *message;
    Kind kind;
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})", Kind::request},
      {R"({"jsonrpc":"2.0","id":"a","method":"m","params":{}})", Kind::request},
      {R"({"jsonrpc":"2.0","method":"exit"})", Kind::notification},
      {R"({"jsonrpc":"2.0","method":"m","params":[1]})", Kind::notification},
      {R"({"jsonrpc":"2.0","id":2,"method":"shutdown","params":null})", Kind::request},
      {R"({"jsonrpc":"2.0","method":"exit","params":null})", Kind::notification},
      {R"({"jsonrpc":"2.0","id":3,"result":null})", Kind::response},
      {R"({"jsonrpc":"2.0","id":3,"error":{"code":1,"message":""}})", Kind::response},
      {R"([1,2])", Kind::invalid},
      {R"("text")", Kind::invalid},
      {R"({"jsonrpc":"2.0","id":1.5,"method":"m"})", Kind::invalid},
      {R"({"jsonrpc":"2.0","id":{},"method":"m"})", Kind::invalid},
      {R"({"jsonrpc":"2.0","id":1,"method":7})", Kind::invalid},
      {R"({"jsonrpc":"2.0","id":1,"method":"m","params":3})", Kind::invalid},
      {R"({"jsonrpc":"2.0","id":1})", Kind::invalid},
  };
  for (const Case &c : cases) EXPECT_EQ(classify(json::parse(c.message)).kind, c.kind) << c.message;
}

TEST(Initialize, AgreesOnUtf8OnlyWhenOffered) {
  // utf-8 comes second in the list: being offered is enough, wherever it stands.
  json offered = json::parse(R"({"capabilities":{"general":{"positionEncodings":["utf-16","utf-8"]}},
                                 "workspaceFolders":[{"uri":"file:///w","name":"w"}],
                                 "initializationOptions":{"ignore":["double-space"]}})");
  InitializeParams params = initialize_params(offered);
  EXPECT_TRUE(params.offers_utf8);
  EXPECT_EQ(params.workspace_folders, std::vector<std::string>{"file:///w"});
  EXPECT_EQ(params.options["ignore"][0], "double-space");

  // With no workspaceFolders, rootUri becomes the single folder.
  InitializeParams plain = initialize_params(json::parse(R"({"capabilities":{},"rootUri":"file:///r"})"));
  EXPECT_FALSE(plain.offers_utf8);
  EXPECT_EQ(plain.workspace_folders, std::vector<std::string>{"file:///r"});
  EXPECT_EQ(initialize_result(Encoding::utf8, "1")["capabilities"]["positionEncoding"], "utf-8");
  EXPECT_EQ(initialize_result(Encoding::utf16, "1")["capabilities"]["positionEncoding"], "utf-16");
}

// The first format the client names that the server writes, as the client
// lists them most wanted first; Markdown when it names none.
TEST(Messages, HoverMarkupFromTheClientsContentFormat) {
  // The cases cover a missing capability, the order of preference, an unknown format before a
  // known one, and a string where an array is expected, which falls back to Markdown.
  const std::vector<std::pair<std::string, Markup>> cases = {
      {R"({})", Markup::markdown},
      {R"({"textDocument":{"hover":{"contentFormat":["plaintext"]}}})", Markup::plain_text},
      {R"({"textDocument":{"hover":{"contentFormat":["markdown","plaintext"]}}})", Markup::markdown},
      {R"({"textDocument":{"hover":{"contentFormat":["html","plaintext","markdown"]}}})", Markup::plain_text},
      {R"({"textDocument":{"hover":{"contentFormat":"plaintext"}}})", Markup::markdown},
  };
  for (const auto &[capabilities, markup] : cases)
    EXPECT_EQ(initialize_params(json{{"capabilities", json::parse(capabilities)}}).hover_markup, markup)
        << capabilities;
}

TEST(Messages, ReadersThrowOnWhatIsMissing) {
  // The text is missing here, so at() throws; in the next line the URI is a number, and reading it
  // throws before the position is looked at.
  EXPECT_THROW(did_open_params(json::parse(R"({"textDocument":{"uri":"file:///a"}})")), json::exception);
  EXPECT_THROW(position_params(json::parse(R"({"textDocument":{"uri":1},"position":{}})")), json::exception);
  // One change without a range and one with, to see both forms in one message and their order
  // kept.
  DidChangeParams change = did_change_params(json::parse(R"({"textDocument":{"uri":"u","version":3},
      "contentChanges":[{"text":"all"},{"range":{"start":{"line":0,"character":1},
                                                 "end":{"line":0,"character":2}},"text":"x"}]})"));
  // Asserted rather than expected, because the lines after it index the vector.
  ASSERT_EQ(change.changes.size(), 2u);
  EXPECT_FALSE(change.changes[0].range);
  EXPECT_EQ(change.changes[1].range->end, (Position{0, 2}));
  EXPECT_EQ(change.version, 3);
}

// Numbers that are no integers an int can hold: refused, or the largest.
TEST(Messages, PositionsAreIntegersInRange) {
  auto at = [](const char *position) {
    return position_params(json::parse(std::string(R"({"textDocument":{"uri":"u"},"position":)") +
                                       position + "}"));
  };
  // Both numbers parse as floating point, however whole the first one is.
  EXPECT_THROW(at(R"({"line":1.77e33,"character":0})"), json::exception);
  EXPECT_THROW(at(R"({"line":2.5,"character":0})"), json::exception);
  // The positive number is stored as unsigned and the negative one as signed, so this goes through
  // both branches of integer.
  EXPECT_EQ(at(R"({"line":99999999999,"character":-99999999999})").position,
            (Position{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}));
  EXPECT_THROW(did_open_params(json::parse(
                   R"({"textDocument":{"uri":"u","text":"","version":1e300}})")),
               json::exception);
}

// Document text need not be UTF-8, and what is sent must still be JSON.
TEST(Messages, BytesThatAreNotUtf8StillMakeJson) {
  // The byte FF cannot occur in UTF-8; it comes back as EF BF BD, which is U+FFFD.
  Diagnostic diagnostic{{{0, 0}, {0, 1}}, "double-space", "double space at \"\xff\"", {}};
  std::string sent = publish_diagnostics("file:///a", {&diagnostic});
  json back = json::parse(sent);
  EXPECT_EQ(back["params"]["diagnostics"][0]["message"], "double space at \"\xef\xbf\xbd\"");
  EXPECT_EQ(back["params"]["diagnostics"][0]["severity"], 2);
  EXPECT_EQ(back["params"]["diagnostics"][0]["source"], "scrutex");
}

TEST(Messages, DiagnosticsWrittenOutAreTheirJson) {
  // Quotes, a backslash, control characters and a line end need escaping, while the bytes C3 A9
  // are valid UTF-8 and must survive.
  Diagnostic plain{{{0, 1}, {2, 3}}, "double-space", "double space at \" ~\" \\ \x01\x1f \xc3\xa9\r\n", {}};
  // Two related places, so that the comma between entries gets written; plain has none, so the
  // member must be absent there.
  Diagnostic paired{{{4, 0}, {4, 0}}, "unmatched-closer", "<- unmatched \"}\"",
                    {{Location{"file:///b c", {{1, 2}, {1, 3}}}, "-> unmatched \"{\""},
                     {Location{"file:///d", {{0, 0}, {0, 0}}}, "\t"}}};
  // Built by to_json, whose result publish_diagnostics has to equal.
  json expected = json{{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"},
                       {"params", {{"uri", "file:///a"}, {"diagnostics", {plain, paired}}}}};
  EXPECT_EQ(json::parse(publish_diagnostics("file:///a", {&plain, &paired})), expected);
  // With no diagnostics the array must still be there, since an empty one is how a client is told
  // to clear a file's earlier diagnostics.
  EXPECT_EQ(json::parse(publish_diagnostics("file:///a", {})),
            (json{{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"},
                  {"params", {{"uri", "file:///a"}, {"diagnostics", json::array()}}}}));
}

}  // namespace
}  // namespace scrutex::lsp
