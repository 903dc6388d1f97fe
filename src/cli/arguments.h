// What the command line was asked: the documents to check, in which format,
// and what standard input, if it is one of them, is named.
//
// Without an option the command line reads as it always has: the first
// argument is the document and the others are not looked at. An option
// (--format, --stdin-filename, or -- to end the options) makes every other
// argument a document, checked in turn from its own folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace scrutex::cli {

enum class Format { plain, gcc, json, sarif };

struct Arguments {
  Format format = Format::plain;
  std::vector<std::string> documents;  // "-" is standard input
  std::optional<std::string> stdin_filename;
  bool with_options = false;  // each document from its own folder
};

// The arguments after the program's name; nothing, with the message for
// standard error, when an option is given wrong.
struct Parsed {
  std::optional<Arguments> arguments;
  std::string error;
};
Parsed parse_arguments(const std::vector<std::string> &words);

}  // namespace scrutex::cli
