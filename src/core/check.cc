// One check: open the document, scan it and everything it includes once,
// then report the groups still open at its end and hand its text over.
// Every way a check can end early becomes its result here.
#include <new>

#include "failure.h"
#include "run_state.h"

namespace scrutex {

Result check(const std::string &document, FileSource &files, Sink &sink) {
  try {
    RunState state(files, sink);
    state.groups.allocate();
    state.includes.allocate();
    if (!state.includes.open_document(document))
      return {Status::cannot_open, "Could not open : " + document};
    scan_document(state);
    state.includes.finish_document();
  } catch (const Failure &failure) {
    return {failure.status, failure.message};
  } catch (const std::bad_alloc &) {
    return {Status::no_memory, "out of memory"};
  }
  return {};
}

}  // namespace scrutex
