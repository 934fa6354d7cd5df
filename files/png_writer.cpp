/*
 * Encodes a picture as a PNG file in memory, then writes it in one go. Each row gets a leading
 * filter byte of zero, all rows are deflated together by zlib, and the result is wrapped in the
 * PNG signature and the IHDR, IDAT and IEND chunks. SaveSurfaceAsPng converts the surface with
 * RgbPictureOf and hands the result on.
 */
#include "files/png_writer.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "components/surface.h"

namespace {

// Big-endian, as every length, size and CRC in a PNG file is.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// The CRC covers the four type letters and the data but not the length, so `start` is taken after
// the length is put.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, uint32_t(crc32(0, &out[start], uInt(out.size() - start))));
}

}  // namespace

bool SavePictureAsPng(const TRgbPicture& picture, const std::string& path) {
  const int32_t w = picture.Width, h = picture.Height;
  // A byte count that is not three per pixel is refused before any file is opened: 800 x 600 needs
  // exactly 1,440,000 bytes.
  if (picture.Rgb.size() != size_t(w) * size_t(h) * 3) return false;
  std::vector<uint8_t> raw;
  // One extra byte per row for its filter type: 600 rows of 800 pixels make 600 * 2401 bytes.
  raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
  for (int32_t y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    const auto row = picture.Rgb.begin() + long(size_t(y) * size_t(w) * 3);
    raw.insert(raw.end(), row, row + long(size_t(w) * 3));
  }
  // compressBound is the most compress2 can need; compress2 then lowers packedSize to the bytes it
  // used, and the resize drops the rest.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, uint32_t(w));
  PutU32(header, uint32_t(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});

  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  // fclose is checked too, because buffered bytes may fail only when the file is closed; both must
  // succeed.
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written;
}

bool SaveSurfaceAsPng(const TDirectDrawSurface& surface, const std::string& path) {
  return SavePictureAsPng(RgbPictureOf(surface), path);
}
