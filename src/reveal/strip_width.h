#pragma once

#include <cstdint>
#include <vector>

#include "image/image.h"

// Finding a stereogram's strip width, the distance at which its flat background repeats, from the
// picture alone: its autocorrelation along the rows.

// The narrowest strip searched for, the narrowest pattern strip a stereogram can have.
constexpr int32_t kNarrowestStrip = 6;

// How strongly the picture repeats at each horizontal shift from `narrowest` to `widest`:
// scores[s - narrowest] is the share of the textured windows (11 pixels, not all alike) that
// match the window s pixels to their left. A window matches when its difference from that one is
// at most a quarter of its difference from itself moved by one pixel, a test that neither flat
// stretches nor smooth gradients pass by chance. Counts up to 128 rows spread over the picture,
// fewer for very wide ones, on `threads` threads.
// REQUIRES: blue-green-red pixels; 2 <= narrowest <= widest; 2 * widest <= picture.width;
// threads >= 1.
std::vector<double> repeatScores(const Image& picture, int32_t narrowest, int32_t widest,
                                 int32_t threads);

// The background's repeat from the scores (scores[0] belongs to shift `narrowest`). Every shift
// that repeats strongly (a fifth of the best score or more, and well above what unrelated shifts
// score) is the repeat of some depth of the picture, or the sum of two repeating shifts (a pixel
// that repeats one that repeats another), which is left out. The repeats of all depths lie within
// less than twice the shortest of them, and the background's, depth 0, is the longest of those.
// Returns 0 when nothing repeats clearly.
int32_t pickStripWidth(const std::vector<double>& scores, int32_t narrowest);

// The strip width of the picture, searched from kNarrowestStrip to half the picture's width, or
// 0 when nothing repeats clearly or the picture is narrower than two of the narrowest strips.
// REQUIRES: blue-green-red pixels; threads >= 1.
int32_t findStripWidth(const Image& picture, int32_t threads);
