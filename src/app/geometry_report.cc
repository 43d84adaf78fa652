#include "app/geometry_report.h"

#include <cstdio>

#include "app/viewing_geometry.h"

namespace {

// A number of tenths with one decimal: 315 is "31.5".
std::string tenths(int64_t value) {
  return std::to_string(value / 10) + "." + std::to_string(value % 10);
}

// A resolution without the decimals it does not have: 96000 is "96", 299700 "299.7".
std::string resolutionText(int32_t milliDpi) {
  std::string text = std::to_string(milliDpi / 1000);
  if (milliDpi % 1000 != 0) {
    std::string fraction = std::to_string(1000 + milliDpi % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text;
}

// `pixels` at the resolution, in millimetres with one decimal.
std::string millimetres(int64_t pixels, int32_t milliDpi) {
  // mm = pixels x 25.4 / dpi; in tenths, with dpi in thousandths: pixels x 254000 / milliDpi.
  return tenths((pixels * 254000 + milliDpi / 2) / milliDpi);
}

// A length in micrometres, in centimetres with one decimal.
std::string centimetres(int64_t micrometres) { return tenths((micrometres + 500) / 1000); }

}  // namespace

bool reportsGeometry(const RunSettings& settings) {
  return settings.dryRun || settings.dpi != 0 || settings.depthAsDistance;
}

std::string geometryReport(const RunSettings& settings, const RunPlan& plan, int32_t depthPlanes) {
  const int32_t dpi = settings.dpi;
  const std::string at = dpi != 0 ? " at " + resolutionText(dpi) + " dpi" : "";
  const int64_t strip = plan.stretch.patternWidth;
  std::string text = "Output " + std::to_string(plan.rows.outWidth) + " x " +
                     std::to_string(plan.rows.outHeight) + " pixels";
  if (dpi != 0) {
    text += " (" + millimetres(plan.rows.outWidth, dpi) + " x " +
            millimetres(plan.rows.outHeight, dpi) + " mm" + at + ")";
  }
  text += ".\nStrip width " + std::to_string(strip) + " pixels";
  if (dpi != 0) text += " (" + millimetres(strip, dpi) + " mm" + at + ")";
  text += ", " + std::to_string(depthPlanes) + " depth planes.\n";
  // The depth as a share of the viewing distance, and so as a length.
  const int64_t nearest =
      int64_t{distanceFractionForPercent(settings.patternUse)} * settings.viewingDistance / 1000000;
  text += "Depth " + std::to_string(settings.patternUse) +
          " per cent of the strip width: the nearest surface " + centimetres(nearest) +
          " cm in front of the background, seen from " + centimetres(settings.viewingDistance) +
          " cm.\n";
  return text;
}
