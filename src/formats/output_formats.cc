/*
 * Holds the table of formats the program writes and answers questions about it: which format a
 * file name or an option value picks, what to list in a message, and whether a name is acceptable.
 * Lookups go through the rows in order and hand out references into the table, which stay valid
 * for the whole run. The choice by name never fails, so checkOutputName is what turns down a name
 * such as "out.jpg".
 */
#include "formats/output_formats.h"

#include <cctype>
#include <cstring>
#include <iterator>

#include "formats/netpbm/netpbm_writer.h"
#include "formats/png/png_writer.h"
#include "formats/tga/tga_writer.h"
#include "formats/webp/webp_writer.h"
#include "image/image.h"

namespace {

// The order matters: the first matching suffix wins, the last row is the default, and option names
// are listed in this order.
constexpr OutputFormat kOutputFormats[] = {
    {"PNG", ".png", "png", "a PNG image", kMaxImageDimension, true, makePngWriter},
    {"WebP", ".webp", "webp", "a WebP image", kMaxWebpDimension, true, makeWebpWriter},
    {"PAM", ".pam", "pam", "a PAM image", kMaxImageDimension, true, makePamWriter},
    {"PPM", ".ppm", nullptr, "a PPM image", kMaxImageDimension, true, makePpmWriter},
    {"PGM", ".pgm", nullptr, "a PGM image", kMaxImageDimension, false, makePgmWriter},
    {"TGA", "", "tga", "a TARGA image", kMaxImageDimension, true, makeTgaWriter},
};

// The image formats a name may ask for that are not written, and why.
const struct {
  const char* suffix;
  const char* name;
} kUnwrittenFormats[] = {
    {".jpg", "JPEG"}, {".jpeg", "JPEG"}, {".gif", "GIF"},
    {".bmp", "BMP"},  {".tif", "TIFF"},  {".tiff", "TIFF"},
};

bool equalInAnyCase(char a, char b) {
  // tolower is undefined for negative values other than EOF, which a plain char above 127 can be.
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool endsWithInAnyCase(const std::string& name, const char* suffix) {
  const size_t length = std::strlen(suffix);
  // Without this check the unsigned subtraction below would wrap for a name shorter than the
  // suffix.
  if (name.size() < length) return false;
  const size_t start = name.size() - length;
  for (size_t i = 0; i < length; ++i) {
    if (!equalInAnyCase(name[start + i], suffix[i])) return false;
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

const OutputFormat* outputFormatNamed(const std::string& value) {
  for (const OutputFormat& format : kOutputFormats) {
    // Equal length turns the suffix match into a whole match; "xpng" would otherwise pass for
    // "png".
    if (format.optionName != nullptr && value.size() == std::strlen(format.optionName) &&
        endsWithInAnyCase(value, format.optionName)) {
      return &format;
    }
  }
  return nullptr;
}

std::string outputFormatOptionNames() {
  std::string names;
  std::string last;
  for (const OutputFormat& format : kOutputFormats) {
    if (format.optionName == nullptr) continue;
    // Holds back one name so that the final one can follow "or": after png, webp and pam, names is
    // "png, webp" and last is "pam".
    if (!last.empty()) names += names.empty() ? last : ", " + last;
    last = format.optionName;
  }
  return names.empty() ? last : names + " or " + last;
}

Status checkOutputName(const std::string& name, const OutputFormat& format, bool trueColour) {
  // Looks at the name alone, whatever format was chosen for it. Only the ending counts, so
  // "out.jpg.tga" passes.
  for (const auto& unwritten : kUnwrittenFormats) {
    if (endsWithInAnyCase(name, unwritten.suffix)) {
      return Status::error("'" + name + "' would be a " + unwritten.name +
                           " file, which stereogram does not write: lossy or palette formats "
                           "blur the dots that carry the depth. It writes PNG, WebP, TGA and "
                           "Netpbm files (.png, .webp, .tga, .pam, .ppm, .pgm).");
    }
  }
  if (trueColour && !format.holdsColour) {
    return Status::error("'" + name + "' would be a " + format.name +
                         " file, which holds grey alone, and this run makes a colour picture: "
                         "name it .ppm or .pam instead.");
  }
  return Status();
}
