#pragma once

#include <memory>
#include <string>

#include "app/console_report.h"
#include "app/picture_headers.h"
#include "app/run_plan.h"
#include "app/run_settings.h"
#include "depth/depth_mapping.h"
#include "depth/depth_table.h"
#include "engine/row_work.h"
#include "formats/output_formats.h"
#include "formats/output_image.h"
#include "formats/row_source.h"
#include "image/image.h"
#include "support/random.h"

// The files of a run, under the names they are opened and written by: the names as given with
// the extension rules applied.
struct RunFiles {
  std::string heightName;   // the height image
  std::string outputName;   // the output, unless the picture goes to standard output
  std::string patternName;  // the pattern image of pattern type 0, else empty
  const OutputFormat* outputFormat = nullptr;  // the output's, from its name, or the default
};

// Everything one run keeps from its set-up to its end. The run driver owns it and hands it to the
// stages; nothing else holds state between calls. The settings are set once from the command
// line and the plan once from them and the headers; the stages only read both.
struct RunState {
  Console console;                        // where the console text goes
  RunSettings settings;                   // the options as given
  RunFiles files;                         // the names opened and written
  PictureHeaders headers;                 // of the height image and the pattern image
  RunPlan plan;                           // what the run does, decided from the above
  std::unique_ptr<RowSource> heightRows;  // the height image's rows, read as the rows need them
  Image patternImage;
  OutputImage outputImage;
  DepthMapping depthMapping;  // how heights become depth values, fixed before the rows
  DepthTable depthTable;      // the mapping worked out for every height the layout can hold
  RowWork rowWork;            // the working rows, slots and threads of the row loop
  RandomState random;
};
