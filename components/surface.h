// A drawing surface in the display's pixel format, with a colour key, pixel locks and a
// text canvas. The back surface and every picture's pattern surface are of this kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/types.h"

struct SDL_Surface;
class TDirectDrawSurfaceCanvas;

// What a lock hands out: the address of the locked rectangle's top-left pixel, the bytes
// per row, the bits per pixel and the surface's colour key in its own pixel format.
struct TSurfaceLock {
  uint8_t* Bits = nullptr;
  int32_t Pitch = 0;
  int32_t BitCount = 0;
  uint32_t ColorKey = 0;
};

class TDirectDrawSurface {
 public:
  // The game always runs at 16 bits per pixel (RGB565); 8, 24 and 32 exist for the
  // pixel readers that work on every format, 15 (RGB555) for a format they do not read.
  TDirectDrawSurface(int32_t width, int32_t height, int32_t bitCount = 16);
  ~TDirectDrawSurface();
  TDirectDrawSurface(const TDirectDrawSurface&) = delete;
  TDirectDrawSurface& operator=(const TDirectDrawSurface&) = delete;

  int32_t Width() const;
  int32_t Height() const;
  int32_t BitCount() const;
  TRect ClientRect() const { return TRect{0, 0, Width(), Height()}; }

  // A colour turned into this surface's pixel value.
  uint32_t ColorMatch(TColor color) const;
  // A pixel value turned back into a colour (lossy at 16 bits).
  TColor PixelColor(uint32_t pixel) const;

  void Fill(uint32_t pixel);
  void FillRect(const TRect& rect, uint32_t pixel);
  uint32_t Pixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, uint32_t pixel);

  // The colour key, in this surface's pixel format.
  uint32_t TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(uint32_t pixel) {
    FTransparentColor = pixel;
    FRunsValid = false;
  }

  // Pixel access over a rectangle; fails when the surface is already locked. A lock that
  // is only read from says so, and the surface keeps what it knows of its pixels.
  bool Lock(const TRect& rect, TSurfaceLock& lock, bool readOnly = false);
  void Unlock();
  bool Locked() const { return FLocked; }

  // Copies `source` rectangle of `src` so that its top-left lands at (x, y), clipped to
  // this surface; skips pixels equal to the source's colour key when `transparent`.
  void Draw(int32_t x, int32_t y, const TRect& source, const TDirectDrawSurface& src, bool transparent);

  TDirectDrawSurfaceCanvas& Canvas();

  // A surface no one will ever look at (the back surface of a game only verified): what
  // is drawn into it is left undrawn, fills, copies and text alike. Its size, its pixel
  // reads and the text's measures stay as they are.
  void SetUnseen(bool unseen) { FUnseen = unseen; }
  bool Unseen() const { return FUnseen; }

  SDL_Surface* Handle() const { return FSurface; }
  // Tells the surface that its pixels were changed behind its back (through Handle()).
  void Modified() { FRunsValid = false; }

 private:
  // Where a 16-bit picture is opaque, row by row, so that a colour-keyed copy is a few
  // block copies instead of a test per pixel. Made when first needed.
  struct TOpaqueRun {
    int32_t Start;
    int32_t Length;
  };
  const std::vector<std::vector<TOpaqueRun>>& OpaqueRuns() const;
  mutable std::vector<std::vector<TOpaqueRun>> FRuns;
  mutable bool FRunsValid = false;

  SDL_Surface* FSurface = nullptr;
  uint32_t FTransparentColor = 0;
  bool FLocked = false;
  bool FUnseen = false;
  std::unique_ptr<TDirectDrawSurfaceCanvas> FCanvas;
};
