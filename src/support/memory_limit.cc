/*
 * Takes the smallest of physical memory and the process's soft address-space and data limits, then
 * halves it; a figure the system can't give counts as the largest size_t, so it lowers nothing.
 */
#include "support/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace {

size_t limitOf(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::numeric_limits<size_t>::max();
  }
  return static_cast<size_t>(limit.rlim_cur);
}

}  // namespace

size_t memoryAvailable() {
  size_t available = std::numeric_limits<size_t>::max();
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    const size_t pageCount = static_cast<size_t>(pages);
    const size_t pageBytes = static_cast<size_t>(pageSize);
    // Dividing first keeps the product from wrapping: where it would pass size_t, the maximum
    // stands.
    if (pageCount <= available / pageBytes) available = pageCount * pageBytes;
  }
  available = std::min(available, limitOf(RLIMIT_AS));
  available = std::min(available, limitOf(RLIMIT_DATA));
  return available / 2;
}
