// The language server's logic: the lifecycle, what to check and when, and
// what to publish. Messages are handled one at a time in the order they
// come; checks wait until no message is waiting, so that a burst of edits
// is checked once, on its last text.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "actions.h"
#include "diagnostics.h"
#include "disk.h"
#include "documents.h"
#include "protocol.h"
#include "settings.h"
#include "transport.h"

namespace scrutex::lsp {

class Server {
 public:
  Server(Transport &transport, Disk &disk, std::string version);
  // Serves until the exit notification or the end of the input; returns the
  // exit status: 0 after a shutdown request, 1 without one.
  int run();

 private:
  using Request = json (Server::*)(const json &params);
  using Notification = void (Server::*)(const json &params);

  void receive(const Frame &frame);
  void dispatch(const Incoming &message);
  void answer(const Incoming &request, Request handler);

  json initialize(const json &params);
  json shutdown(const json &params);
  json hover(const json &params);
  json code_action(const json &params);

  void exit(const json &params);
  void cancel_request(const json &params);
  void did_open(const json &params);
  void did_change(const json &params);
  void did_save(const json &params);
  void did_close(const json &params);
  void did_change_configuration(const json &params);
  void did_change_workspace_folders(const json &params);

  void apply(const std::optional<Settings> &settings);
  void schedule(const std::string &root, const std::string &edited_path);
  void check_scheduled();
  void check(const std::string &root);
  void forget_all_but(const std::string &root, const std::set<std::string> &kept);
  void publish(const std::string &path, bool even_if_sent);
  void log(int type, const std::string &message);
  std::string uri_for(const std::string &path) const;
  // The findings of the document at uri, when they were made on its
  // current text; positions in the message count in that text.
  FileFindings *current_findings(const std::string &uri);
  // The same, checking first what is waiting to be checked.
  FileFindings *findings_now(const std::string &uri);
  const FixAll &fixed_all(const std::string &path, FileFindings &file);
  // The root whose check gave the file its findings.
  std::string root_publishing(const std::string &path) const;
  RootFile root_file(const std::string &root);

  Transport &transport_;
  Disk &disk_;
  std::string version_;
  std::map<std::string, Request> requests_;
  std::map<std::string, Notification> notifications_;

  enum class State { starting, running, shut_down } state_ = State::starting;
  bool exited_ = false;
  Encoding encoding_ = Encoding::utf16;
  Markup hover_markup_ = Markup::markdown;
  std::vector<std::string> folders_;  // paths of the workspace folders
  Settings settings_;
  DocumentStore documents_;
  std::map<std::string, std::string> roots_;                // root of each open document, by URI
  std::map<std::string, std::set<std::string>> published_;  // by root, the paths given findings
  std::map<std::string, FileFindings> findings_;            // by path
  std::map<std::string, std::string> sent_;                 // by path, the list last sent
  std::vector<std::string> scheduled_;                      // roots to check, in order
  std::set<std::string> edited_;                            // paths edited since the last check
};

}  // namespace scrutex::lsp
