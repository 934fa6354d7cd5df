/*
 * Turns a bitmap into a window icon: it is loaded, converted to 32-bit ARGB and centred on a
 * square that starts fully transparent. Key-colour pixels stay transparent and every other pixel
 * becomes opaque, whatever alpha it had.
 */
#include "hosts/sdl/sdl_icon.h"

#include <algorithm>

SDL_Surface* CreateIcon(std::span<const uint8_t> bitmap, TColor key) {
  if (bitmap.empty()) return nullptr;
  // The 1 makes SDL close the memory stream itself, even when loading fails.
  SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bitmap.data(), int(bitmap.size())), 1);
  if (!loaded) return nullptr;
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!picture) return nullptr;

  // The key is a Windows TColor, 0x00BBGGRR; the icon's pixels are 0xAARRGGBB.
  const uint32_t keyPixel = (key & 0x0000FFu) << 16 | (key & 0x00FF00u) | (key & 0xFF0000u) >> 16;
  // A 32×24 picture gives a 32-pixel side, with left 0 and top 4.
  const int side = std::max(picture->w, picture->h);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
  if (icon) {
    // Zero is transparent black, so the padding around a non-square picture is see-through.
    SDL_FillRect(icon, nullptr, 0);
    const int left = (side - picture->w) / 2, top = (side - picture->h) / 2;
    for (int y = 0; y < picture->h; ++y) {
      const auto* in =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch);
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + (top + y) * icon->pitch) + left;
      for (int x = 0; x < picture->w; ++x) {
        const uint32_t rgb = in[x] & 0x00FFFFFFu;
        out[x] = rgb == keyPixel ? 0u : (0xFF000000u | rgb);
      }
    }
  }
  SDL_FreeSurface(picture);
  return icon;
}

void SetWindowIcon(SDL_Window* window, std::span<const uint8_t> bitmap, TColor key) {
  if (!window) return;
  if (SDL_Surface* icon = CreateIcon(bitmap, key)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
}
