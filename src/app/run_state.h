#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/run_settings.h"
#include "depth/depth_mapping.h"
#include "depth/depth_table.h"
#include "engine/row_plan.h"
#include "engine/row_work.h"
#include "formats/output_image.h"
#include "formats/row_source.h"
#include "image/image.h"
#include "patterns/colour_ramps.h"
#include "support/colour.h"
#include "support/random.h"

// The size and pixel layout of the height image, known once its header is read.
struct HeightShape {
  int32_t width = 0;
  int32_t height = 0;
  PixelLayout layout = PixelLayout::kGrey8;
};

// The files of a run, under the names they are opened and written by: the names as given with
// the extension rules applied.
struct RunFiles {
  std::string heightName;   // the height image
  std::string outputName;   // the output, unless the picture goes to standard output
  std::string patternName;  // the pattern image of pattern type 0, else empty
};

// Everything one run keeps from its set-up to its end. The run driver owns it and hands it to the
// stages; nothing else holds state between calls.
struct RunState {
  RunSettings settings;                   // taken from the command line once
  RunFiles files;                         // the names opened and written
  std::unique_ptr<RowSource> heightRows;  // the height image's rows, read as the rows need them
  HeightShape heightShape;                // of the height image
  Image patternImage;
  OutputImage outputImage;
  DepthMapping depthMapping;  // how heights become depth values, fixed before the rows
  DepthTable depthTable;      // the mapping worked out for every height the layout can hold
  RowPlan rowPlan;            // the geometry of the rows and the sizes of the working rows
  RowWork rowWork;            // the working rows, slots and threads of the row loop
  ColourRamps colourRamps;    // foreTop, foreDelta, backTop, backDelta
  RandomState random;
};
