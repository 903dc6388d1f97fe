// Scanner memory as a list of the blocks handed out, each behind a header
// that links it to the others.
#include "scanner_memory.h"

#include <cstdlib>

namespace scrutex {

// Keeps each live block on a doubly linked list through a header just before it, so blocks can be
// released singly or all together at destruction.
ScannerMemory::~ScannerMemory() {
  while (first_ != nullptr) {
    Header *header = first_;
    // Moves first_ on, which ends the loop.
    unlink(header);
    std::free(header);
  }
}

void ScannerMemory::link(Header *header) {
  header->previous = nullptr;
  header->next = first_;
  if (first_ != nullptr) first_->previous = header;
  first_ = header;
}

void ScannerMemory::unlink(Header *header) {
  // Without a previous block, the header is the list's first.
  if (header->previous != nullptr)
    header->previous->next = header->next;
  else
    first_ = header->next;
  if (header->next != nullptr) header->next->previous = header->previous;
}

void *ScannerMemory::allocate(std::size_t size) {
  auto *header = static_cast<Header *>(std::malloc(sizeof(Header) + size));
  if (header == nullptr) return nullptr;
  link(header);
  // The caller's block starts right after the header.
  return header + 1;
}

void *ScannerMemory::reallocate(void *block, std::size_t size) {
  if (block == nullptr) return allocate(size);
  Header *header = static_cast<Header *>(block) - 1;
  // Unlinked first, as realloc may free the header its neighbours point to.
  unlink(header);
  auto *moved = static_cast<Header *>(std::realloc(header, sizeof(Header) + size));
  if (moved == nullptr) {
    // A failed realloc leaves the old block valid.
    link(header);
    return nullptr;
  }
  link(moved);
  return moved + 1;
}

void ScannerMemory::release(void *block) {
  if (block == nullptr) return;
  Header *header = static_cast<Header *>(block) - 1;
  unlink(header);
  std::free(header);
}

}  // namespace scrutex
