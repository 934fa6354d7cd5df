// Reads back the PNG files the game writes (files/png_writer.cpp): 8-bit RGB, not
// interlaced, every row unfiltered. Anything else is not one of them and is refused.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "components/surface.h"
#include "components/types.h"

struct TPngPicture {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // row by row, three bytes a pixel

  TColor At(int32_t x, int32_t y) const {
    // Byte offset of pixel (x, y): with Width 4, pixel (1, 2) starts at (2*4 + 1)*3 = 27. Nothing
    // checks the bounds, so callers keep x and y inside the picture.
    const size_t at = (size_t(y) * size_t(Width) + size_t(x)) * 3;
    return RGB(Rgb[at], Rgb[at + 1], Rgb[at + 2]);
  }
};

inline std::optional<TPngPicture> ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || !std::equal(signature.begin(), signature.end(), file.begin())) return std::nullopt;
  // Reads a big-endian 32-bit value, the byte order PNG uses for chunk lengths and CRCs.
  const auto u32 = [&](size_t at) {
    return uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3];
  };
  TPngPicture picture;
  std::vector<uint8_t> packed;
  bool ended = false;
  // Each chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC, so 12
  // bytes besides its data. The loop ends only at IEND; a file that runs out first is refused.
  for (size_t at = 8; !ended;) {
    if (at + 12 > file.size()) return std::nullopt;
    const uint32_t length = u32(at);
    if (at + 12 + length > file.size()) return std::nullopt;
    const std::string type(file.begin() + long(at + 4), file.begin() + long(at + 8));
    const uint8_t* data = &file[at + 8];
    // The CRC covers the type and data but not the length.
    if (u32(at + 8 + length) != uint32_t(crc32(0, &file[at + 4], uInt(length + 4)))) return std::nullopt;
    if (type == "IHDR") {
      // Accepts only bit depth 8, colour type 2 (RGB), compression 0, filter method 0 and no
      // interlace.
      if (length != 13 || data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return std::nullopt;
      picture.Width = int32_t(u32(at + 8));
      picture.Height = int32_t(u32(at + 12));
    } else if (type == "IDAT") {
      // Every IDAT chunk, in order, adds to one zlib stream; other chunk types are passed over.
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  // One filter byte leads each row, so width 4 gives 13 bytes a row.
  const size_t rowBytes = size_t(picture.Width) * 3 + 1;
  std::vector<uint8_t> rows(rowBytes * size_t(picture.Height));
  uLongf size = uLongf(rows.size());
  // The inflated data must fill the rows exactly, neither more nor fewer bytes.
  if (uncompress(rows.data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != rows.size())
    return std::nullopt;
  for (int32_t y = 0; y < picture.Height; ++y) {
    const uint8_t* row = &rows[size_t(y) * rowBytes];
    // Only filter type 0 is accepted, so each row's bytes are its pixels as they stand.
    if (row[0] != 0) return std::nullopt;
    picture.Rgb.insert(picture.Rgb.end(), row + 1, row + rowBytes);
  }
  return picture;
}

// How many pixels of `picture` differ from the colours `surface` holds.
inline int64_t PixelsDifferingFrom(const TPngPicture& picture, const TDirectDrawSurface& surface) {
  // -1 marks pictures of different sizes, apart from any count of pixels.
  if (picture.Width != surface.Width() || picture.Height != surface.Height()) return -1;
  int64_t differing = 0;
  for (int32_t y = 0; y < picture.Height; ++y) {
    for (int32_t x = 0; x < picture.Width; ++x) {
      if (picture.At(x, y) != surface.PixelColor(surface.Pixel(x, y))) ++differing;
    }
  }
  return differing;
}
