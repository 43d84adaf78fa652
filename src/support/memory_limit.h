#pragma once

#include <cstddef>

// The most memory a run plans to take: half of what this process can get, which is the machine's
// physical memory, or the address space or data limit of the process when one of those is lower.
// The other half is left for what no plan counts (the system, the libraries, the pages of files).
// A decoder refuses a picture whose decoded size is above it before taking any memory for the
// pixels.
size_t memoryAvailable();
