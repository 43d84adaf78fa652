#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/run_settings.h"
#include "depth/depth_mapping.h"
#include "depth/depth_row.h"
#include "engine/row_plan.h"
#include "formats/output_image.h"
#include "image/image.h"
#include "patterns/colour_ramps.h"
#include "support/colour.h"
#include "support/random.h"

// Everything one run keeps from its set-up to its end. The run driver owns it and hands it to the
// stages; nothing else holds state between calls.
struct RunState {
  RunSettings settings;
  std::vector<std::string> optionSlots = std::vector<std::string>(kSlotCount);
  Image heightImage;
  Image patternImage;
  OutputImage outputImage;
  DepthMapping depthMapping;        // how heights become depth values, fixed before the rows
  RowPlan rowPlan;                  // the geometry of the rows and the sizes of the working rows
  std::vector<DepthValue> depthRow;  // depth values of the current row, one per oversampled pixel
  std::vector<uint8_t> lineBuffer;  // the output row under construction, blue-green-red pixels
  std::vector<uint8_t> fillRow;     // the second pattern row, fillWidth pixels (/NoRD)
  ColourRamps colourRamps;          // foreTop, foreDelta, backTop, backDelta
  RandomState random;
};
