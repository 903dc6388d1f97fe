#include "server.h"

#include <algorithm>

#include "actions.h"
#include "checking.h"
#include "directive_hover.h"
#include "scrutex/positions.h"
#include "roots.h"
#include "scrutex/catalogue.h"
#include "scrutex/fixes.h"
#include "scrutex/uri.h"

namespace scrutex::lsp {

namespace {

// Message types of the protocol's window/logMessage.
constexpr int log_error = 1;
constexpr int log_warning = 2;

}  // namespace

// The transport and the disk are kept by reference and must outlive the server.
Server::Server(Transport &transport, Disk &disk, std::string version)
    : transport_(transport), disk_(disk), version_(std::move(version)) {
  // Methods are found by their exact name; one without an entry here is answered with
  // method_not_found.
  requests_ = {
      {"initialize", &Server::initialize},
      {"shutdown", &Server::shutdown},
      {"textDocument/hover", &Server::hover},
      {"textDocument/codeAction", &Server::code_action},
  };
  notifications_ = {
      {"exit", &Server::exit},
      {"$/cancelRequest", &Server::cancel_request},
      {"textDocument/didOpen", &Server::did_open},
      {"textDocument/didChange", &Server::did_change},
      {"textDocument/didSave", &Server::did_save},
      {"textDocument/didClose", &Server::did_close},
      {"workspace/didChangeConfiguration", &Server::did_change_configuration},
      {"workspace/didChangeWorkspaceFolders", &Server::did_change_workspace_folders},
  };
}

int Server::run() {
  while (!exited_) {
    std::optional<Frame> frame = transport_.read();
    if (!frame) break;
    receive(*frame);
    if (state_ == State::running && !transport_.input_waiting()) check_scheduled();
  }
  return state_ == State::shut_down ? 0 : 1;
}

void Server::receive(const Frame &frame) {
  switch (frame.kind) {
    case Frame::Kind::too_large:
      // The body was not parsed, so the id of the request is unknown and the answer carries null.
      transport_.write(error_response(nullptr, ErrorCode::invalid_request,
                                      "message refused: larger than 64 MiB"));
      return;
    case Frame::Kind::bad_header:
      transport_.write(error_response(nullptr, ErrorCode::parse_error,
                                      "message header without a valid Content-Length"));
      return;
    case Frame::Kind::message:
      break;
  }
  // The last argument turns exceptions off: bad JSON comes back as a discarded value.
  json message = json::parse(frame.body, nullptr, false);
  if (message.is_discarded()) {
    transport_.write(error_response(nullptr, ErrorCode::parse_error, "message is not JSON"));
    return;
  }
  dispatch(classify(message));
}

// Every request gets exactly one answer, and a notification none, even when it fails.
void Server::dispatch(const Incoming &message) {
  switch (message.kind) {
    case Incoming::Kind::invalid:
      transport_.write(error_response(nullptr, ErrorCode::invalid_request, "not a JSON-RPC message"));
      return;
    case Incoming::Kind::response:
      return;  // the server sends no requests of its own
    case Incoming::Kind::request: {
      auto handler = requests_.find(message.method);
      // The state is tested before the name, so an unknown method sent before initialize is told
      // to initialize first, and after shutdown even a known one is refused.
      if (state_ == State::starting && message.method != "initialize")
        transport_.write(error_response(message.id, ErrorCode::server_not_initialized,
                                        "initialize first"));
      else if (state_ == State::shut_down)
        transport_.write(error_response(message.id, ErrorCode::invalid_request,
                                        "the server has been shut down"));
      else if (state_ == State::running && message.method == "initialize")
        transport_.write(error_response(message.id, ErrorCode::invalid_request,
                                        "initialize was sent before"));
      else if (handler == requests_.end())
        transport_.write(error_response(message.id, ErrorCode::method_not_found,
                                        "no such method: " + message.method));
      else
        answer(message, handler->second);
      return;
    }
    case Incoming::Kind::notification: {
      auto handler = notifications_.find(message.method);
      // Before initialize only exit counts; unknown notifications are
      // ignored, as the protocol asks.
      if (handler == notifications_.end() || (state_ == State::starting && message.method != "exit"))
        return;
      // There is no id to answer, so parameters of the wrong shape are reported in the client's
      // log and the server goes on.
      try {
        (this->*handler->second)(message.params);
      } catch (const json::exception &error) {
        log(log_error, message.method + ": " + error.what());
      }
      return;
    }
  }
}

// The handler finishes before anything is written, so when it throws, the error is the one answer
// sent.
void Server::answer(const Incoming &request, Request handler) {
  try {
    transport_.write(response(request.id, (this->*handler)(request.params)));
  } catch (const json::exception &error) {
    transport_.write(error_response(request.id, ErrorCode::invalid_params, error.what()));
  }
}

json Server::initialize(const json &params) {
  InitializeParams initialize = initialize_params(params);
  for (const std::string &uri : initialize.workspace_folders)
    if (std::optional<std::string> path = path_of(uri)) folders_.push_back(*path);
  encoding_ = initialize.offers_utf8 ? Encoding::utf8 : Encoding::utf16;
  hover_markup_ = initialize.hover_markup;
  apply(settings_from(initialize.options));
  state_ = State::running;
  return initialize_result(encoding_, version_);
}

json Server::shutdown(const json &) {
  // The server keeps running and handling notifications, as exit is still to come; this state is
  // what makes run return 0.
  state_ = State::shut_down;
  return nullptr;
}

// The pointer leads into findings_ and holds until the next check replaces or erases the entry.
// Checks run between messages, so a handler can use it for the whole of its request.
FileFindings *Server::current_findings(const std::string &uri) {
  std::optional<std::string> path = path_of(uri);
  if (!path) return nullptr;
  auto found = findings_.find(*path);
  if (found == findings_.end()) return nullptr;
  // For a document that is not open there is no buffer to compare with, and the findings stand.
  const Document *open = documents_.by_uri(uri);
  if (open != nullptr && open->text != found->second.text) return nullptr;  // edited since
  return &found->second;
}

// A request about text whose check is still waiting for the input to go
// quiet (a fix on saving sent right behind the edit) has the check made
// now, rather than an answer from nothing: the check takes milliseconds,
// and only the coalescing of edits is lost.
FileFindings *Server::findings_now(const std::string &uri) {
  if (FileFindings *file = current_findings(uri)) return file;
  if (scheduled_.empty()) return nullptr;
  check_scheduled();
  return current_findings(uri);
}

// Over a directive, what it does; over a warning, the catalogue's
// explanation (a misspelt directive is both).
json Server::hover(const json &params) {
  PositionParams at = position_params(params);
  std::string markdown;
  std::optional<Range> range;
  if (const Document *open = documents_.by_uri(at.uri))
    if (std::optional<DirectiveHover> directive = directive_hover(open->text, at.position, encoding_)) {
      markdown = std::move(directive->markdown);
      range = directive->range;
    }
  if (const FileFindings *file = findings_now(at.uri)) {
    std::size_t offset = LineIndex(file->text, encoding_).offset(at.position);
    for (const Finding &finding : file->findings) {
      if (finding.begin > offset || finding.end < offset) continue;
      std::string_view text = explanation(finding.code);
      if (markdown.find(text) != std::string::npos) continue;  // both lines of a pair
      if (!markdown.empty()) markdown += "\n---\n\n";
      markdown += text;
      if (!range) range = finding.diagnostic.range;
    }
  }
  if (!range) return nullptr;
  return lsp::hover(markdown, *range, hover_markup_);
}

json Server::code_action(const json &params) {
  CodeActionParams at = code_action_params(params);
  json actions = json::array();
  FileFindings *file = findings_now(at.uri);
  if (file == nullptr) return actions;
  std::string path = *path_of(at.uri);  // there are findings for it
  LineIndex index(file->text, encoding_);
  if (wants_kind(at, quickfix_kind)) {
    std::vector<CodeAction> on_warnings =
        warning_actions(*file, index, at.range, at.uri, root_file(root_publishing(path)), encoding_);
    for (const CodeAction &action : on_warnings) actions.push_back(action);
    // Beside a mend, the mends of the whole file, when there are others.
    bool mends = std::any_of(on_warnings.begin(), on_warnings.end(),
                             [](const CodeAction &action) { return action.preferred; });
    if (mends && mendable_count(*file, settings_.fixed_all) > 1 && fixed_all(path, *file).mended.size() > 1)
      actions.push_back(*fix_all_action(*file, fixed_all(path, *file), index, quickfix_kind, at.uri));
  }
  // Asked for by its kind only, as on saving, so that a menu of every
  // action does not show fix all twice.
  if (!at.only.empty() && wants_kind(at, fix_all_kind))
    if (auto all = fix_all_action(*file, fixed_all(path, *file), index, fix_all_kind, at.uri))
      actions.push_back(*all);
  return actions;
}

// The file's fix all, checking its tree again with each trial of the
// mends in place of the file, as its findings were made.
const FixAll &Server::fixed_all(const std::string &path, FileFindings &file) {
  if (file.fixed_all) return *file.fixed_all;
  std::string root = root_publishing(path);
  auto check_again = [&](std::string_view text) {
    std::map<std::string, FileFindings> files =
        findings_of(check_tree(root, documents_, disk_, {{path, std::string(text)}}), encoding_,
                    settings_.ignored, [this](const std::string &other) { return uri_for(other); });
    auto found = files.find(path);
    return found == files.end() ? std::vector<Warning>{} : found->second.warnings();
  };
  file.fixed_all = fix_all(file.warnings(), file.text, check_again, settings_.fixed_all);
  return *file.fixed_all;
}

// The root as the client has it: its open buffer, else the saved file.
RootFile Server::root_file(const std::string &root) {
  if (const Document *open = documents_.by_path(root)) return RootFile{open->uri, open->text};
  return RootFile{uri_of(root), disk_.read(root).value_or("")};
}

std::string Server::root_publishing(const std::string &path) const {
  // A file can be in the trees of several roots; the first in the map's order is taken. A file no
  // check has published counts as its own root.
  for (const auto &[root, paths] : published_)
    if (paths.count(path)) return root;
  return path;
}

void Server::exit(const json &) { exited_ = true; }

// Requests are answered in the order they come, each before the next is
// read, so by the time a cancellation arrives its request has its answer.
void Server::cancel_request(const json &) {}

void Server::did_open(const json &params) {
  TextDocumentItem item = did_open_params(params);
  std::optional<std::string> path = path_of(item.uri);
  if (!path) return;  // not a file: nothing the checker could include
  // Stored before the search, so that find_root and the checks it runs see the buffer and not the
  // disk.
  documents_.open(Document{item.uri, *path, item.text, item.version});
  std::string root = find_root(*path, item.text, folders_, documents_, disk_);
  roots_[item.uri] = root;
  schedule(root, *path);
}

void Server::did_change(const json &params) {
  DidChangeParams change = did_change_params(params);
  // A change the store does not accept is dropped before it can touch roots_.
  if (!documents_.change(change.uri, change.version, change.changes, encoding_)) return;
  const Document &document = *documents_.by_uri(change.uri);
  std::string &root = roots_[change.uri];
  // Only the text itself is asked, since a workspace search on each keystroke would be too slow.
  // When the text names no root the earlier one stays, until a save searches again.
  if (std::optional<std::string> own = own_root(document.path, document.text)) root = *own;
  schedule(root, document.path);
}

void Server::did_save(const json &params) {
  const Document *document = documents_.by_uri(document_uri(params));
  if (document == nullptr) return;
  // Saving repeats the full search, so a file that has come to be included elsewhere finds its new
  // root here.
  std::string root = find_root(document->path, document->text, folders_, documents_, disk_);
  roots_[document->uri] = root;
  schedule(root, document->path);
}

void Server::did_close(const json &params) {
  std::string uri = document_uri(params);
  auto root = roots_.find(uri);
  if (root == roots_.end()) return;
  // Scheduled before the erase, which would leave the iterator dangling. The check itself runs
  // after this handler, when the buffer is already closed.
  schedule(root->second, "");  // now from the disk
  roots_.erase(root);
  documents_.close(uri);
}

void Server::did_change_configuration(const json &params) {
  // Missing settings are passed on as null; parameters that are no object throw, and dispatch logs
  // it.
  apply(settings_from(params.value("settings", json())));
  // The set of ignored codes may have changed, so the roots of all open documents are checked
  // again; schedule folds repeated roots into one.
  for (const auto &[uri, root] : roots_) schedule(root, "");
}

void Server::did_change_workspace_folders(const json &params) {
  const json &event = params.at("event");
  // Removals come before additions, so a folder named in both lists is kept. Roots already found
  // are not searched for again here.
  for (const json &folder : event.at("removed"))
    if (std::optional<std::string> path = path_of(folder.at("uri").get<std::string>()))
      std::erase(folders_, *path);
  for (const json &folder : event.at("added"))
    if (std::optional<std::string> path = path_of(folder.at("uri").get<std::string>()))
      folders_.push_back(*path);
}

void Server::apply(const std::optional<Settings> &settings) {
  if (!settings) return;
  settings_ = *settings;
  for (const auto &[setting, name] : settings_.unknown_codes)
    log(log_warning, setting + ": no warning has the code " + name);
}

// A root is listed once and keeps its first place, so a burst of edits leads to one check. An
// empty edited_path asks for a check without marking a file as edited.
void Server::schedule(const std::string &root, const std::string &edited_path) {
  if (std::find(scheduled_.begin(), scheduled_.end(), root) == scheduled_.end())
    scheduled_.push_back(root);
  if (!edited_path.empty()) edited_.insert(edited_path);
}

void Server::check_scheduled() {
  // Taken out before the loop because check can schedule further roots, which must not grow the
  // list being walked. The clear is needed as a moved-from vector has no specified content.
  std::vector<std::string> roots = std::move(scheduled_);
  scheduled_.clear();
  for (const std::string &root : roots) check(root);
  edited_.clear();
}

// Publishes the findings of the root's tree: every file with findings, an
// empty list for each that had some the last time and for the open
// documents of the root, and the files just edited last, so that the
// client sees the answer to its edit once all of it is there. A list the
// client has already been sent is not sent again, but for an edited file's:
// an edit far from most files of a book changes few of their lists.
void Server::check(const std::string &root) {
  CheckedTree checked = check_tree(root, documents_, disk_);
  if (checked.result.status == Status::cannot_open) {
    log(log_warning, "Scrutex: Could not open : " + root);
    forget_all_but(root, {});
    // Open documents that relied on this root fall back to themselves. The root's own document is
    // excepted, or it would be scheduled again after each failed check.
    for (auto &[uri, document_root] : roots_)
      if (document_root == root && documents_.by_uri(uri)->path != root) {
        document_root = documents_.by_uri(uri)->path;  // checked on its own
        schedule(document_root, document_root);
      }
    return;
  }
  // Other failures are logged, but the findings made up to then are still published.
  if (checked.result.status != Status::ok) log(log_error, "Scrutex: " + checked.result.message);

  // checked is moved from here, so its status and message have to be read above.
  std::map<std::string, FileFindings> files = findings_of(
      std::move(checked), encoding_, settings_.ignored,
      [this](const std::string &path) { return uri_for(path); });
  std::set<std::string> paths;
  for (const auto &[path, file] : files) paths.insert(path);
  // Each URI in roots_ belongs to an open document, as did_open and did_close keep the two in
  // step, so the lookup cannot give null.
  for (const auto &[uri, document_root] : roots_)
    if (document_root == root) paths.insert(documents_.by_uri(uri)->path);
  // Must come before the new findings are stored, since it erases the old ones of every path, kept
  // or not.
  forget_all_but(root, paths);
  for (auto &[path, file] : files) findings_[path] = std::move(file);
  for (const std::string &path : paths)
    if (!edited_.count(path)) publish(path, false);
  for (const std::string &path : paths)
    if (edited_.count(path)) publish(path, true);
  // Last, because the loops above still need paths, and because forget_all_but has removed the
  // root's old entry.
  published_[root] = std::move(paths);
}

// Clears what the root's last check published, but for the paths kept.
void Server::forget_all_but(const std::string &root, const std::set<std::string> &kept) {
  for (const std::string &path : published_[root]) {
    findings_.erase(path);
    if (kept.count(path)) continue;
    // The findings are already gone, so this sends an empty list and the client drops its
    // warnings.
    publish(path, false);
    // Forgotten too, so that the file's next list is compared with nothing and is sent.
    sent_.erase(path);
  }
  published_.erase(root);
}

void Server::publish(const std::string &path, bool even_if_sent) {
  std::vector<const Diagnostic *> diagnostics;
  // Without an entry the list stays empty, which clears the file in the client. The pointers lead
  // into findings_ and are used before it can change.
  if (auto file = findings_.find(path); file != findings_.end())
    for (const Finding &finding : file->second.findings) diagnostics.push_back(&finding.diagnostic);
  std::string message = publish_diagnostics(uri_for(path), diagnostics);
  // A path not seen before gets an empty string here, which no message equals, so its first list
  // is sent even without warnings.
  std::string &sent = sent_[path];
  if (!even_if_sent && message == sent) return;
  transport_.write(message);
  sent = std::move(message);
}

void Server::log(int type, const std::string &message) {
  transport_.write(notification("window/logMessage", {{"type", type}, {"message", message}}));
}

std::string Server::uri_for(const std::string &path) const {
  // An open document keeps the URI the client gave it: the client matches lists by URI, and one
  // made from the path could be spelt differently, for instance in its percent escapes.
  const Document *open = documents_.by_path(path);
  return open != nullptr ? open->uri : uri_of(path);
}

}  // namespace scrutex::lsp
