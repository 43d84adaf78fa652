/*
 * Turns rows of grey or blue-green-red pixels into a raw Netpbm file. `start` sizes a one-row
 * buffer and sends the header, `writeRow` rearranges each row in that buffer where the file's
 * order differs, and `finish` flushes and releases it. The buffer's size is also the byte count of
 * every row written, so `start` must succeed before any row comes.
 */
#include "formats/netpbm/netpbm_writer.h"

#include <new>
#include <string>

namespace {

// Samples per pixel in the file.
int32_t fileSamples(NetpbmKind kind, bool trueColour) {
  // A PPM file takes three samples even for grey rows; PAM follows the rows.
  return kind == NetpbmKind::kPpm || (kind == NetpbmKind::kPam && trueColour) ? 3 : 1;
}

// DEPTH must agree with fileSamples, or readers would misjudge the raster's length.
std::string headerOf(NetpbmKind kind, const OutputShape& shape) {
  const std::string width = std::to_string(shape.width);
  const std::string height = std::to_string(shape.height);
  switch (kind) {
    case NetpbmKind::kPam:
      return "P7\nWIDTH " + width + "\nHEIGHT " + height + "\nDEPTH " +
             (shape.trueColour ? "3" : "1") + "\nMAXVAL 255\nTUPLTYPE " +
             (shape.trueColour ? "RGB" : "GRAYSCALE") + "\nENDHDR\n";
    case NetpbmKind::kPpm:
      return "P6\n" + width + " " + height + "\n255\n";
    case NetpbmKind::kPgm:
      break;
  }
  return "P5\n" + width + " " + height + "\n255\n";
}

}  // namespace

uint64_t NetpbmWriter::storedRowBytes(const OutputShape& shape) const {
  // Covers all rows, without the header: a 5 x 7 PPM gives 5 * 3 * 7 = 105. Widened first, as
  // 65535 * 65535 * 3 exceeds 32 bits.
  return static_cast<uint64_t>(shape.width) *
         static_cast<uint64_t>(fileSamples(kind_, shape.trueColour)) *
         static_cast<uint64_t>(shape.height);
}

Status NetpbmWriter::start(const OutputShape& shape, ByteSink& out) {
  // Refused before anything is written.
  if (kind_ == NetpbmKind::kPgm && shape.trueColour) {
    return Status::error("a PGM file holds grey only");
  }
  shape_ = shape;
  std::string header;
  try {
    fileRow_.resize(static_cast<size_t>(shape.width) *
                    static_cast<size_t>(fileSamples(kind_, shape.trueColour)));
    header = headerOf(kind_, shape);
  } catch (const std::bad_alloc&) {
    return Status::error("out of memory");
  }
  if (!out.put(reinterpret_cast<const uint8_t*>(header.data()), header.size()) || !out.flush()) {
    return bytesRefused();
  }
  return Status();
}

Status NetpbmWriter::writeRow(const uint8_t* row, ByteSink& out) {
  const auto width = static_cast<size_t>(shape_.width);
  // Grey rows for PAM and PGM already have the file's form and go out uncopied.
  const uint8_t* put = row;
  if (shape_.trueColour) {
    // Blue, green, red become red, green, blue.
    for (size_t k = 0; k < width; ++k) {
      fileRow_[3 * k] = row[3 * k + 2];
      fileRow_[3 * k + 1] = row[3 * k + 1];
      fileRow_[3 * k + 2] = row[3 * k];
    }
    put = fileRow_.data();
  } else if (kind_ == NetpbmKind::kPpm) {
    for (size_t k = 0; k < width; ++k) {
      fileRow_[3 * k] = fileRow_[3 * k + 1] = fileRow_[3 * k + 2] = row[k];
    }
    put = fileRow_.data();
  }
  if (!out.put(put, fileRow_.size()) || !out.writeFullBlock()) return bytesRefused();
  return Status();
}

Status NetpbmWriter::flushRows(ByteSink& out) { return out.flush() ? Status() : bytesRefused(); }

Status NetpbmWriter::finish(ByteSink& out) {
  const Status status = flushRows(out);
  // Releases the buffer even when the flush failed.
  abandon();
  return status;
}

// Swapping with an empty vector gives the memory back; clear() would keep the capacity.
void NetpbmWriter::abandon() { std::vector<uint8_t>().swap(fileRow_); }

std::unique_ptr<PictureWriter> makePamWriter() {
  return std::make_unique<NetpbmWriter>(NetpbmKind::kPam);
}
std::unique_ptr<PictureWriter> makePpmWriter() {
  return std::make_unique<NetpbmWriter>(NetpbmKind::kPpm);
}
std::unique_ptr<PictureWriter> makePgmWriter() {
  return std::make_unique<NetpbmWriter>(NetpbmKind::kPgm);
}
