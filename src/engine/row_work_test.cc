#include "engine/row_work.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

RowPlan planFor(int32_t width, int32_t height, bool oversampled) {
  RowPlanOptions options;
  options.virtualIncrease = oversampled;
  return planRows(options, width, height);
}

// Heights and output of 1 byte per pixel (grey) or 3 (colour).
RowWorkSizes sizesFor(const RowPlan& plan, int32_t bytesPerPixel, int32_t processors) {
  RowWorkSizes sizes;
  sizes.heightRowBytes =
      static_cast<int32_t>((plan.depthCount / plan.oversampleFactor) * bytesPerPixel);
  sizes.outputRowBytes = static_cast<int32_t>(plan.outWidth * bytesPerPixel);
  sizes.processors = processors;
  return sizes;
}

// The bytes the shape's working rows take.
int64_t workingBytes(const RowPlan& plan, const RowWorkSizes& sizes, const RowWorkShape& shape) {
  const int64_t perWorker = plan.lineBufferBytes + plan.depthRowBytes;
  const int64_t perRow = sizes.heightRowBytes + 3 * plan.patternWidth + plan.fillRowBytes +
                         sizes.outputRowBytes + static_cast<int64_t>(sizeof(LinkDraws));
  return std::max(shape.workers, 1) * perWorker + int64_t{shape.slots} * shape.batchRows * perRow;
}

TEST(RowWork, ThreadsOnlyForLargePicturesOnTwoOrMoreProcessors) {
  const struct {
    int32_t width, height, processors;
    int32_t workers;  // expected
    // clang-format off
  } cases[] = {
      {1000, 750, 15, 0},   // small: threads would cost more than they give
      {1900, 1400, 15, 0},  // still below 2000 x 1500 output pixels with the strip and band
      {2000, 1500, 15, 15},
      {8000, 6000, 1, 0},   // one processor
      {8000, 6000, 2, 2},
      {8000, 6000, 15, 15},
  };
  // clang-format on
  for (const auto& c : cases) {
    const RowPlan plan = planFor(c.width, c.height, false);
    const RowWorkShape shape = shapeRowWork(plan, sizesFor(plan, 1, c.processors));
    const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                             std::to_string(c.processors) + " processors";
    EXPECT_EQ(shape.workers, c.workers) << what;
    if (shape.workers == 0) {
      EXPECT_EQ(shape.slots, 1) << what;
    } else {
      // Grey rows of these widths fit full batches, one between two progress checks.
      EXPECT_GE(shape.slots, shape.workers + 2) << what;
      EXPECT_EQ(shape.batchRows, 8) << what;
    }
  }
}

// However wide the picture, the working rows stay within a few MiB: a wide one gets fewer
// workers, slots and rows per batch, but always at least one of each.
TEST(RowWork, WidePicturesKeepTheWorkingRowsSmall) {
  for (const int32_t width : {8000, 20000, 40000, 65000}) {
    for (const bool oversampled : {false, true}) {
      if (oversampled && width > 32000) continue;  // the output would pass 65535 pixels
      const RowPlan plan = planFor(width, 3000, oversampled);
      const RowWorkSizes sizes = sizesFor(plan, 3, 64);
      const RowWorkShape shape = shapeRowWork(plan, sizes);
      const std::string what = std::to_string(width) + (oversampled ? ", /VInc" : "");
      EXPECT_GE(shape.workers, 1) << what;
      EXPECT_GE(shape.slots, 2) << what;
      EXPECT_GE(shape.batchRows, 1) << what;
      EXPECT_LE(workingBytes(plan, sizes, shape), int64_t{7} << 20) << what;
    }
  }
}

TEST(RowWork, PreparesTheRowsOfEveryWorkerAndSlot) {
  const RowPlan plan = planFor(300, 200, true);
  RowWorkSizes sizes = sizesFor(plan, 1, 4);
  for (const bool drawsLater : {false, true}) {
    sizes.drawsPatternLater = drawsLater;
    const RowWorkShape shape{3, 5, 4};
    RowWork work;
    ASSERT_EQ(prepareRowWork(work, plan, shape, sizes), kRowWorkReady);
    ASSERT_EQ(work.workers.size(), 3u);
    ASSERT_EQ(work.slots.size(), 5u);
    EXPECT_EQ(work.workers[2].lineBuffer.size(), static_cast<size_t>(plan.lineBufferBytes));
    EXPECT_EQ(work.workers[2].depthRow.size() * sizeof(DepthValue),
              static_cast<size_t>(plan.depthRowBytes));
    const SlotRows& slot = work.slots[4];
    EXPECT_EQ(slot.heights.size(), 4u * static_cast<size_t>(sizes.heightRowBytes));
    EXPECT_EQ(slot.written.size(), 4u * static_cast<size_t>(sizes.outputRowBytes));
    EXPECT_EQ(slot.draws.size(), 4u);
    EXPECT_EQ(slot.strips.size(),
              drawsLater ? 0u : 4u * 3u * static_cast<size_t>(plan.patternWidth));
    EXPECT_EQ(slot.drawings.size(), drawsLater ? 4u : 0u);
    EXPECT_NE(work.pipeline, nullptr);
  }
}

}  // namespace
