/*
 * Wraps an SDL surface for the game's drawing. It offers fills, pixel reads and writes, locks, a
 * canvas and clipped copies between surfaces. Copies from one 16-bit surface to another with the
 * colour key on use a per-row list of opaque runs, cached on the source. Every method that may
 * change the pixels marks that cache stale, and the next keyed copy rebuilds it.
 */
#include "components/surface.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "components/canvas.h"

namespace {

// Any bit count other than 8, 15, 24 and 32 falls back to RGB565, so 16 and unknown values alike
// give the game's format.
uint32_t FormatFor(int32_t bitCount) {
  switch (bitCount) {
    case 8: return SDL_PIXELFORMAT_INDEX8;
    case 15: return SDL_PIXELFORMAT_RGB555;  // a width the pixel test has no reader for
    case 24: return SDL_PIXELFORMAT_RGB24;
    case 32: return SDL_PIXELFORMAT_XRGB8888;
    default: return SDL_PIXELFORMAT_RGB565;
  }
}

}  // namespace

TDirectDrawSurface::TDirectDrawSurface(int32_t width, int32_t height, int32_t bitCount) {
  // Width and height are raised to at least 1, so a zero or negative size still makes a 1-pixel
  // surface, and Width() then reports 1. A surface SDL cannot create throws.
  FSurface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), bitCount, FormatFor(bitCount));
  if (!FSurface) throw std::runtime_error(std::string("cannot create a surface: ") + SDL_GetError());
  if (bitCount == 8) {
    // A grey ramp, so that 8-bit pixel values stand for themselves.
    SDL_Color colors[256];
    for (int i = 0; i < 256; ++i) colors[i] = SDL_Color{Uint8(i), Uint8(i), Uint8(i), 255};
    SDL_SetPaletteColors(FSurface->format->palette, colors, 0, 256);
  }
  // Clears to pixel value 0; through FillRect this also marks the runs stale.
  Fill(0);
}

TDirectDrawSurface::~TDirectDrawSurface() { SDL_FreeSurface(FSurface); }

int32_t TDirectDrawSurface::Width() const { return FSurface->w; }
int32_t TDirectDrawSurface::Height() const { return FSurface->h; }
int32_t TDirectDrawSurface::BitCount() const { return FSurface->format->BitsPerPixel; }

uint32_t TDirectDrawSurface::ColorMatch(TColor color) const {
  return SDL_MapRGB(FSurface->format, GetRValue(color), GetGValue(color), GetBValue(color));
}

TColor TDirectDrawSurface::PixelColor(uint32_t pixel) const {
  Uint8 r, g, b;
  SDL_GetRGB(pixel, FSurface->format, &r, &g, &b);
  return RGB(r, g, b);
}

void TDirectDrawSurface::Fill(uint32_t pixel) { FillRect(ClientRect(), pixel); }

void TDirectDrawSurface::FillRect(const TRect& rect, uint32_t pixel) {
  if (FUnseen) return;
  // Any write makes the cached opaque runs stale; Draw's keyed 16-bit path rebuilds them on its
  // next use.
  FRunsValid = false;
  SDL_Rect r{rect.Left, rect.Top, rect.Width(), rect.Height()};
  SDL_FillRect(FSurface, &r, pixel);
}

uint32_t TDirectDrawSurface::Pixel(int32_t x, int32_t y) const {
  // Reads outside the surface give 0.
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  const uint8_t* p =
      static_cast<const uint8_t*>(FSurface->pixels) + y * FSurface->pitch + x * FSurface->format->BytesPerPixel;
  switch (FSurface->format->BytesPerPixel) {
    case 1: return p[0];
    case 2: return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    // Three-byte pixels are read high byte first, the same order SetPixel writes them, so the two
    // agree.
    case 3: return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    // The top byte is dropped, so a 32-bit read returns only the 24 colour bits.
    default: return (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) & 0xFFFFFF;
  }
}

void TDirectDrawSurface::SetPixel(int32_t x, int32_t y, uint32_t pixel) {
  if (FUnseen) return;
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  FRunsValid = false;
  uint8_t* p = static_cast<uint8_t*>(FSurface->pixels) + y * FSurface->pitch + x * FSurface->format->BytesPerPixel;
  switch (FSurface->format->BytesPerPixel) {
    case 1: p[0] = uint8_t(pixel); break;
    case 2:
      p[0] = uint8_t(pixel);
      p[1] = uint8_t(pixel >> 8);
      break;
    case 3:
      p[0] = uint8_t(pixel >> 16);
      p[1] = uint8_t(pixel >> 8);
      p[2] = uint8_t(pixel);
      break;
    default:
      p[0] = uint8_t(pixel);
      p[1] = uint8_t(pixel >> 8);
      p[2] = uint8_t(pixel >> 16);
      p[3] = uint8_t(pixel >> 24);
  }
}

bool TDirectDrawSurface::Lock(const TRect& rect, TSurfaceLock& lock, bool readOnly) {
  if (FLocked || !FSurface) return false;
  FLocked = true;
  if (!readOnly) FRunsValid = false;
  lock.Pitch = FSurface->pitch;
  lock.BitCount = BitCount();
  lock.ColorKey = FTransparentColor;
  lock.Bits = static_cast<uint8_t*>(FSurface->pixels) + rect.Top * FSurface->pitch +
              rect.Left * FSurface->format->BytesPerPixel;
  return true;
}

void TDirectDrawSurface::Unlock() { FLocked = false; }

void TDirectDrawSurface::Draw(int32_t x, int32_t y, const TRect& source, const TDirectDrawSurface& src,
                              bool transparent) {
  // An unseen surface skips the copy entirely, and the cached runs stay as they are.
  if (FUnseen) return;
  // Clip the source rectangle to its surface, then the destination to ours.
  TRect s = source;
  s.Left = std::max(s.Left, 0);
  s.Top = std::max(s.Top, 0);
  s.Right = std::min(s.Right, src.Width());
  s.Bottom = std::min(s.Bottom, src.Height());
  // Clipping the source's left or top moves the destination by the same amount. Example: a source
  // starting at -5 is clipped to 0 and lands 5 pixels further right.
  x += s.Left - source.Left;
  y += s.Top - source.Top;
  // A destination left of 0 cuts the same number of columns from the start of the source. Example:
  // x = -3 raises s.Left by 3 and sets x to 0.
  if (x < 0) {
    s.Left -= x;
    x = 0;
  }
  if (y < 0) {
    s.Top -= y;
    y = 0;
  }
  // Right and bottom are limited to what fits between the destination point and this surface's
  // edge. Example: 800 wide with x at 790 allows 10 columns.
  s.Right = std::min(s.Right, s.Left + (Width() - x));
  s.Bottom = std::min(s.Bottom, s.Top + (Height() - y));
  if (s.Width() <= 0 || s.Height() <= 0) return;

  FRunsValid = false;
  if (BitCount() == 16 && src.BitCount() == 16) {
    // The game's own path: RGB565 rows, copied whole or run by opaque run.
    const auto rowOf = [](SDL_Surface* surface, int32_t row) {
      return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch);
    };
    if (!transparent) {
      for (int32_t row = 0; row < s.Height(); ++row)
        std::memcpy(rowOf(FSurface, y + row) + x, rowOf(src.FSurface, s.Top + row) + s.Left, size_t(s.Width()) * 2);
      return;
    }
    const auto& runs = src.OpaqueRuns();
    for (int32_t row = 0; row < s.Height(); ++row) {
      const uint16_t* in = rowOf(src.FSurface, s.Top + row);
      // out is shifted back by s.Left, so source column numbers index it directly, and column c
      // lands at x + c - s.Left.
      uint16_t* out = rowOf(FSurface, y + row) + x - s.Left;
      // Runs cover whole source rows, so each run is cut to the clipped span before it is copied.
      for (const TOpaqueRun& run : runs[size_t(s.Top + row)]) {
        const int32_t from = std::max(run.Start, s.Left);
        const int32_t to = std::min(run.Start + run.Length, s.Right);
        if (from < to) std::memcpy(out + from, in + from, size_t(to - from) * 2);
      }
    }
    return;
  }
  // Other formats go through SDL's blit. The key setting made here stays on the source surface
  // after the call.
  SDL_SetColorKey(src.FSurface, transparent ? SDL_TRUE : SDL_FALSE, src.TransparentColor());
  SDL_Rect from{s.Left, s.Top, s.Width(), s.Height()};
  SDL_Rect to{x, y, s.Width(), s.Height()};
  SDL_BlitSurface(src.FSurface, &from, FSurface, &to);
}

const std::vector<std::vector<TDirectDrawSurface::TOpaqueRun>>& TDirectDrawSurface::OpaqueRuns() const {
  if (FRunsValid) return FRuns;
  FRuns.assign(size_t(Height()), {});
  // Only the low 16 bits of the key are compared, matching the RGB565 rows scanned below.
  const uint16_t key = uint16_t(FTransparentColor);
  for (int32_t y = 0; y < Height(); ++y) {
    const uint16_t* row =
        reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(FSurface->pixels) + y * FSurface->pitch);
    for (int32_t x = 0; x < Width();) {
      if (row[x] == key) {
        ++x;
        continue;
      }
      const int32_t start = x;
      while (x < Width() && row[x] != key) ++x;
      FRuns[size_t(y)].push_back(TOpaqueRun{start, x - start});
    }
  }
  FRunsValid = true;
  return FRuns;
}

// Handing out the canvas marks the runs stale, since text may be drawn through it at any time
// after this call.
TDirectDrawSurfaceCanvas& TDirectDrawSurface::Canvas() {
  FRunsValid = false;
  if (!FCanvas) FCanvas = std::make_unique<TDirectDrawSurfaceCanvas>(*this);
  return *FCanvas;
}
