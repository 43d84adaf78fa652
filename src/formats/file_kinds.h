#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/status.h"

// What the first bytes of a file that no reader claims say about it: a kind of file the program
// knows but does not read (BMP, GIF, ...), an empty file, a TGA file by its header, or nothing the
// program reads. Each kind refused is a row of the format table (picture_formats.cc), so that such
// a file is refused for what it is rather than read as a broken TGA file.

// A kind of file that is refused for what it is.
struct RefusedKind {
  const char* name;    // "BMP"
  const char* phrase;  // as its refusal says it: "a BMP file"; null for the kinds below
  // Whether a file that begins with `bytes` is of this kind; null for the kind that takes every
  // file no other row claims.
  bool (*hasSignature)(const uint8_t* bytes, size_t size);
  // The refusal of a file of this kind named `name`.
  Status (*refusal)(const RefusedKind& kind, const std::string& name);
};

// "'x.bmp' is a BMP file; stereogram reads PNG, JPEG, TGA, Netpbm, TIFF, WebP and OpenEXR
// files.", with the kind's phrase.
Status knownKindRefusal(const RefusedKind& kind, const std::string& name);
// "'x.tga' is empty."
Status emptyFileRefusal(const RefusedKind& kind, const std::string& name);
// "'x' is not a picture file that stereogram reads; it reads PNG, JPEG, TGA, Netpbm, TIFF, WebP
// and OpenEXR files."
Status notAPictureRefusal(const RefusedKind& kind, const std::string& name);

// The signatures: each is true when `bytes` (the first `size` bytes of a file) begin so.
bool hasBmpSignature(const uint8_t* bytes, size_t size);   // "BM", then 4 reserved bytes of 0
bool hasGifSignature(const uint8_t* bytes, size_t size);   // "GIF87a" or "GIF89a"
bool hasIcoSignature(const uint8_t* bytes, size_t size);   // a Windows icon's directory
bool hasHeifSignature(const uint8_t* bytes, size_t size);  // "ftyp" with a HEIF brand
bool hasAvifSignature(const uint8_t* bytes, size_t size);  // "ftyp" with an AVIF brand
bool hasPsdSignature(const uint8_t* bytes, size_t size);   // "8BPS", version 1 or 2
bool hasSvgSignature(const uint8_t* bytes, size_t size);   // "<svg" or "<!DOCTYPE svg"
bool hasXmlSignature(const uint8_t* bytes, size_t size);   // "<?xml"
bool hasPdfSignature(const uint8_t* bytes, size_t size);   // "%PDF-"
bool hasZipSignature(const uint8_t* bytes, size_t size);   // "PK" and a record's code
bool hasGzipSignature(const uint8_t* bytes, size_t size);  // 1F 8B
bool isEmptyFile(const uint8_t* bytes, size_t size);       // no bytes at all

// Whether a file that begins with `bytes` (up to the 18 bytes of a TGA header) is TGA by its
// header, as far as its bytes reach: it has the image type byte, its colour map type is 0 or 1
// (the only two a TGA file has), and its pixels are at most 4 bytes (39 bits) deep.
// Nothing else counts, so that the TGA reader's refusals stay with every file whose header is
// TGA's: an image type that is not read, a colour map of more than 256 entries, of entries that
// are not 24 bits, or pixels of a depth not read.
bool isTgaByHeader(const uint8_t* bytes, size_t size);

// The kinds refused, in the order their signatures are tried, then the empty file.
inline constexpr RefusedKind kBmpKind{"BMP", "a BMP file", hasBmpSignature, knownKindRefusal};
inline constexpr RefusedKind kGifKind{"GIF", "a GIF file", hasGifSignature, knownKindRefusal};
inline constexpr RefusedKind kIcoKind{"ICO", "an ICO file", hasIcoSignature, knownKindRefusal};
inline constexpr RefusedKind kHeifKind{"HEIF", "a HEIF file", hasHeifSignature, knownKindRefusal};
inline constexpr RefusedKind kAvifKind{"AVIF", "an AVIF file", hasAvifSignature, knownKindRefusal};
inline constexpr RefusedKind kPsdKind{"PSD", "a PSD file", hasPsdSignature, knownKindRefusal};
inline constexpr RefusedKind kSvgKind{"SVG", "an SVG file", hasSvgSignature, knownKindRefusal};
inline constexpr RefusedKind kXmlKind{"XML", "an XML file", hasXmlSignature, knownKindRefusal};
inline constexpr RefusedKind kPdfKind{"PDF", "a PDF file", hasPdfSignature, knownKindRefusal};
inline constexpr RefusedKind kZipKind{"zip", "a zip file", hasZipSignature, knownKindRefusal};
inline constexpr RefusedKind kGzipKind{"gzip", "a gzip file", hasGzipSignature, knownKindRefusal};
inline constexpr RefusedKind kEmptyKind{"empty", nullptr, isEmptyFile, emptyFileRefusal};
// The last row of the table: every file that nothing before it claims.
inline constexpr RefusedKind kNotAPictureKind{"not a picture", nullptr, nullptr,
                                              notAPictureRefusal};
