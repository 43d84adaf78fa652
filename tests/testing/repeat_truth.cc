#include "testing/repeat_truth.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "depth/depth_row.h"
#include "depth/depth_scale.h"
#include "engine/link_row.h"
#include "engine/oversampling.h"
#include "engine/row_plan.h"
#include "formats/tga/tga_reader.h"
#include "image/image.h"
#include "reveal/row_match.h"

namespace {

// The pixels one generator row links: left member a, right member b, in oversampled pixels.
struct Pair {
  int32_t a = 0;
  int32_t b = 0;
};

// One oversampled row's truth: for the right member of every kept pair its distance to the
// left, for the left member its distance to the right, -1 elsewhere; and where depth edges lie
// among the right members and among the left members (an edge at q lies between q - 1 and q).
struct RowTruth {
  std::vector<int32_t> left;
  std::vector<int32_t> right;
  std::vector<uint8_t> leftEdge;
  std::vector<uint8_t> rightEdge;

  explicit RowTruth(size_t pixels)
      : left(pixels, -1), right(pixels, -1), leftEdge(pixels, 0), rightEdge(pixels, 0) {}

  void clear() {
    std::fill(left.begin(), left.end(), -1);
    std::fill(right.begin(), right.end(), -1);
    std::fill(leftEdge.begin(), leftEdge.end(), 0);
    std::fill(rightEdge.begin(), rightEdge.end(), 0);
  }

  // A step between the pairs before and after it: between their right members, and beside
  // both their left members, which the step moves apart or together.
  void markEdge(const Pair& before, const Pair& after) {
    mark(leftEdge, after.b);
    mark(rightEdge, after.a);
    mark(rightEdge, before.a + 1);
  }

 private:
  static void mark(std::vector<uint8_t>& edges, int64_t q) {
    if (q >= 0 && q < static_cast<int64_t>(edges.size())) edges[static_cast<size_t>(q)] = 1;
  }
};

// Keeps every pair of the row that lies in it and has no shorter pair within it. The pairs
// within a pair end at right members from its left member on, so a table of the furthest-right
// left member per right member answers for each pair in at most its own length of steps.
void keepPairs(const std::vector<Pair>& pairs, RowTruth& truth) {
  const int32_t pixels = static_cast<int32_t>(truth.left.size());
  std::vector<int32_t> innermost(truth.left.size(), -1);  // per right member: largest left member
  auto inRow = [pixels](const Pair& p) { return p.a >= 0 && p.a < p.b && p.b < pixels; };
  for (const Pair& p : pairs) {
    if (inRow(p))
      innermost[static_cast<size_t>(p.b)] = std::max(innermost[static_cast<size_t>(p.b)], p.a);
  }
  for (const Pair& p : pairs) {
    if (!inRow(p)) continue;
    bool nested = innermost[static_cast<size_t>(p.b)] > p.a;  // same right member, shorter
    for (int32_t b = p.b - 1; b > p.a && !nested; --b)
      nested = innermost[static_cast<size_t>(b)] >= p.a;
    if (nested) continue;
    truth.left[static_cast<size_t>(p.b)] = p.b - p.a;
    truth.right[static_cast<size_t>(p.a)] = p.b - p.a;
  }
}

// The output pixel's truth from its `step` oversampled pixels from `first` on: their sum, or -1
// when one of them is not counted or a depth edge lies within 2 output pixels.
int32_t outputTruth(const std::vector<int32_t>& truth, const std::vector<uint8_t>& edges,
                    int64_t first, int32_t step) {
  int32_t sum = 0;
  for (int32_t j = 0; j < step; ++j) {
    const int64_t q = first + j;
    if (q < 0 || q >= static_cast<int64_t>(truth.size())) return -1;
    const int32_t t = truth[static_cast<size_t>(q)];
    if (t < 0) return -1;
    sum += t;
  }
  // Edges between the oversampled pixels of the output pixels two to either side.
  const int64_t from = std::max<int64_t>(first - 2 * step + 1, 0);
  const int64_t to =
      std::min<int64_t>(first + 3 * step - 1, static_cast<int64_t>(edges.size()) - 1);
  for (int64_t q = from; q <= to; ++q) {
    if (edges[static_cast<size_t>(q)] != 0) return -1;
  }
  return sum;
}

// Output row y of the truth from an oversampled row, whose pixel `offset` * step is the first
// of output pixel 0.
void storeRow(const RowTruth& row, int32_t offset, int32_t y, RepeatTruth& truth) {
  for (int32_t x = 0; x < truth.width; ++x) {
    const int64_t first = static_cast<int64_t>(x + offset) * truth.step;
    const size_t at =
        static_cast<size_t>(y) * static_cast<size_t>(truth.width) + static_cast<size_t>(x);
    truth.left[at] = outputTruth(row.left, row.leftEdge, first, truth.step);
    truth.right[at] = outputTruth(row.right, row.rightEdge, first, truth.step);
  }
}

void sizeTruth(RepeatTruth& truth, int32_t width, int32_t height, int32_t step) {
  truth.width = width;
  truth.height = height;
  truth.step = step;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  truth.left.assign(pixels, -1);
  truth.right.assign(pixels, -1);
}

}  // namespace

std::vector<std::string> stereogramArguments(const StereogramRun& run, const std::string& input,
                                             const std::string& output) {
  std::vector<std::string> args = {"/PatT:" + run.patternType,
                                   "/PSiz:P" + std::to_string(run.patternWidth),
                                   "/PUse:" + std::to_string(run.patternUse),
                                   "/PPos:" + std::to_string(run.patternPos),
                                   "/FocP:" + std::to_string(run.focusPoints),
                                   "/Rand:" + std::to_string(run.seed)};
  if (run.virtualIncrease) args.push_back("/VInc");
  if (run.doubleRes) args.push_back("/Double");
  if (run.cutOff) args.push_back("/CutOff");
  if (run.hidden) args.push_back("/Hidden");
  args.push_back("--");
  args.push_back(input);
  args.push_back(output);
  return args;
}

bool stereogramTruth(const std::string& heightFile, const StereogramRun& run, RepeatTruth& truth) {
  Image heightImage;
  const auto* bytes = reinterpret_cast<const uint8_t*>(heightFile.data());
  if (!readTgaBytes(heightImage, bytes, heightFile.size(), ImageRole::kHeight, "height.tga").ok()) {
    return false;
  }

  RowPlanOptions planOptions;
  planOptions.patternWidth = run.patternWidth;
  planOptions.patternPos = run.patternPos;
  planOptions.virtualIncrease = run.virtualIncrease;
  planOptions.doubleRes = run.doubleRes;
  planOptions.cutOff = run.cutOff;
  // Under /CutOff the program draws the discs of /FocP:1 in the picture, not in a band above it.
  planOptions.focusPoints = run.cutOff && run.focusPoints == 1 ? 2 : run.focusPoints;
  const RowPlan plan = planRows(planOptions, heightImage.width, heightImage.height);

  DepthScaleOptions depthOptions;
  depthOptions.patternWidth = run.patternWidth;
  depthOptions.patternUse = run.patternUse;
  depthOptions.oversampleFactor = plan.oversampleFactor;
  // With a pattern image and no /Stret: given, 16- and 24-bit grey height maps get their height
  // range stretched.
  const bool patternImage = run.patternType.find_first_not_of("0123456789") != std::string::npos;
  depthOptions.stretchZ = patternImage && greyBytes(heightImage.layout) > 1;
  const DepthMapping mapping = scaleDepthRange(heightImage, depthOptions);

  const int32_t strip = plan.stripWidth;
  const int32_t bandOutputRows = plan.bandAbove ? plan.bandRows * plan.rowCopies : 0;
  sizeTruth(truth, static_cast<int32_t>(plan.outWidth), static_cast<int32_t>(plan.outHeight),
            plan.averageBack ? 2 : 1);

  std::vector<DepthValue> depth(static_cast<size_t>(plan.depthCount));
  std::vector<DepthValue> linked(depth.size());
  std::vector<Pair> pairs;
  RowTruth row(static_cast<size_t>(plan.depthCount + strip));
  auto pairAt = [strip](size_t i, int32_t d) {
    const int32_t index = static_cast<int32_t>(i);
    return Pair{index + std::clamp(d, 0, strip - 1), index + strip};
  };
  for (int32_t r = 0; r < heightImage.height; ++r) {
    // Focus discs drawn into the picture cover its rows up to bandRows.
    if (plan.discsInPicture && r <= plan.bandRows) continue;
    convertDepthRow(mapping, imageRow(heightImage, r), heightImage.width, depth.data());
    replicateDepths(depth.data(), heightImage.width, plan.oversampleFactor);
    linked = depth;
    if (run.hidden) markHidden(linked.data(), plan.stripStart, plan.depthCount);
    row.clear();
    pairs.clear();
    for (size_t i = 0; i < depth.size(); ++i) {
      if (i > 0 && std::abs(depth[i] - depth[i - 1]) >= 2) {
        row.markEdge(pairAt(i - 1, depth[i - 1]), pairAt(i, depth[i]));
      }
      if (linked[i] >= 0) pairs.push_back(pairAt(i, depth[i]));
    }
    keepPairs(pairs, row);
    for (int32_t copy = 0; copy < plan.rowCopies; ++copy) {
      storeRow(row, plan.cutOffStart, bandOutputRows + r * plan.rowCopies + copy, truth);
    }
  }
  return true;
}

RepeatTruth pamstereogramTruth(const std::vector<uint8_t>& heights, int32_t width, int32_t height,
                               int32_t nearSeparation, int32_t farSeparation) {
  RepeatTruth truth;
  sizeTruth(truth, width, height, 1);
  RowTruth row(static_cast<size_t>(width));
  std::vector<Pair> pairs(static_cast<size_t>(width));
  const int32_t span = farSeparation - nearSeparation;
  for (int32_t y = 0; y < height; ++y) {
    row.clear();
    for (int32_t c = 0; c < width; ++c) {
      const int32_t h =
          heights[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(c)];
      const int32_t separation = farSeparation - (span * h + 127) / 255;
      Pair& p = pairs[static_cast<size_t>(c)];
      p.a = c - separation / 2;
      p.b = p.a + separation;
      if (c > 0) {
        const Pair& before = pairs[static_cast<size_t>(c) - 1];
        if (std::abs((p.b - p.a) - (before.b - before.a)) >= 2) row.markEdge(before, p);
      }
    }
    keepPairs(pairs, row);
    storeRow(row, 0, y, truth);
  }
  return truth;
}

AccuracyCount compareWithTruth(const RevealedDepth& revealed, const RepeatTruth& truth) {
  AccuracyCount count;
  const int32_t step = truth.step;
  for (int32_t y = 0; y < truth.height; ++y) {
    for (int32_t x = 0; x < truth.width; ++x) {
      const size_t at =
          static_cast<size_t>(y) * static_cast<size_t>(truth.width) + static_cast<size_t>(x);
      const int32_t expected = x >= revealed.strip ? truth.left[at] : truth.right[at];
      if (expected < 0) continue;
      ++count.counted;
      // The revealed half pixels are distance * step / 2 oversampled pixels; the truth's mean
      // is expected / step.
      const int32_t distance = distanceAt(revealed, at);
      if (distance != kUnknownDistance &&
          std::abs(distance * step * step - kHalfPixels * expected) <= kHalfPixels * step) {
        ++count.within;
      }
    }
  }
  return count;
}
