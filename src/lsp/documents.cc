/*
 * Keeps the open documents by URI, with a second map that leads from a path to its URI. open and
 * close update both maps, while change edits the stored text in place. The pointers from by_uri
 * and by_path lead into the store and end with the document's close.
 */
#include "documents.h"

#include <utility>

#include "scrutex/positions.h"

namespace scrutex::lsp {

void DocumentStore::open(Document document) {
  uri_of_path_[document.path] = document.uri;
  // Copied first, because document is moved from in the next statement.
  std::string uri = document.uri;
  by_uri_[uri] = std::move(document);
}

bool DocumentStore::change(const std::string &uri, int version,
                           const std::vector<ContentChange> &changes, Encoding encoding) {
  auto found = by_uri_.find(uri);
  if (found == by_uri_.end()) return false;
  std::string &text = found->second.text;
  for (const ContentChange &change : changes) {
    if (!change.range) {
      text = change.text;
      continue;
    }
    // Built anew for each change, as the edit before may have moved the line starts.
    LineIndex index(text, encoding);
    std::size_t begin = index.offset(change.range->start);
    std::size_t end = index.offset(change.range->end);
    // With end before begin the unsigned length would wrap, and replace would take everything up
    // to the text's end.
    if (end < begin) std::swap(begin, end);
    text.replace(begin, end - begin, change.text);
  }
  found->second.version = version;
  return true;
}

void DocumentStore::close(const std::string &uri) {
  auto found = by_uri_.find(uri);
  if (found == by_uri_.end()) return;
  // Must come first, since the path is read from the entry that the next line destroys.
  uri_of_path_.erase(found->second.path);
  by_uri_.erase(found);
}

const Document *DocumentStore::by_uri(const std::string &uri) const {
  auto found = by_uri_.find(uri);
  return found == by_uri_.end() ? nullptr : &found->second;
}

const Document *DocumentStore::by_path(const std::string &path) const {
  auto found = uri_of_path_.find(path);
  return found == uri_of_path_.end() ? nullptr : by_uri(found->second);
}

}  // namespace scrutex::lsp
