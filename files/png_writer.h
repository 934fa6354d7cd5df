// Writes a surface as a PNG file, for saved frames and pictures for people.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TDirectDrawSurface;

// A picture as plain bytes, red, green and blue for each pixel, row by row from the top.
// A picture of the display is made one on the game's thread before another thread writes
// it: a surface shares what SDL keeps with it (its pixel format, its blit map) with the
// display's, which the game's thread frees when the display goes.
struct TRgbPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Rgb;
};
TRgbPicture RgbPictureOf(const TDirectDrawSurface& surface);

// False when the file cannot be written.
bool SavePictureAsPng(const TRgbPicture& picture, const std::string& path);
bool SaveSurfaceAsPng(const TDirectDrawSurface& surface, const std::string& path);
