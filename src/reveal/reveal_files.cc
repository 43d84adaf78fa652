#include "reveal/reveal_files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "formats/image_file.h"
#include "formats/output_image.h"
#include "formats/read_error.h"
#include "support/input_file.h"

namespace {

// The readers print a progress text, and the memory message where it stands, on their text
// stream; this program prints no progress text, so that stream is caught and only the messages
// in it are passed on to err.
class QuietReaderOutput {
 public:
  explicit QuietReaderOutput(std::FILE* err) : err_(err) {
    stream_ = open_memstream(&text_, &size_);
  }
  ~QuietReaderOutput() {
    if (stream_ != nullptr) {
      std::fclose(stream_);
      const std::string text(text_, size_);
      for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(start, 7, "ERROR: ") == 0) {
          std::fwrite(text.data() + start, 1, end - start, err_);
        }
        start = end;
      }
    }
    std::free(text_);
  }
  QuietReaderOutput(const QuietReaderOutput&) = delete;
  QuietReaderOutput& operator=(const QuietReaderOutput&) = delete;

  ReaderOutput output() const { return ReaderOutput{stream_ != nullptr ? stream_ : err_, err_}; }

 private:
  std::FILE* err_;
  std::FILE* stream_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
};

}  // namespace

int readStereogram(Image& picture, const std::string& name, std::FILE* err) {
  const QuietReaderOutput quiet(err);
  // The readers give a stereogram as blue-green-red pixels, whatever the file holds.
  return readImageFile(picture, name, ImageRole::kStereogram, quiet.output());
}

PictureWritten writePicture(const Image& picture, const std::string& name, std::FILE* out) {
  OutputImage output;
  output.trueColour = picture.layout == PixelLayout::kBgr;
  output.width = picture.width;
  output.height = picture.height;
  const bool toOut = isStandardStreamName(name);
  if (toOut) std::fflush(out);
  Status created =
      createOutputImage(output, toOut ? "standard output" : name, toOut ? fileno(out) : -1);
  if (!created.ok()) return PictureWritten{std::move(created), false};
  // The writer takes rows of blue-green-red pixels and keeps one byte of each for grey output.
  std::vector<uint8_t> row(3 * static_cast<size_t>(picture.width));
  for (int32_t y = 0; y < picture.height; ++y) {
    const uint8_t* pixels = imageRow(picture, y);
    if (output.trueColour) {
      std::copy(pixels, pixels + row.size(), row.begin());
    } else {
      for (size_t x = 0; x < static_cast<size_t>(picture.width); ++x) row[3 * x] = pixels[x];
    }
    Status written = writeOutputRow(output, row.data(), 1);
    if (!written.ok()) return PictureWritten{std::move(written), true};
  }
  return PictureWritten{closeOutputImage(output), false};
}
