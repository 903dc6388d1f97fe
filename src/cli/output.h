// The command line's output: the records of each document checked, in one
// of the formats, written to standard output. Each format is a sink that is
// told when a document's check has ended and when the last one has.
#pragma once

#include <memory>
#include <string_view>

#include "arguments.h"
#include "scrutex/check.h"

namespace scrutex::cli {

class Output : public Sink {
 public:
  // After each document's check, however it ended.
  virtual void document_done() {}
  // After the last document's.
  virtual void finish() {}
};

std::unique_ptr<Output> output_in(Format format);

// Standard output's bytes; whether they reached it is asked once at the end.
void write_out(std::string_view bytes);

}  // namespace scrutex::cli
