#include "formats/image_file.h"

#include <cstdio>

#include "formats/file_ptr.h"
#include "formats/tga/tga_reader.h"
#include "support/progress_text.h"

int readImageFile(Image& image, const std::string& name, ImageRole role) {
  return readImageFile(image, name, role, ReaderOutput{});
}

int readImageFile(Image& image, const std::string& name, ImageRole role,
                  const ReaderOutput& output) {
  const FilePtr file(std::fopen(name.c_str(), "rb"));
  if (!file) {
    std::fprintf(output.err, "ERROR: Can't open input file '%s'.\n", name.c_str());
    return 1;
  }
  std::fputs(role == ImageRole::kHeight ? "Reading height (elevation) image..."
                                        : "Reading pattern image...",
             output.out);
  const int status = readTgaImage(file.get(), image, role, output);
  wipeProgressText(output.out);
  return status;
}
