// The documents the client has open: their text as the editor holds it,
// kept up to date edit by edit, by URI and by path.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "protocol.h"

namespace scrutex::lsp {

struct Document {
  std::string uri;   // as the client gave it
  std::string path;  // absolute, normalised
  std::string text;
  int version = 0;
};

class DocumentStore {
 public:
  void open(Document document);
  // Applies the changes in order, each to the text the one before left;
  // false when the document is not open.
  bool change(const std::string &uri, int version, const std::vector<ContentChange> &changes,
              Encoding encoding);
  void close(const std::string &uri);
  const Document *by_uri(const std::string &uri) const;
  const Document *by_path(const std::string &path) const;
  const std::map<std::string, Document> &all() const { return by_uri_; }

 private:
  std::map<std::string, Document> by_uri_;
  std::map<std::string, std::string> uri_of_path_;
};

}  // namespace scrutex::lsp
