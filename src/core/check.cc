// One check: open the document, scan it and everything it includes once,
// then report the groups still open at its end and hand its text over.
// Every way a check can end early becomes its result here, after the
// records held until then.
#include <new>

#include "failure.h"
#include "run_state.h"

namespace scrutex {
namespace {

template <typename Step>
Result outcome(Step step) {
  try {
    return step();
  } catch (const Failure &failure) {
    return {failure.status, failure.message};
  } catch (const std::bad_alloc &) {
    return {Status::no_memory, "out of memory"};
  }
}

}  // namespace

Result check(const std::string &document, FileSource &files, Sink &sink) {
  RunState state(files, sink);  // takes no memory yet
  Result result = outcome([&]() -> Result {
    state.groups.allocate();
    state.includes.allocate();
    if (!state.includes.open_document(document))
      return {Status::cannot_open, "Could not open : " + document};
    scan_document(state);
    return {};
  });
  Result handed_over = outcome([&]() -> Result {
    state.report.finish();
    if (result.status == Status::ok) state.includes.finish_document();
    return {};
  });
  return result.status == Status::ok ? handed_over : result;
}

}  // namespace scrutex
