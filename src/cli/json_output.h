// One JSON object a line for each warning, for scripts: its file, its place
// in lines and columns and in bytes, its code, its message and the text it
// is about, and for a pair the other line's place.
#pragma once

#include "records.h"

namespace scrutex::cli {

class JsonOutput : public RecordsOutput {
 protected:
  void write(Records &records) override;
};

}  // namespace scrutex::cli
