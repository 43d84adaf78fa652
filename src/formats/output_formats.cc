#include "formats/output_formats.h"

#include <cctype>
#include <cstring>
#include <iterator>

#include "formats/png/png_writer.h"
#include "formats/tga/tga_writer.h"

namespace {

constexpr OutputFormat kOutputFormats[] = {
    {"PNG", ".png", makePngWriter},
    {"TGA", "", makeTgaWriter},
};

bool endsWithInAnyCase(const std::string& name, const char* suffix) {
  const size_t length = std::strlen(suffix);
  if (name.size() < length) return false;
  const size_t start = name.size() - length;
  for (size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[start + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const OutputFormat> outputFormats() { return kOutputFormats; }

const OutputFormat& outputFormatForName(const std::string& name) {
  for (const OutputFormat& format : kOutputFormats) {
    if (endsWithInAnyCase(name, format.suffix)) return format;
  }
  return defaultOutputFormat();
}

const OutputFormat& defaultOutputFormat() { return kOutputFormats[std::size(kOutputFormats) - 1]; }
