#pragma once

// What a run reports, as an "ERROR: " line, when the memory for the output, the working rows or
// the picture is not there. (A reader that can't hold its picture says so in its own words.)
constexpr const char* kNoMemoryMessage = "Not enough memory. Use a smaller input image.";
