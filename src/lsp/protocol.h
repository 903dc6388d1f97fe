// The messages of the Language Server Protocol that the server speaks, as
// typed values, and their JSON: JSON-RPC requests, notifications and
// responses, and the parameters and results of the methods it implements.
// Reading a malformed message throws nlohmann::json::exception.
#pragma once

#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scrutex/positions.h"

// The protocol's form of the core's positions, where the JSON library looks
// for it: in the namespace of the types.
namespace scrutex {
void to_json(nlohmann::json &out, const Position &position);
void from_json(const nlohmann::json &in, Position &position);
void to_json(nlohmann::json &out, const Range &range);
void from_json(const nlohmann::json &in, Range &range);
}  // namespace scrutex

namespace scrutex::lsp {

using json = nlohmann::json;

enum class ErrorCode : int {
  parse_error = -32700,
  invalid_request = -32600,
  method_not_found = -32601,
  invalid_params = -32602,
  server_not_initialized = -32002,
};

// A message as received: what kind it is, and its parts.
struct Incoming {
  enum class Kind { request, notification, response, invalid };
  Kind kind = Kind::invalid;
  json id;  // of a request or response
  std::string method;
  json params;
};
Incoming classify(const json &message);

std::string response(const json &id, const json &result);
std::string error_response(const json &id, ErrorCode code, const std::string &message);
std::string notification(const std::string &method, const json &params);

// Positions are the core's: characters count in UTF-16 code units, the
// protocol's default, or in bytes of UTF-8 when both sides agree to it.
struct Location {
  std::string uri;
  Range range;
};

void to_json(json &out, const Location &location);

// The form of the text a client shows: Markdown unless it asks for plain
// text before Markdown in its hover capability.
enum class Markup { markdown, plain_text };

struct InitializeParams {
  std::vector<std::string> workspace_folders;  // URIs
  bool offers_utf8 = false;
  Markup hover_markup = Markup::markdown;
  json options;  // initializationOptions
};
InitializeParams initialize_params(const json &params);
json initialize_result(Encoding encoding, const std::string &version);

struct TextDocumentItem {
  std::string uri;
  std::string text;
  int version = 0;
};
TextDocumentItem did_open_params(const json &params);

// One change of a didChange: a range and its new text, or, without a range,
// the whole new text.
struct ContentChange {
  std::optional<Range> range;
  std::string text;
};
struct DidChangeParams {
  std::string uri;
  int version = 0;
  std::vector<ContentChange> changes;
};
DidChangeParams did_change_params(const json &params);

std::string document_uri(const json &params);  // textDocument.uri

struct PositionParams {
  std::string uri;
  Position position;
};
PositionParams position_params(const json &params);

// A codeAction request: the document, the range asked about, and the kinds
// of action the client wants (context.only; empty for every kind).
struct CodeActionParams {
  std::string uri;
  Range range;
  std::vector<std::string> only;
};
CodeActionParams code_action_params(const json &params);
// Whether the client wants actions of kind: one it names or one under it
// ("source" takes "source.fixAll.scrutex").
bool wants_kind(const CodeActionParams &params, std::string_view kind);

struct Diagnostic {
  Range range;
  std::string_view code;  // code_name's, which lives as long as the program
  std::string message;
  std::vector<std::pair<Location, std::string>> related;  // place, message
};
void to_json(json &out, const Diagnostic &diagnostic);
// The whole publishDiagnostics notification, written straight out: a check
// of a book publishes thousands of diagnostics, and a JSON tree of each
// would cost more than the check. The text is what notification() makes
// of the same diagnostics, the file's URI first.
std::string publish_diagnostics(const std::string &uri, const std::vector<const Diagnostic *> &diagnostics);

struct TextEdit {
  Range range;
  std::string text;
};
inline constexpr std::string_view quickfix_kind = "quickfix";
inline constexpr std::string_view fix_all_kind = "source.fixAll.scrutex";

struct CodeAction {
  std::string title;
  std::string_view kind;
  std::vector<Diagnostic> diagnostics;  // the ones it mends or silences
  std::string uri;
  std::vector<TextEdit> edits;
  bool preferred = false;  // the mend an editor may apply at a keystroke
};
void to_json(json &out, const CodeAction &action);

json hover(const std::string &markdown, const Range &range, Markup markup);

}  // namespace scrutex::lsp
