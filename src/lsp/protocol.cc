// JSON for the protocol's messages. Readers take only what the server uses
// and fail on a missing or mistyped member with nlohmann's exception, which
// the dispatcher turns into an InvalidParams error.
#include "protocol.h"

#include <algorithm>
#include <limits>

#include "plain_text.h"

namespace scrutex::lsp {

// The kind starts as invalid and is set only once the checks have passed, so an early return
// before that means invalid. With a method, an integer or string id makes a request, and no id or
// a null one a notification; without a method, an id beside a result or an error makes a response.
Incoming classify(const json &message) {
  Incoming incoming;
  if (!message.is_object()) return incoming;
  auto method = message.find("method");
  auto id = message.find("id");
  bool has_id = id != message.end() && (id->is_number_integer() || id->is_string());
  // An id of another type, such as 1.5 or an object, spoils the message even when it has a method.
  if (id != message.end() && !has_id && !id->is_null()) return incoming;
  if (method == message.end()) {
    // A null id passes here too, and is kept as null.
    if (id != message.end() && (message.contains("result") || message.contains("error"))) {
      incoming.kind = Incoming::Kind::response;
      incoming.id = *id;
    }
    return incoming;
  }
  if (!method->is_string()) return incoming;
  incoming.method = method->get<std::string>();
  // Clients send null as well as nothing for "no parameters".
  auto params = message.find("params");
  if (params != message.end() && !params->is_null()) {
    // JSON-RPC allows only objects and arrays as parameters.
    if (!params->is_object() && !params->is_array()) return incoming;
    incoming.params = *params;
  }
  incoming.kind = has_id ? Incoming::Kind::request : Incoming::Kind::notification;
  if (has_id) incoming.id = *id;
  return incoming;
}

namespace {

// Texts from documents need not be valid UTF-8; JSON must be, so a byte
// that is not becomes U+FFFD rather than failing the message.
std::string dump(const json &message) { return message.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string response(const json &id, const json &result) {
  return dump({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

std::string error_response(const json &id, ErrorCode code, const std::string &message) {
  json error{{"code", static_cast<int>(code)}, {"message", message}};
  return dump({{"jsonrpc", "2.0"}, {"id", id}, {"error", error}});
}

std::string notification(const std::string &method, const json &params) {
  return dump({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

namespace {

// Lines, characters and versions are integers. Any other number (2.5, 1e40)
// is refused like a string would be, rather than converted out of range, and
// an integer beyond what an int holds stands for the largest one.
int integer(const json &value) {
  // The exception is of the library's own type, so callers catch it like any other failed read.
  if (!value.is_number_integer())
    throw json::type_error::create(302, "an integer is wanted, not " + value.dump(), &value);
  // Unsigned values are compared as unsigned, since one above the signed 64-bit range would turn
  // negative if read as signed. 99999999999 becomes 2147483647 here, and -99999999999 becomes
  // -2147483648 below.
  if (value.is_number_unsigned())
    return static_cast<int>(std::min<json::number_unsigned_t>(
        value.get<json::number_unsigned_t>(), std::numeric_limits<int>::max()));
  return static_cast<int>(std::clamp<json::number_integer_t>(
      value.get<json::number_integer_t>(), std::numeric_limits<int>::min(),
      std::numeric_limits<int>::max()));
}

// A missing version reads as 0, but one that is present and no integer, null included, throws.
int version_of(const json &document) {
  return document.contains("version") ? integer(document.at("version")) : 0;
}

}  // namespace

void to_json(json &out, const Location &location) {
  out = json{{"uri", location.uri}, {"range", location.range}};
}

namespace {

// The first of the client's formats that the server can write.
Markup hover_markup(const json &params) {
  // An absent step on the way to the member yields the empty array, and so the default.
  json formats = params.value(json::json_pointer("/capabilities/textDocument/hover/contentFormat"), json::array());
  if (!formats.is_array()) return Markup::markdown;
  // Unknown formats are passed over: html, plaintext, markdown gives plain text.
  for (const json &format : formats) {
    if (format == "plaintext") return Markup::plain_text;
    if (format == "markdown") return Markup::markdown;
  }
  return Markup::markdown;
}

}  // namespace

InitializeParams initialize_params(const json &params) {
  InitializeParams result;
  // Parameters that are no object give the defaults; value() below would throw on them.
  if (!params.is_object()) return result;
  // An array of folders wins even when it is empty; rootUri serves only when the folders are
  // absent or not an array, as null is.
  if (auto folders = params.find("workspaceFolders"); folders != params.end() && folders->is_array()) {
    for (const json &folder : *folders) result.workspace_folders.push_back(folder.at("uri").get<std::string>());
  } else if (auto root = params.find("rootUri"); root != params.end() && root->is_string()) {
    result.workspace_folders.push_back(root->get<std::string>());
  }
  json encodings = params.value(json::json_pointer("/capabilities/general/positionEncodings"), json::array());
  result.offers_utf8 = encodings.is_array() &&
                       std::find(encodings.begin(), encodings.end(), json("utf-8")) != encodings.end();
  result.hover_markup = hover_markup(params);
  // Null when the client sends no options.
  result.options = params.value("initializationOptions", json());
  return result;
}

// The encoding named here must be the one characters are counted in afterwards, or positions would
// drift on lines with non-ASCII text.
json initialize_result(Encoding encoding, const std::string &version) {
  // Change kind 2 is incremental sync, which is why did_change_params looks for a range in each
  // change; saves are asked for without the text.
  json sync{{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}};
  json capabilities{
      {"positionEncoding", encoding == Encoding::utf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", sync},
      {"hoverProvider", true},
      {"codeActionProvider", {{"codeActionKinds", {quickfix_kind, fix_all_kind}}}},
      {"workspace", {{"workspaceFolders", {{"supported", true}, {"changeNotifications", true}}}}},
  };
  return json{{"capabilities", capabilities},
              {"serverInfo", {{"name", "scrutex-lsp"}, {"version", version}}}};
}

std::string document_uri(const json &params) {
  return params.at("textDocument").at("uri").get<std::string>();
}

TextDocumentItem did_open_params(const json &params) {
  const json &document = params.at("textDocument");
  return {document.at("uri").get<std::string>(), document.at("text").get<std::string>(),
          version_of(document)};
}

DidChangeParams did_change_params(const json &params) {
  DidChangeParams result{document_uri(params), version_of(params.at("textDocument")), {}};
  // The changes keep the client's order, which matters because each range refers to the text left
  // by the changes before it.
  for (const json &change : params.at("contentChanges")) {
    ContentChange content{std::nullopt, change.at("text").get<std::string>()};
    if (change.contains("range")) content.range = change.at("range").get<Range>();
    result.changes.push_back(std::move(content));
  }
  return result;
}

PositionParams position_params(const json &params) {
  return {document_uri(params), params.at("position").get<Position>()};
}

CodeActionParams code_action_params(const json &params) {
  CodeActionParams result{document_uri(params), params.at("range").get<Range>(), {}};
  // A missing or null list leaves result.only empty, which wants_kind takes as every kind.
  json only = params.value(json::json_pointer("/context/only"), json());
  if (only.is_array())
    for (const json &kind : only) result.only.push_back(kind.get<std::string>());
  return result;
}

bool wants_kind(const CodeActionParams &params, std::string_view kind) {
  if (params.only.empty()) return true;
  return std::any_of(params.only.begin(), params.only.end(), [&](const std::string &wanted) {
    // A prefix counts only when it ends at a dot or is the whole kind: for source.fixAll.scrutex,
    // source.fixAll matches, but source.fix does not, as an A follows it. The sizes are compared
    // first so that the index stays inside the view.
    return kind.starts_with(wanted) && (kind.size() == wanted.size() || kind[wanted.size()] == '.');
  });
}

// append_diagnostic writes the same object by hand for publishing, so a member added or changed in
// one must change in the other. This form serves the diagnostics inside a CodeAction.
void to_json(json &out, const Diagnostic &diagnostic) {
  out = json{{"range", diagnostic.range}, {"severity", 2},         {"source", "scrutex"},
             {"code", diagnostic.code},   {"message", diagnostic.message}};
  if (diagnostic.related.empty()) return;
  json related = json::array();
  for (const auto &[location, message] : diagnostic.related)
    related.push_back({{"location", location}, {"message", message}});
  out["relatedInformation"] = std::move(related);
}

namespace {

// A JSON string as the library writes it, bytes that are not UTF-8 each
// replaced by U+FFFD.
void append_string(std::string &out, std::string_view text) {
  // Going through the library keeps quoting and escaping the same as in dump.
  out += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The library's objects sort their members by name, hence character before line here and end
// before start in a range.
void append_position(std::string &out, const Position &position) {
  out += "{\"character\":";
  out += std::to_string(position.character);
  out += ",\"line\":";
  out += std::to_string(position.line);
  out += '}';
}

void append_range(std::string &out, const Range &range) {
  out += "{\"end\":";
  append_position(out, range.end);
  out += ",\"start\":";
  append_position(out, range.start);
  out += '}';
}

// The members in the order to_json's objects have them, sorted by name.
void append_diagnostic(std::string &out, const Diagnostic &diagnostic) {
  out += "{\"code\":";
  append_string(out, diagnostic.code);
  out += ",\"message\":";
  append_string(out, diagnostic.message);
  out += ",\"range\":";
  append_range(out, diagnostic.range);
  if (!diagnostic.related.empty()) {
    out += ",\"relatedInformation\":[";
    for (const auto &[location, message] : diagnostic.related) {
      // A finished entry ends in a brace and the opening bracket does not, so the last character
      // tells whether a comma is due.
      if (out.back() == '}') out += ',';
      out += "{\"location\":{\"range\":";
      append_range(out, location.range);
      out += ",\"uri\":";
      append_string(out, location.uri);
      out += "},\"message\":";
      append_string(out, message);
      out += '}';
    }
    out += ']';
  }
  out += ",\"severity\":2,\"source\":\"scrutex\"}";
}

}  // namespace

// The pointers must not be null. The list may be empty, and then an empty array is written.
std::string publish_diagnostics(const std::string &uri, const std::vector<const Diagnostic *> &diagnostics) {
  std::string out = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"uri\":";
  append_string(out, uri);
  out += ",\"diagnostics\":[";
  for (const Diagnostic *diagnostic : diagnostics) {
    if (out.back() == '}') out += ',';
    append_diagnostic(out, *diagnostic);
  }
  // Closes the array, the params and the message.
  out += "]}}";
  return out;
}

void to_json(json &out, const CodeAction &action) {
  // Starts as an array, so that an action without edits gives an empty list and not null.
  json edits = json::array();
  for (const TextEdit &edit : action.edits) edits.push_back({{"range", edit.range}, {"newText", edit.text}});
  // The edits are keyed by the action's one URI, so an action changes a single document.
  out = json{{"title", action.title},
             {"kind", action.kind},
             {"edit", {{"changes", {{action.uri, edits}}}}}};
  if (!action.diagnostics.empty()) out["diagnostics"] = action.diagnostics;
  if (action.preferred) out["isPreferred"] = true;
}

// Plain text is made from the Markdown here, so callers pass Markdown in both cases.
json hover(const std::string &markdown, const Range &range, Markup markup) {
  json contents = markup == Markup::plain_text
                      ? json{{"kind", "plaintext"}, {"value", plain_text(markdown)}}
                      : json{{"kind", "markdown"}, {"value", markdown}};
  return json{{"contents", contents}, {"range", range}};
}

}  // namespace scrutex::lsp

namespace scrutex {

void to_json(nlohmann::json &out, const Position &position) {
  out = nlohmann::json{{"line", position.line}, {"character", position.character}};
}
// Goes through lsp::integer, so fractions throw and large numbers are clamped; that helper sits in
// an unnamed namespace, which ties this reader to the same source file.
void from_json(const nlohmann::json &in, Position &position) {
  position.line = lsp::integer(in.at("line"));
  position.character = lsp::integer(in.at("character"));
}
void to_json(nlohmann::json &out, const Range &range) {
  out = nlohmann::json{{"start", range.start}, {"end", range.end}};
}
void from_json(const nlohmann::json &in, Range &range) {
  range.start = in.at("start").get<Position>();
  range.end = in.at("end").get<Position>();
}

}  // namespace scrutex
