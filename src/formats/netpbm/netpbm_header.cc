/*
 * Reads header tokens byte by byte from a stdio stream and turns them into checked numbers.
 * skipNetpbmSpace finds a token's first byte, readNetpbmToken collects the rest, and decimalValue
 * and readNumberField work on the token without touching the file. The byte that ends a token is
 * consumed, so after the last header field the stream stands at the raster. Problems are returned
 * as text, with an empty string for success.
 */
#include "formats/netpbm/netpbm_header.h"

#include <limits>

#include "formats/decoding.h"

namespace {

// A comment runs from '#' through the next line feed or carriage return, which it returns (or
// EOF).
int skipComment(std::FILE* file) {
  int c = std::getc(file);
  while (c != '\n' && c != '\r' && c != EOF) c = std::getc(file);
  return c;
}

// A token of exactly 20 bytes is whole; the 21st sets `cut` and is dropped.
void keep(HeaderToken& token, int c) {
  if (token.text.size() < kTokenTextBytes) {
    token.text.push_back(static_cast<char>(c));
  } else {
    token.cut = true;
  }
}

}  // namespace

// EOF is not whitespace, which ends the loops that skip it.
bool isNetpbmSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int skipNetpbmSpace(std::FILE* file, bool comments) {
  int c = std::getc(file);
  while (isNetpbmSpace(c) || (comments && c == '#')) {
    if (c == '#' && skipComment(file) == EOF) return EOF;
    c = std::getc(file);
  }
  return c;
}

void readNetpbmToken(std::FILE* file, bool comments, HeaderToken& token) {
  token.text.clear();
  token.cut = false;
  int c = skipNetpbmSpace(file, comments);
  // The first byte is never a comment's '#' here, so an empty text means that the file ended.
  while (c != EOF && !isNetpbmSpace(c)) {
    if (comments && c == '#') {
      c = skipComment(file);
      break;
    }
    keep(token, c);
    c = std::getc(file);
  }
  token.end = c;
}

// `end` stays EOF although no file was read, so it says nothing about such a token.
HeaderToken tokenOfText(const std::string& text) {
  HeaderToken token;
  for (const char c : text) keep(token, static_cast<unsigned char>(c));
  return token;
}

std::string shownToken(const HeaderToken& token) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char byte : token.text) {
    // A signed char above 0x7F would be negative and index kHex out of bounds.
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x20 && c < 0x7F) {
      shown.push_back(byte);
    } else {
      shown += "\\x";
      shown.push_back(kHex[c >> 4]);
      shown.push_back(kHex[c & 15]);
    }
  }
  if (token.cut) shown += "...";
  return shown;
}

bool decimalValue(const HeaderToken& token, uint32_t& value) {
  if (token.text.empty()) return false;
  constexpr uint64_t kLargest = std::numeric_limits<uint32_t>::max();
  uint64_t sum = 0;
  for (const char c : token.text) {
    if (c < '0' || c > '9') return false;
    // Capped as it grows: 20 digits would overflow 64 bits.
    sum = sum * 10 + static_cast<uint64_t>(c - '0');
    // Once capped, the sum stays so: ten times the cap plus a digit fits 64 bits and is capped
    // again.
    if (sum > kLargest) sum = kLargest;
  }
  value = static_cast<uint32_t>(token.cut ? kLargest : sum);
  return true;
}

std::string readNumberField(const char* field, const HeaderToken& token, uint32_t low,
                            uint32_t high, uint32_t& value) {
  if (!decimalValue(token, value)) {
    return std::string(field) + " '" + shownToken(token) + "' is not a number";
  }
  // `value` is already written here, even when it is out of range.
  if (value < low || value > high) {
    return std::string(field) + " " + shownToken(token) + " is not " + std::to_string(low) +
           " to " + std::to_string(high);
  }
  return std::string();
}

std::string readHeaderNumber(std::FILE* file, bool comments, const char* field, uint32_t low,
                             uint32_t high, uint32_t& value) {
  HeaderToken token;
  readNetpbmToken(file, comments, token);
  if (token.text.empty()) return kNetpbmTooShort;
  const std::string problem = readNumberField(field, token, low, high, value);
  // A bad value is reported before the early end: "0" at the end of the file gives the range
  // message, "5" gives "file too short".
  if (problem.empty() && token.end == EOF) return kNetpbmTooShort;
  return problem;
}

bool fileMayHold(std::FILE* file, uint64_t bytes) {
  const size_t left = bytesLeftInFile(file);
  // 0 counts as no measurement, as for a pipe, and is let through; a shortage then shows when the
  // rows are read.
  return left == 0 || left >= bytes;
}

std::string fileTooShortFor(uint32_t width, uint32_t height) {
  return "the file is too short for a picture of " + std::to_string(width) + " x " +
         std::to_string(height) + " pixels";
}

std::string rowsLeftUnread(int32_t read, int32_t height) {
  return "only " + std::to_string(read) + " of " + std::to_string(height) + " rows were read";
}
