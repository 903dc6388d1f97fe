// The warning lines as the command line has always printed them, each line
// written as soon as it is found, so that what was found before a fatal
// condition is printed all the same.
#pragma once

#include <string>

#include "output.h"

namespace scrutex::cli {

class PlainOutput : public Output {
 public:
  void file_entered(std::string_view name) override;
  void warning(const Warning &warning) override;

 private:
  std::string line_;
};

}  // namespace scrutex::cli
