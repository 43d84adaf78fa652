#pragma once

#include <cstddef>
#include <memory>

#include "formats/decoding.h"
#include "formats/image_input.h"
#include "formats/row_source.h"
#include "image/image.h"
#include "support/status.h"

// Opens the TGA data of the input's stream, at its start, to be read row by row. The header and
// the file's length are checked as readTgaImage checks them, with the same messages, and the
// colour map is read. Uncompressed rows are then read as they are asked for, whole rows of at
// most blockBytes (at least one row) at a time: a top-down file from the front, a bottom-up file
// from its end backwards, so that the rows come top row first either way. Run-length rows are
// all unpacked once now, refused as readTgaImage refuses them, and the file offset of each row is
// kept (8 bytes a row); the rows are then read in blocks as the uncompressed ones are and unpacked
// again as they are asked for. They are expanded to
// blue-green-red as readTgaImage expands them. On success `source` is set (owning the input); a
// refused file is refused with readTgaImage's status. REQUIRES: the stream is seekable.
Status openTgaRowReader(std::unique_ptr<RowSource>& source, std::unique_ptr<ImageInput> input,
                        ImageRole role, size_t blockBytes, const DecodeLimits& limits = {});
