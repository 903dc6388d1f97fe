// The memory of one check's scanner. flex allocates its buffers and its own
// state through these calls, and on a failed allocation it stops with its
// pointers to the blocks it had lost (a buffer that failed to grow, a
// buffer half made): every block is therefore also kept here, and whatever
// the scanner has not released is released with the check.
#pragma once

#include <cstddef>

namespace scrutex {

class ScannerMemory {
 public:
  ScannerMemory() = default;
  ~ScannerMemory();
  ScannerMemory(const ScannerMemory &) = delete;
  ScannerMemory &operator=(const ScannerMemory &) = delete;

  void *allocate(std::size_t size);
  // As realloc; when it fails the old block stays here, to be released with
  // the check.
  void *reallocate(void *block, std::size_t size);
  void release(void *block);

 private:
  struct alignas(std::max_align_t) Header {
    Header *previous;
    Header *next;
  };
  void link(Header *header);
  void unlink(Header *header);

  Header *first_ = nullptr;
};

}  // namespace scrutex
