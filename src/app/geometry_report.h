#pragma once

#include <cstdint>
#include <string>

#include "app/run_plan.h"
#include "app/run_settings.h"

// The geometry of a run as the program prints it before the rows: the output's size, the strip
// width and the number of depth planes, and where the nearest surface lies in front of the
// background; with a resolution given, the sizes on the screen or paper too.

// Whether the run prints its geometry: under --dry-run, or when the strip or the depth was given
// for where the picture is seen (--dpi, --depth as a length or a fraction).
bool reportsGeometry(const RunSettings& settings);

// The lines, each ending in "\n". depthPlanes is the number of depth values the run can show.
std::string geometryReport(const RunSettings& settings, const RunPlan& plan, int32_t depthPlanes);
