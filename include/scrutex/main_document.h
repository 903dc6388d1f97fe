// Which file of a project is its main document, the one to check, by one
// rule for every front-end (the language server looks for the document a
// chapter belongs to, the web page for the one to check first):
//
// - A file names its main document in a "% !TEX root = FILE" comment on one
//   of its first 20 lines (as TeXShop, TeXstudio and LaTeX Workshop write
//   it), FILE taken from the file's own folder.
// - A main document is a TeX file (.tex or .ltx) with \documentclass outside
//   a comment, or one that such a comment names.
// - Of several, the likeliest first: the one most comments name; then the
//   one that pulls in the most files of the project with \input and
//   \include, directly or through others (a book's main file over its
//   stand-alone figures, covers and test copies); then the shallower path;
//   then the first by path, byte by byte.
// - When a project has none, any of its TeX files may be the one meant (a
//   chapter or a snippet alone), in the same order; the language server then
//   checks the file alone.
//
// Names in a file are taken from its folder, with ".tex" added when the
// name alone is not a file; in a project of loose files (no folders, as a
// file picker gives them) a name with folders is found by its last part.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrutex {

// The FILE of the comment, as written, when one of the first lines has one.
std::optional<std::string> root_comment(std::string_view text);
// Whether the text has \documentclass outside a comment.
bool declares_document(std::string_view text);

enum class WithoutDocuments { none, every_tex_file };

// The main documents of a project given as texts by path ('/'-separated,
// each from the project's top or the root, beginning with '/'), likeliest
// first. Files that are not TeX may be given for the names that reach them.
std::vector<std::string> main_documents(const std::map<std::string, std::string_view> &texts,
                                        WithoutDocuments without = WithoutDocuments::none);

}  // namespace scrutex
