/*
 * Checks when the geometry lines are printed and what they say, comparing literal text so that
 * rounding and punctuation count too.
 */
#include "app/geometry_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills just the three fields of the plan that geometryReport reads; the number of depth planes is
// passed to it apart.
RunPlan planOf(int32_t strip, int64_t width, int64_t height) {
  RunPlan plan;
  plan.stretch.patternWidth = strip;
  plan.rows.outWidth = width;
  plan.rows.outHeight = height;
  return plan;
}

TEST(GeometryReport, PrintedForADryRunAndForSizesWhereThePictureIsSeen) {
  RunSettings settings;
  EXPECT_FALSE(reportsGeometry(settings));
  settings.dryRun = true;
  EXPECT_TRUE(reportsGeometry(settings));
  // Fresh settings leave one condition set at a time, so that each alone must turn the report on.
  settings = RunSettings();
  settings.dpi = 96000;
  EXPECT_TRUE(reportsGeometry(settings));
  settings = RunSettings();
  settings.depthAsDistance = true;
  EXPECT_TRUE(reportsGeometry(settings));
}

TEST(GeometryReport, GivesSizesInPixelsAndWithAResolutionOnTheScreenOrPaper) {
  RunSettings settings;
  EXPECT_EQ(geometryReport(settings, planOf(68, 388, 248), 16),
            "Output 388 x 248 pixels.\n"
            "Strip width 68 pixels, 16 depth planes.\n"
            "Depth 24 per cent of the strip width: the nearest surface 23.2 cm in front of the "
            "background, seen from 60.0 cm.\n");
  // 119 pixels at 96 dpi are 31.5 mm, half of 63 mm; a fifth of the strip is a third of 45 cm.
  settings.dpi = 96000;
  settings.patternUse = 20;
  settings.viewingDistance = 450000;
  EXPECT_EQ(geometryReport(settings, planOf(119, 439, 248), 25),
            "Output 439 x 248 pixels (116.2 x 65.6 mm at 96 dpi).\n"
            "Strip width 119 pixels (31.5 mm at 96 dpi), 25 depth planes.\n"
            "Depth 20 per cent of the strip width: the nearest surface 15.0 cm in front of the "
            "background, seen from 45.0 cm.\n");
  // The resolution is in thousandths: 299700 gives 299 and a rest of 700, printed as "299.7". The
  // strip is (372 x 254000 + 149850) / 299700 = 315 tenths of a millimetre.
  settings.dpi = 299700;
  EXPECT_NE(geometryReport(settings, planOf(372, 692, 248), 90)
                .find("Strip width 372 pixels (31.5 mm at 299.7 dpi), 90 depth planes.\n"),
            std::string::npos);
}

}  // namespace
