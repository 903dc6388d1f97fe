/*
 * Turns the words after the program's name into an Arguments or an error message. A first pass
 * looks for an option anywhere among them; only if it finds one does a second pass read them left
 * to right as options, values and documents. Each pass names the options itself, so a new one must
 * be added to both.
 */
#include "arguments.h"

#include <array>
#include <string_view>
#include <utility>

namespace scrutex::cli {

namespace {

constexpr std::array<std::pair<std::string_view, Format>, 4> formats{{
    {"plain", Format::plain}, {"gcc", Format::gcc}, {"json", Format::json}, {"sarif", Format::sarif}}};

std::optional<Format> format_named(std::string_view name) {
  for (const auto &[known, format] : formats)
    if (name == known) return format;
  return std::nullopt;
}

// "--name=VALUE" or "--name VALUE": the value, taking the next word for the
// second form; nothing when the word is not that option.
std::optional<std::string> option_value(const std::vector<std::string> &words, std::size_t &at,
                                        std::string_view name, bool &missing) {
  std::string_view word = words[at];
  if (!word.starts_with(name)) return std::nullopt;
  word.remove_prefix(name.size());
  if (word.starts_with('=')) return std::string(word.substr(1));
  // Something other than "=" follows the name, as in "--formats": not this option.
  if (!word.empty()) return std::nullopt;
  if (at + 1 == words.size()) {
    missing = true;
    return std::string();
  }
  // Moves the caller's index onto the value, so that its loop does not read the word again as a
  // document.
  return words[++at];
}

bool is_option(std::string_view word) {
  for (std::string_view name : {"--format", "--stdin-filename"})
    if (word == name || (word.starts_with(name) && word[name.size()] == '=')) return true;
  return word == "--";
}

}  // namespace

Parsed parse_arguments(const std::vector<std::string> &words) {
  Arguments arguments;
  // The word count stands for no "--" seen yet, as every index is below it. In "-- a --" it
  // becomes 0, and the second "--" is a document.
  std::size_t end_of_options = words.size();
  for (std::size_t at = 0; at < words.size() && !arguments.with_options; ++at)
    arguments.with_options = is_option(words[at]);
  if (!arguments.with_options) {
    if (!words.empty()) arguments.documents.push_back(words.front());
    return {arguments, {}};
  }
  for (std::size_t at = 0; at < words.size(); ++at) {
    if (words[at] == "--" && end_of_options == words.size()) {
      end_of_options = at;
      continue;
    }
    bool missing = false;
    if (at < end_of_options) {
      if (std::optional<std::string> name = option_value(words, at, "--format", missing)) {
        std::optional<Format> format = format_named(*name);
        if (!format || missing)
          return {std::nullopt, "unknown format \"" + *name + "\": plain, gcc, json or sarif"};
        arguments.format = *format;
        continue;
      }
      if (std::optional<std::string> path = option_value(words, at, "--stdin-filename", missing)) {
        if (missing || path->empty()) return {std::nullopt, "--stdin-filename wants a file name"};
        arguments.stdin_filename = *path;
        continue;
      }
    }
    arguments.documents.push_back(words[at]);
  }
  // With "--stdin-filename a.tex" alone, standard input is the document.
  if (arguments.documents.empty() && arguments.stdin_filename) arguments.documents.push_back("-");
  return {arguments, {}};
}

}  // namespace scrutex::cli
