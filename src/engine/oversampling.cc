#include "engine/oversampling.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

// Repeats each of `count` elements of `width` units `factor` times, in place. Walking from the
// right end reads every element before any of its copies can land on it; element 0 is its own
// first copy, which is harmless since it was read first.
template <typename T>
void widenInPlace(T* data, int32_t count, int32_t width, int32_t factor) {
  if ((factor != 2 && factor != 4) || count <= 0) return;
  const ptrdiff_t step = width;
  for (ptrdiff_t k = count - 1; k >= 0; --k) {
    const T* source = data + k * step;
    T value[3];
    std::copy(source, source + step, value);
    T* target = data + k * factor * step;
    for (int32_t copy = factor - 1; copy >= 0; --copy) {
      std::copy(value, value + step, target + copy * step);
    }
  }
}

}  // namespace

void replicateStrip(uint8_t* strip, int32_t patternWidth, int32_t factor) {
  widenInPlace(strip, patternWidth, 3, factor);
}

void replicateDepths(DepthValue* depthRow, int32_t heightWidth, int32_t factor) {
  widenInPlace(depthRow, heightWidth, 1, factor);
}

void averagePairs(uint8_t* row, int32_t count) {
  // Ascending order is safe: pixel k's sources 2k and 2k + 1 lie at or right of k and have not
  // been overwritten yet.
  ptrdiff_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Both pixels in one 64-bit word (bytes 0 to 5), and the word moved down by one pixel: the
    // rounded-down mean of two bytes is (a & b) + ((a ^ b) >> 1), each byte's shift kept to the
    // byte by the mask. The 4-byte store also writes the first byte of pixel k + 1, which the next
    // step writes again; it lies left of every byte still to be read (from 6k + 6 on). The last
    // pixel goes below: its word would reach past the built row.
    for (; k + 1 < count; ++k) {
      uint64_t word;
      std::memcpy(&word, row + 6 * k, 8);
      const uint64_t next = word >> 24;
      const uint64_t mean = (word & next) + (((word ^ next) >> 1) & 0x7F7F7F7F7F7F7F7Full);
      const auto packed = static_cast<uint32_t>(mean);
      std::memcpy(row + 3 * k, &packed, 4);
    }
  }
  for (; k < count; ++k) {
    const uint8_t* source = row + 6 * k;
    uint8_t* target = row + 3 * k;
    for (int channel = 0; channel < 3; ++channel) {
      target[channel] = static_cast<uint8_t>((source[channel] + source[channel + 3]) / 2);
    }
  }
}

void averagePairs(const RowPlan& plan, std::span<uint8_t> lineBuffer) {
  int64_t count = plan.outWidth + plan.cutOffStart;
  // Never read past the buffer, whatever the geometry: each packed pixel needs two built ones.
  count = std::min<int64_t>(count, static_cast<int64_t>(lineBuffer.size() / 6));
  if (count <= 0) return;
  averagePairs(lineBuffer.data(), static_cast<int32_t>(count));
}
