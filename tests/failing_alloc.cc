// Linked into a test build of the checker only: an allocator that fails the
// Nth allocation of the run (N from SCRUTEX_FAIL_AT; 0 or unset fails none),
// so that a test can make every allocation site fail in turn; a test in the
// same process sets N with fail_nth_allocation. It replaces
// the global operator new and delete, and wraps malloc and realloc for the
// scanner's own buffers (the build links with --wrap=malloc,--wrap=realloc).
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" void *__real_malloc(std::size_t size);
extern "C" void *__real_realloc(void *pointer, std::size_t size);

namespace {

long fail_at = [] {
  const char *value = std::getenv("SCRUTEX_FAIL_AT");
  return value == nullptr ? 0L : std::atol(value);
}();
long count = 0;

bool this_one_fails() { return ++count == fail_at; }

void *allocate(std::size_t size) {
  return this_one_fails() ? nullptr : __real_malloc(size == 0 ? 1 : size);
}

void *allocate_or_throw(std::size_t size) {
  void *pointer = allocate(size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

}  // namespace

void fail_nth_allocation(long n) {
  fail_at = n;
  count = 0;
}

extern "C" void *__wrap_malloc(std::size_t size) { return allocate(size); }

extern "C" void *__wrap_realloc(void *pointer, std::size_t size) {
  return this_one_fails() ? nullptr : __real_realloc(pointer, size);
}

void *operator new(std::size_t size) { return allocate_or_throw(size); }
void *operator new[](std::size_t size) { return allocate_or_throw(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  return allocate(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  return allocate(size);
}
void operator delete(void *pointer) noexcept { std::free(pointer); }
void operator delete[](void *pointer) noexcept { std::free(pointer); }
void operator delete(void *pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete[](void *pointer, std::size_t) noexcept { std::free(pointer); }
