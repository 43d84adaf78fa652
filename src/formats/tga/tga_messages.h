#pragma once

#include <string>

#include "formats/decoding.h"
#include "image/image.h"
#include "support/status.h"

// The reader's refusals in its own words name the file and its role, as decoderRefusal says:
// "Can't read TGA height (elevation) image 'x.tga': the file is too short for its pixels." (The
// header checks whose words are the program's of old, "Unknown targa type." and the others, keep
// them as they are.) The details below are those that more than one unit of the TGA reader can
// meet: the whole-picture reader, the run-length unpacking and the row reader each find a file
// that ends too early.

namespace tga {

inline constexpr char kShortColourMap[] = "the file is too short for its colour map";
inline constexpr char kShortPixels[] = "the file is too short for its pixels";
inline constexpr char kPacketPastPicture[] = "a run-length packet runs past the end of the picture";

}  // namespace tga

inline Status tgaRefusal(ImageRole role, const std::string& name, const std::string& detail) {
  return decoderRefusal("TGA", role, name, detail);
}
