#pragma once

// Reads the uncompressed reference TGA of a fixture through the program's TGA reader, which reads
// Pillow's plain TGA files as it always has, for comparisons. Also opens
// files and byte strings for the decoders under test. Header-only.

#include <cstdio>
#include <memory>
#include <string>

#include "formats/image_file.h"
#include "image/image.h"

struct ClosesFile {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};
using OpenFile = std::unique_ptr<std::FILE, ClosesFile>;

// A read-only stream over `bytes`, which must outlive it.
inline OpenFile openBytes(const std::string& bytes) {
  static const char kNoBytes = 0;
  void* buffer = const_cast<char*>(bytes.empty() ? &kNoBytes : bytes.data());
  return OpenFile(fmemopen(buffer, bytes.size(), "rb"));
}

// The picture of a plain TGA file as the reader keeps it; an image of width 0 when it can't be
// read.
inline Image readReferenceTga(const std::string& path, ImageRole role) {
  Image image;
  if (!readImageFile(image, path, role).ok()) image = Image{};
  return image;
}
