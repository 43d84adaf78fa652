#include "patterns/stroke_pattern.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t strokeCount = 70;
constexpr int32_t backgroundTone = 4;
// A stroke is placed anew at the latest when its age passes this.
constexpr int32_t maxAge = 20;

// Black and white come twice as often as each of the three shades.
int32_t drawTone(RandomState& random) {
  const int32_t t = nextRandom(random) % 7;
  return t == 5 ? 0 : t == 6 ? 1 : t;
}

}  // namespace

ToneColours makeToneColours(const Colour& rowBack) {
  ToneColours table{};
  for (size_t c = 0; c < 3; ++c) {
    const int32_t back = rowBack[c];
    table[c] = back / 2;
    table[3 + c] = (back + 255) / 2;
    table[6 + c] = back;
  }
  return table;
}

StrokeSize strokeSize(int32_t w) {
  StrokeSize size;
  // 64-bit: w + 20 must not overflow for the widest strips.
  size.width = static_cast<int32_t>(std::max<int64_t>((int64_t{w} + 20) / 66, 1));
  size.half = std::max((size.width + 1) / 2, 1);
  size.speed = std::max(static_cast<int32_t>(std::sqrt(size.width * 0.5) + 0.5), 1);
  return size;
}

void putToneSpan(uint8_t* buffer, int32_t w, int32_t first, int32_t tone, int32_t count,
                 const ToneColours& table) {
  for (int32_t k = 0; k < count; ++k) {
    // A remainder brought into 0..w - 1 is the same as stepping by w, for any drift; 64-bit so
    // that a far-drifted start cannot overflow.
    int64_t p = (static_cast<int64_t>(first) + k) % w;
    if (p < 0) p += w;
    putTone(buffer, static_cast<int32_t>(p), tone, table);
  }
}

void strokePatternRow(uint8_t* buffer, int32_t w, int32_t row, PatternState& state,
                      const Colour& rowBack, RandomState& random) {
  if (w <= 0) return;
  const StrokeSize size = strokeSize(w);
  const int32_t width = size.width;
  const int32_t half = size.half;
  const int32_t speed = size.speed;
  const ToneColours table = makeToneColours(rowBack);

  if (row == 0) {
    for (size_t i = 0; i < strokeCount * 3; i += 3) {
      state[i] = nextRandom(random) % w;
      state[i + 1] = drawTone(random);
      state[i + 2] = (nextRandom(random) % 3 - 1) * speed;
    }
  }

  for (int32_t x = 0; x < w; ++x) putTone(buffer, x, backgroundTone, table);

  // Each stroke is painted with its values from before this row's update, then updated; a copy
  // takes the values stroke k holds at that moment, so earlier strokes are already updated.
  for (size_t i = 0; i < strokeCount * 3; i += 3) {
    putToneSpan(buffer, w, state[i], state[i + 1] % 5, width, table);
    const int32_t age = state[i + 1] / 5;
    const int32_t a = nextRandom(random) % 4;
    // 64-bit product: for a very wide strip width * half would not fit in 32 bits.
    if ((a == 0 && static_cast<int64_t>(width) * half < age) || age > maxAge) {
      const int32_t b = nextRandom(random) % (4 * speed);
      if (b != 0) {
        const size_t k = static_cast<size_t>(nextRandom(random) % strokeCount) * 3;
        state[i] = state[k];
        state[i + 1] = state[k + 1] % 5;
        state[i + 2] = state[k + 2];
      } else {
        state[i] = nextRandom(random) % w;
        state[i + 1] = drawTone(random);
      }
    } else {
      // Only half widths that divide 9 wander; the others keep the velocity they were given.
      if (9 % half == 0) state[i + 2] = (nextRandom(random) % 3 - 1) * speed;
      state[i] += state[i + 2];
      state[i + 1] += 5;
    }
  }
}
