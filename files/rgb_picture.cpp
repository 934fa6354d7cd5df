/*
 * Copies a surface into a TRgbPicture pixel by pixel, top row first, splitting each pixel's colour
 * into red, green and blue bytes.
 */
#include "components/surface.h"
#include "files/png_writer.h"

TRgbPicture RgbPictureOf(const TDirectDrawSurface& surface) {
  TRgbPicture picture{surface.Width(), surface.Height(), {}};
  picture.Rgb.reserve(size_t(picture.Width) * size_t(picture.Height) * 3);
  for (int32_t y = 0; y < picture.Height; ++y) {
    for (int32_t x = 0; x < picture.Width; ++x) {
      const TColor c = surface.PixelColor(surface.Pixel(x, y));
      picture.Rgb.insert(picture.Rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  return picture;
}
