// The window's icon is the player's fish from the built-in pictures: square, with the
// picture's key colour see-through and every other pixel of the fish opaque and as drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "assets/settings.h"
#include "components/dxdraw.h"
#include "components/embedded.h"
#include "hosts/sdl/sdl_icon.h"

namespace {

uint32_t PixelAt(const SDL_Surface* surface, int x, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch)[x];
}

TEST(WindowIcon, IsTheFishWithItsKeyColourSeeThrough) {
  const auto file = EmbeddedFile("DXImageList8-20.bmp");
  SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1);
  ASSERT_NE(loaded, nullptr) << SDL_GetError();
  SDL_Surface* fish = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  // The icon the display settings give the window.
  TDXDraw draw;
  ApplyDisplaySettings(draw);
  ASSERT_EQ(draw.Display.IconBitmap.data(), file.data());
  SDL_Surface* icon = CreateIcon(draw.Display.IconBitmap, draw.Display.IconKey);
  ASSERT_NE(icon, nullptr);

  ASSERT_EQ(icon->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(icon->w, 67);
  EXPECT_EQ(icon->h, 67);
  // The 67 x 49 fish sits in the middle, with see-through bands of 9 rows above and below.
  const int top = (icon->h - fish->h) / 2;
  int opaque = 0, fishPixels = 0;
  for (int y = 0; y < icon->h; ++y) {
    for (int x = 0; x < icon->w; ++x) {
      const uint32_t pixel = PixelAt(icon, x, y);
      const bool inPicture = y >= top && y < top + fish->h;
      const uint32_t drawn = inPicture ? PixelAt(fish, x, y - top) & 0x00FFFFFFu : 0x00FF00u;
      if (drawn == 0x00FF00u) {
        ASSERT_EQ(pixel >> 24, 0u) << "key colour at " << x << "," << y;
      } else {
        ++fishPixels;
        ASSERT_EQ(pixel, 0xFF000000u | drawn) << "fish at " << x << "," << y;
      }
      if (pixel >> 24) ++opaque;
    }
  }
  EXPECT_EQ(opaque, fishPixels);
  EXPECT_GT(fishPixels, 67 * 49 / 3) << "the fish fills its picture";
  EXPECT_EQ(PixelAt(icon, 0, 0) >> 24, 0u);
  SDL_FreeSurface(icon);
  SDL_FreeSurface(fish);
}

}  // namespace
