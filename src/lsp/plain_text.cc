/*
 * Parses Markdown with cmark and walks the tree once, appending to a single string. Containers are
 * visited twice, on entering and on leaving, while leaves such as text and code blocks are only
 * entered; so enter writes the words, the item dashes and whole leaf blocks, and leave ends
 * paragraphs, headings and lists. Ending a block resets the newlines at the end of the string to
 * the number its place calls for.
 */
#include "plain_text.h"

#include <cmark.h>
#include <memory>

namespace scrutex::lsp {

namespace {

struct FreeNode {
  void operator()(cmark_node *node) const { cmark_node_free(node); }
};
struct FreeIter {
  void operator()(cmark_iter *iter) const { cmark_iter_free(iter); }
};

// Only the nearest list above counts, and the search begins at the parent, so a list is judged by
// the one around it: a top-level list, tight or not, ends in a blank line.
bool in_tight_list(cmark_node *node) {
  for (cmark_node *up = cmark_node_parent(node); up != nullptr; up = cmark_node_parent(up))
    if (cmark_node_get_type(up) == CMARK_NODE_LIST) return cmark_node_get_list_tight(up) != 0;
  return false;
}

// A block ends its line; a blank line parts it from the next, but for the
// paragraphs of a tight list's items, which stay on lines of their own.
void end_block(std::string &out, cmark_node *node) {
  while (!out.empty() && out.back() == '\n') out.pop_back();
  out += in_tight_list(node) ? "\n" : "\n\n";
}

// Code blocks are indented, as plain text sets code off.
void code_block(std::string &out, std::string_view code) {
  while (!code.empty()) {
    std::size_t end = code.find('\n');
    std::string_view line = code.substr(0, end);
    // An empty line gets no indent, which would be trailing blanks.
    out.append(line.empty() ? "" : "    ").append(line).push_back('\n');
    code = end == std::string_view::npos ? std::string_view{} : code.substr(end + 1);
  }
}

void enter(std::string &out, cmark_node *node) {
  switch (cmark_node_get_type(node)) {
    case CMARK_NODE_TEXT:
    case CMARK_NODE_CODE:
    case CMARK_NODE_HTML_INLINE: out += cmark_node_get_literal(node); break;
    case CMARK_NODE_SOFTBREAK:
    case CMARK_NODE_LINEBREAK: out += '\n'; break;
    case CMARK_NODE_ITEM: out += "- "; break;
    case CMARK_NODE_CODE_BLOCK:
      code_block(out, cmark_node_get_literal(node));
      end_block(out, node);
      break;
    case CMARK_NODE_HTML_BLOCK:
      out += cmark_node_get_literal(node);
      end_block(out, node);
      break;
    case CMARK_NODE_THEMATIC_BREAK:
      out += "---";
      end_block(out, node);
      break;
    default: break;
  }
}

void leave(std::string &out, cmark_node *node) {
  switch (cmark_node_get_type(node)) {
    case CMARK_NODE_PARAGRAPH:
    case CMARK_NODE_HEADING:
    case CMARK_NODE_LIST: end_block(out, node); break;
    default: break;
  }
}

}  // namespace

std::string plain_text(std::string_view markdown) {
  std::unique_ptr<cmark_node, FreeNode> document(
      cmark_parse_document(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT));
  // Declared after the document, so that it is freed before the tree it walks.
  std::unique_ptr<cmark_iter, FreeIter> iter(cmark_iter_new(document.get()));
  std::string out;
  for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
    cmark_node *node = cmark_iter_get_node(iter.get());
    if (event == CMARK_EVENT_ENTER) enter(out, node);
    else leave(out, node);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // Text gets exactly one final newline; empty output stays empty.
  return out.empty() ? out : out + "\n";
}

}  // namespace scrutex::lsp
