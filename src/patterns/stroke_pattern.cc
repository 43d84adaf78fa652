#include "patterns/stroke_pattern.h"

#include <algorithm>
#include <cmath>

#include "support/pixel.h"

namespace {

constexpr int32_t kBackgroundTone = 4;
// A stroke is placed anew at the latest when its age passes this.
constexpr int32_t kMaxAge = 20;

// Black and white come twice as often as each of the three shades.
int32_t drawTone(RandomState& random) {
  const int32_t t = nextRandom(random) % 7;
  return t == 5 ? 0 : t == 6 ? 1 : t;
}

}  // namespace

void putTone(uint8_t* buffer, int32_t i, int32_t tone, const ToneColours& table) {
  uint8_t* pixel = buffer + static_cast<size_t>(i) * 3;
  const auto code = static_cast<uint32_t>(tone);
  if (code <= 1) {
    const uint8_t grey = code == 0 ? 0 : 255;
    storePixel(pixel, grey, grey, grey);
  } else if (code <= 4) {
    storeColour(pixel, &table[(code - 2) * 3]);  // this tone's red, green, blue
  }
}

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

void strokePatternRow(uint8_t* buffer, int32_t w, int32_t row, StrokeState& state,
                      const Colour& rowBack, RandomState& random) {
  if (w <= 0) return;
  const StrokeSize size = strokeSize(w);
  const int32_t width = size.width;
  const int32_t half = size.half;
  const int32_t speed = size.speed;
  const ToneColours table = makeToneColours(rowBack);
  std::array<Stroke, kStrokeCount>& strokes = state.strokes;

  if (row == 0) {
    for (Stroke& stroke : strokes) {
      stroke.start = nextRandom(random) % w;
      stroke.tone = drawTone(random);
      stroke.age = 0;
      stroke.velocity = (nextRandom(random) % 3 - 1) * speed;
    }
  }

  for (int32_t x = 0; x < w; ++x) putTone(buffer, x, kBackgroundTone, table);

  // Each stroke is painted with its values from before this row's update, then updated; a copy
  // takes the values stroke k holds at that moment, so earlier strokes are already updated.
  for (Stroke& stroke : strokes) {
    putToneSpan(buffer, w, stroke.start, stroke.tone, width, table);
    const int32_t age = stroke.age;
    const int32_t a = nextRandom(random) % 4;
    // 64-bit product: for a very wide strip width * half would not fit in 32 bits.
    if ((a == 0 && static_cast<int64_t>(width) * half < age) || age > kMaxAge) {
      const int32_t b = nextRandom(random) % (4 * speed);
      if (b != 0) {
        const Stroke& other = strokes[static_cast<size_t>(nextRandom(random) % kStrokeCount)];
        stroke.start = other.start;
        stroke.tone = other.tone;
        stroke.age = 0;
        stroke.velocity = other.velocity;
      } else {
        stroke.start = nextRandom(random) % w;
        stroke.tone = drawTone(random);
        stroke.age = 0;
      }
    } else {
      // Only half widths that divide 9 wander; the others keep the velocity they were given.
      if (9 % half == 0) stroke.velocity = (nextRandom(random) % 3 - 1) * speed;
      stroke.start += stroke.velocity;
      ++stroke.age;
    }
  }
}
