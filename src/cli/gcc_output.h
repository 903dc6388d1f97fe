// The form gcc and most linters print, which editors' error parsers and CI's
// problem matchers read: FILE:LINE:COLUMN: warning: MESSAGE [CODE], with the
// other line of a pair as a note at its place. A context shows its line ends
// as blanks, but a file's name given on the command line may hold one, which
// would cut the line, so it is shown as the sign of one.
#pragma once

#include <string>

#include "records.h"

namespace scrutex::cli {

class GccOutput : public RecordsOutput {
 protected:
  void write(Records &records) override;

 private:
  void write_line(const Span &span, const Place &place, std::string_view kind, const std::string &message,
                  std::string_view code);
  std::string line_;
};

}  // namespace scrutex::cli
