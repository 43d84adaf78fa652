#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/tga/tga_image.h"

// Where the reader prints: progress text and the memory message to `out`, errors to `err`. A run
// uses the console; tests and the fuzzer pass their own streams.
struct ReaderOutput {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

// Reads a TGA file into the record: 0 on success with the pixels top row first, 1 after printing
// why the file was refused. imageRole is 1 for the height image, 0 for the pattern image. Prints a
// progress text while reading and wipes it afterwards; the file is closed again in every case.
int readImageFile(TgaImage& image, const std::string& name, int imageRole);
int readImageFile(TgaImage& image, const std::string& name, int imageRole,
                  const ReaderOutput& output);

// Reads the TGA data of image.file, positioned at its start, and checks it. On success `pixels`
// holds rowBytes * height bytes: a grey (type 3) height image as stored, with greyBytes 1, 2 or
// 3; every other image as blue-green-red pixels with greyBytes 0. On failure `pixels` is empty.
// REQUIRES: image.file is open and seekable.
int readTgaImage(TgaImage& image, int imageRole, const ReaderOutput& output = {});

// readTgaImage on a byte buffer, for the fuzzer and for tests.
int readTgaBytes(TgaImage& image, const uint8_t* data, size_t size, int imageRole,
                 const ReaderOutput& output = {});

// Prints one reader error: the first error of an image (the caller's counter goes 0 -> 1) first
// ends the open progress line on `out`; then "ERROR: <message>" goes to `err`.
void printReadError(const std::string& message, int& errorCount, const ReaderOutput& output = {});

// Copies row `row` (rowBytes bytes) of the image into dest and returns dest.
// REQUIRES: 0 <= row < image.height, dest holds at least rowBytes bytes.
uint8_t* copyImageRow(const TgaImage& image, uint8_t* dest, int32_t row);
