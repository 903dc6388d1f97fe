// Checking one document as the command line names it: a file, or the text
// of standard input under the name given for it. With options, a document
// is checked from its own folder, as LaTeX run there would read it, and the
// names its warnings give are prefixed with that folder, so that they name
// the files from where the command runs.
#pragma once

#include <optional>
#include <string>

#include "scrutex/check.h"

namespace scrutex::cli {

struct Document {
  std::string folder;  // "" or ending in "/"
  std::string name;    // as the check opens it, from the folder
  std::optional<std::string> text;  // standard input's, when it is the document
};

// The document an argument names: as it is, from the current folder, or
// split into its folder and its name.
Document document_as_given(const std::string &argument);
Document document_in_its_folder(const std::string &argument);
// Standard input, read whole, under the name given, from its folder, or
// as "-" from the current folder.
Document standard_input(const std::optional<std::string> &name);

Result check_document(const Document &document, Sink &sink);

}  // namespace scrutex::cli
