// Pictures as drawn (cairo ARGB32 with alpha) and as stored (24-bit pixels on a key colour).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/image_catalogue.h"

namespace artgen {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// A transparent ARGB32 surface of the given size.
SurfacePtr NewSurface(int width, int height);
ContextPtr NewContext(cairo_surface_t* surface);

// The surface flipped left to right, pixel for pixel: left facings are exact mirror images.
SurfacePtr MirroredHorizontally(cairo_surface_t* surface);

struct Rgb8 {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const Rgb8&) const = default;
};

// A picture as the game stores it: every pixel opaque, the background exactly the key.
struct StoredPicture {
  int Width = 0;
  int Height = 0;
  std::vector<Rgb8> Pixels;  // rows top to bottom
  const Rgb8& At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

Rgb8 KeyColour(const TPictureEntry& entry);  // the TColor of the entry as (r, g, b)
uint16_t ToRgb565(Rgb8 c);

// Applies the keying rule: alpha below one half becomes exactly the key; every other pixel
// its opaque colour, nudged so that at 16 bits it never equals the key. A picture that is
// not transparent keeps every pixel's colour as drawn over the key colour.
StoredPicture KeyPicture(cairo_surface_t* drawn, const TPictureEntry& entry);

// 24-bit uncompressed BMP: file header, BITMAPINFOHEADER, rows bottom-up, padded to 4.
bool WriteBmp(const std::string& path, const StoredPicture& picture);

// The stored picture as ARGB32 for the sheets; key pixels of a transparent item clear.
SurfacePtr ToDisplaySurface(const StoredPicture& picture, const TPictureEntry& entry);

}  // namespace artgen
