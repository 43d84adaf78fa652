#pragma once

#include <cstdint>
#include <span>

#include "engine/row_plan.h"
#include "formats/output_image.h"
#include "support/status.h"

// The focus aids are two black discs whose centres lie plan.discSpacing output pixels apart (the
// width of the unchanged pattern strip), centred on the middle of the output row.

// Blackens the disc pixels of band row `row` (0 to bandRows) in lineBuffer. The row is the part
// of lineBuffer that the writer writes: pixels cutOffStart to cutOffStart + outWidth - 1; discs
// are cut at its ends and nothing else is touched.
void drawFocusDiscs(const RowPlan& plan, std::span<uint8_t> lineBuffer, int32_t row);

// Writes the plan's bandRows white rows with the focus discs above the picture. Fails as the
// output's writeOutputRow does when a row could not be written; no row is written after it.
Status drawFocusBand(const RowPlan& plan, std::span<uint8_t> lineBuffer, OutputImage& outputImage);
