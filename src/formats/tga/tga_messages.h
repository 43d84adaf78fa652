#pragma once

// The refusals that more than one unit of the TGA reader can meet: the whole-picture reader, the
// run-length unpacking and the row reader each find a file that ends too early.

namespace tga {

inline constexpr char kShortColourMap[] = "Can't read targa color map: file too short.";
inline constexpr char kShortPixels[] = "Can't read targa image data: file too short.";

}  // namespace tga
