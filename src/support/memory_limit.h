#pragma once

#include <cstddef>

// The most memory this process can expect to get: the machine's physical memory, or the address
// space or data limit of the process when one of those is lower. A decoder refuses a picture
// whose decoded size is above it before taking any memory for the pixels.
size_t memoryAvailable();
