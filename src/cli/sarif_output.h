// One SARIF 2.1.0 log for all the documents checked, as code-scanning
// services read it: the tool with a rule for every code, whose description
// and help are the catalogue's, and a result for each warning at its place,
// with the other line of a pair as a related location. SARIF counts columns
// in UTF-16 code units unless a log says otherwise, and so does this one.
#pragma once

#include <nlohmann/json.hpp>

#include "records.h"

namespace scrutex::cli {

class SarifOutput : public RecordsOutput {
 public:
  void finish() override;

 protected:
  void write(Records &records) override;

 private:
  nlohmann::ordered_json results_ = nlohmann::ordered_json::array();
};

}  // namespace scrutex::cli
