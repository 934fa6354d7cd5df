/*
 * Turns cairo drawings into the game's stored form and back. KeyPicture reads a premultiplied
 * ARGB32 surface and yields opaque 24-bit pixels on the entry's key colour, WriteBmp writes that
 * form to disk, and ToDisplaySurface rebuilds an ARGB32 surface from it for the sheets. Code that
 * touches raw surface memory flushes the surface before reading it and marks it dirty after
 * writing it. Rows are walked by the stride cairo reports, since a row may be longer than width ×
 * 4 bytes.
 */
#include "picture.h"

#include <cstdio>
#include <cstring>

namespace artgen {

// Ownership passes to SurfacePtr, which destroys the surface when it goes out of scope.
SurfacePtr NewSurface(int width, int height) {
  return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

ContextPtr NewContext(cairo_surface_t* surface) { return ContextPtr(cairo_create(surface)); }

SurfacePtr MirroredHorizontally(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  SurfacePtr mirrored = NewSurface(width, height);
  cairo_surface_flush(mirrored.get());
  const int fromStride = cairo_image_surface_get_stride(surface);
  const int toStride = cairo_image_surface_get_stride(mirrored.get());
  const unsigned char* from = cairo_image_surface_get_data(surface);
  unsigned char* to = cairo_image_surface_get_data(mirrored.get());
  for (int y = 0; y < height; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(from + y * fromStride);
    auto* dst = reinterpret_cast<uint32_t*>(to + y * toStride);
    // Whole 32-bit pixels are copied, so colour and alpha stay together and the premultiplied
    // values need no conversion; with width 10, column 0 takes column 9.
    for (int x = 0; x < width; ++x) dst[x] = src[width - 1 - x];
  }
  cairo_surface_mark_dirty(mirrored.get());
  return mirrored;
}

Rgb8 KeyColour(const TPictureEntry& entry) {
  const uint32_t c = entry.TransparentColor;  // 0x00BBGGRR
  // TColor keeps red in the low byte, so c & 0xFF is R and bits 16..23 are B.
  return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
          static_cast<uint8_t>((c >> 16) & 0xFF)};
}

// Keeps the top 5, 6 and 5 bits of R, G and B; (255, 128, 0) gives 31<<11 | 32<<5 | 0 = 0xFC00.
// Colours differing only in the dropped low bits share one 16-bit value.
uint16_t ToRgb565(Rgb8 c) { return static_cast<uint16_t>(((c.R >> 3) << 11) | ((c.G >> 2) << 5) | (c.B >> 3)); }

namespace {

uint8_t Unpremultiply(uint32_t channel, uint32_t alpha) {
  // Rounded division back to straight colour; the only caller passes alpha of at least 128, so
  // alpha is never zero. Channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. Rounding can pass
  // 255, hence the clamp.
  const uint32_t value = (channel * 255 + alpha / 2) / alpha;
  return static_cast<uint8_t>(value > 255 ? 255 : value);
}

// Moves a colour out of the key's 16-bit cell by the smallest visible step: the blue
// channel moves by one 5-bit level, which no eye notices next to the key's green or red.
Rgb8 AwayFromKey(Rgb8 c, Rgb8 key) {
  if (ToRgb565(c) != ToRgb565(key)) return c;
  // Adding 8 below 128 or subtracting 8 from 128 up moves B>>3 by exactly one and cannot wrap.
  // With key (255, 0, 255), colour (250, 2, 250) shares cell 0xF81F; B becomes 242, whose level 30
  // differs from the key's 31.
  c.B = static_cast<uint8_t>(c.B < 128 ? c.B + 8 : c.B - 8);
  return c;
}

}  // namespace

StoredPicture KeyPicture(cairo_surface_t* drawn, const TPictureEntry& entry) {
  cairo_surface_flush(drawn);
  StoredPicture picture;
  picture.Width = cairo_image_surface_get_width(drawn);
  picture.Height = cairo_image_surface_get_height(drawn);
  picture.Pixels.resize(static_cast<size_t>(picture.Width) * picture.Height);
  const Rgb8 key = KeyColour(entry);
  const int stride = cairo_image_surface_get_stride(drawn);
  const unsigned char* data = cairo_image_surface_get_data(drawn);
  for (int y = 0; y < picture.Height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < picture.Width; ++x) {
      const uint32_t p = row[x];
      // ARGB32 pixels are native-endian 32-bit words holding premultiplied colour: alpha in the
      // top byte, then R, G, B.
      const uint32_t a = p >> 24;
      Rgb8& out = picture.Pixels[static_cast<size_t>(y) * picture.Width + x];
      if (!entry.Transparent) {
        // Composite over the key colour (the painted background normally covers it all).
        auto over = [a](uint32_t premultiplied, uint8_t back) {
          // Source-over with premultiplied colour: the key shows through by (255 - a)/255,
          // rounded. At a = 0 the pixel is exactly the key, at a = 255 the drawn colour; since a
          // premultiplied channel is at most a, the sum stays within 255.
          return static_cast<uint8_t>(premultiplied + (back * (255 - a) + 127) / 255);
        };
        out = {over((p >> 16) & 0xFF, key.R), over((p >> 8) & 0xFF, key.G), over(p & 0xFF, key.B)};
      } else if (a < 128) {
        out = key;
      } else {
        // Opaque pixels recover their straight colour and are then moved off the key's 16-bit
        // cell, so no drawn pixel reads as background at 16 bits.
        out = AwayFromKey(
            {Unpremultiply((p >> 16) & 0xFF, a), Unpremultiply((p >> 8) & 0xFF, a), Unpremultiply(p & 0xFF, a)}, key);
      }
    }
  }
  return picture;
}

namespace {

void PutLe16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void PutLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

bool WriteBmp(const std::string& path, const StoredPicture& picture) {
  // Each BMP row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
  const uint32_t rowSize = (static_cast<uint32_t>(picture.Width) * 3 + 3) & ~3u;
  const uint32_t imageSize = rowSize * static_cast<uint32_t>(picture.Height);
  // The buffer starts zeroed, so the fields not set below (reserved words, resolution, palette
  // counts) and the row padding are written as zero.
  std::vector<unsigned char> file(14 + 40 + imageSize, 0);
  unsigned char* h = file.data();
  h[0] = 'B';
  h[1] = 'M';
  PutLe32(h + 2, static_cast<uint32_t>(file.size()));
  PutLe32(h + 10, 14 + 40);  // offset of the pixel data
  unsigned char* info = h + 14;
  PutLe32(info + 0, 40);  // biSize
  PutLe32(info + 4, static_cast<uint32_t>(picture.Width));
  PutLe32(info + 8, static_cast<uint32_t>(picture.Height));  // positive: bottom-up
  PutLe16(info + 12, 1);                                     // biPlanes
  PutLe16(info + 14, 24);                                    // biBitCount
  PutLe32(info + 16, 0);                                     // BI_RGB
  PutLe32(info + 20, imageSize);
  unsigned char* pixels = h + 54;
  for (int y = 0; y < picture.Height; ++y) {
    // Picture row y goes to file row Height-1-y because a positive height stores the bottom row
    // first; each pixel's bytes go B, G, R.
    unsigned char* row = pixels + static_cast<size_t>(picture.Height - 1 - y) * rowSize;
    for (int x = 0; x < picture.Width; ++x) {
      const Rgb8& c = picture.At(x, y);
      row[3 * x + 0] = c.B;
      row[3 * x + 1] = c.G;
      row[3 * x + 2] = c.R;
    }
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose is checked too, because buffered data may only fail to reach the disk when the file is
  // closed.
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

SurfacePtr ToDisplaySurface(const StoredPicture& picture, const TPictureEntry& entry) {
  SurfacePtr surface = NewSurface(picture.Width, picture.Height);
  cairo_surface_flush(surface.get());
  const Rgb8 key = KeyColour(entry);
  const int stride = cairo_image_surface_get_stride(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  for (int y = 0; y < picture.Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < picture.Width; ++x) {
      const Rgb8& c = picture.At(x, y);
      // Only exact key matches in a transparent entry clear; KeyPicture has moved every drawn
      // pixel off the key, so only background clears. Alpha 255 with straight colour is valid
      // premultiplied data.
      const bool clear = entry.Transparent && c == key;
      row[x] = clear ? 0u : (0xFF000000u | (uint32_t(c.R) << 16) | (uint32_t(c.G) << 8) | c.B);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace artgen
