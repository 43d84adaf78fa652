#include "formats/file_kinds.h"

#include <cstring>

#include "formats/tga/tga_format.h"

namespace {

// Every input format a user may have, by the names users know them.
constexpr char kFormatsRead[] = "PNG, JPEG, TGA, Netpbm, TIFF, WebP and OpenEXR files";

bool startsWith(const uint8_t* bytes, size_t size, const char* text) {
  const size_t length = std::strlen(text);
  return size >= length && std::memcmp(bytes, text, length) == 0;
}

int word(const uint8_t* bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// An ISO media file ("ftyp" at byte 4) whose major brand is one of `brands`.
bool hasBrand(const uint8_t* bytes, size_t size, const char* const* brands) {
  if (size < 12 || std::memcmp(bytes + 4, "ftyp", 4) != 0) return false;
  for (const char* const* brand = brands; *brand != nullptr; ++brand) {
    if (std::memcmp(bytes + 8, *brand, 4) == 0) return true;
  }
  return false;
}

// The text of a markup file, after a UTF-8 byte order mark and white space.
size_t markupStart(const uint8_t* bytes, size_t size) {
  size_t at = startsWith(bytes, size, "\xEF\xBB\xBF") ? 3 : 0;
  while (at < size &&
         (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) {
    ++at;
  }
  return at;
}

}  // namespace

// "BM" and the four reserved bytes after the file size, which are 0: a text that begins "BM" is
// no picture.
bool hasBmpSignature(const uint8_t* bytes, size_t size) {
  return size >= 10 && startsWith(bytes, size, "BM") && word(bytes, 6) == 0 && word(bytes, 8) == 0;
}

bool hasGifSignature(const uint8_t* bytes, size_t size) {
  return startsWith(bytes, size, "GIF87a") || startsWith(bytes, size, "GIF89a");
}

// A reserved 0, the type 1 (icon), 1 to 255 images, and in the first image's entry a reserved 0,
// 0 or 1 colour planes and a bit count an icon has. A TGA file would need a colour map that
// starts at index 256 or more to begin so.
bool hasIcoSignature(const uint8_t* bytes, size_t size) {
  if (size < 14 || word(bytes, 0) != 0 || word(bytes, 2) != 1) return false;
  const int images = word(bytes, 4);
  const int bits = word(bytes, 12);
  return images >= 1 && images <= 255 && bytes[9] == 0 && word(bytes, 10) <= 1 &&
         (bits == 0 || bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ||
          bits == 32);
}

bool hasHeifSignature(const uint8_t* bytes, size_t size) {
  static const char* const kBrands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis",
                                        "hevm", "hevs", "mif1", "msf1", nullptr};
  return hasBrand(bytes, size, kBrands);
}

bool hasAvifSignature(const uint8_t* bytes, size_t size) {
  static const char* const kBrands[] = {"avif", "avis", nullptr};
  return hasBrand(bytes, size, kBrands);
}

// "8BPS" and version 1 (PSD) or 2 (PSB).
bool hasPsdSignature(const uint8_t* bytes, size_t size) {
  return size >= 6 && startsWith(bytes, size, "8BPS") && bytes[4] == 0 &&
         (bytes[5] == 1 || bytes[5] == 2);
}

bool hasSvgSignature(const uint8_t* bytes, size_t size) {
  const size_t at = markupStart(bytes, size);
  return startsWith(bytes + at, size - at, "<svg") ||
         startsWith(bytes + at, size - at, "<!DOCTYPE svg");
}

bool hasXmlSignature(const uint8_t* bytes, size_t size) {
  const size_t at = markupStart(bytes, size);
  return startsWith(bytes + at, size - at, "<?xml");
}

bool hasPdfSignature(const uint8_t* bytes, size_t size) { return startsWith(bytes, size, "%PDF-"); }

// A local file header, the end of an empty archive, or a spanned archive's marker.
bool hasZipSignature(const uint8_t* bytes, size_t size) {
  return startsWith(bytes, size, "PK\x03\x04") || startsWith(bytes, size, "PK\x05\x06") ||
         startsWith(bytes, size, "PK\x07\x08");
}

bool hasGzipSignature(const uint8_t* bytes, size_t size) {
  return startsWith(bytes, size, "\x1F\x8B");
}

Status knownKindRefusal(const RefusedKind& kind, const std::string& name) {
  return Status::error("'" + name + "' is " + kind.phrase + "; stereogram reads " + kFormatsRead +
                       ".");
}

bool isEmptyFile(const uint8_t*, size_t size) { return size == 0; }

Status emptyFileRefusal(const RefusedKind&, const std::string& name) {
  return Status::error("'" + name + "' is empty.");
}

bool isTgaByHeader(const uint8_t* bytes, size_t size) {
  if (size <= tga::kImageTypeOffset || bytes[tga::kColourMapTypeOffset] > 1) return false;
  // Pixels of up to 4 whole bytes: every depth the TGA reader reads, and every one it refuses
  // with a message of its own (15- and 16-bit colour, 32-bit grey), is below 40 bits.
  constexpr int kMostPixelBits = 8 * tga::kTrueColourAlphaBytes + 7;
  return size <= tga::kPixelDepthOffset || bytes[tga::kPixelDepthOffset] <= kMostPixelBits;
}

Status notAPictureRefusal(const RefusedKind&, const std::string& name) {
  return Status::error("'" + name + "' is not a picture file that stereogram reads; it reads " +
                       kFormatsRead + ".");
}
