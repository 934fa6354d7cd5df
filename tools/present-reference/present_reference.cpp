// The floor that the game's presenting is measured against: the least a program can do to
// show an 800 x 600 RGB565 picture full screen 50 times a second. One streaming texture,
// the frame uploaded into it, one nearest-neighbour copy into the letterbox, present,
// then sleep until the next 20 ms tick. Nothing else: no sound, no game, no second pass.
//
// Usage: present-reference SECONDS
// Built by scripts/measure-present with c++ and pkg-config sdl2; not part of the game.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int PictureWidth = 800;
constexpr int PictureHeight = 600;
constexpr Uint32 FrameMilliseconds = 20;

// Water blue with a band that moves, so that every frame is a new picture to upload.
void DrawFrame(std::vector<Uint16>& pixels, int frame) {
  constexpr Uint16 Blue = 0x001F, White = 0xFFFF;
  std::fill(pixels.begin(), pixels.end(), Blue);
  const int band = (frame * 4) % PictureHeight;
  for (int y = band; y < std::min(PictureHeight, band + 8); ++y)
    std::fill_n(pixels.begin() + y * PictureWidth, PictureWidth, White);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "present-reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("present-reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PictureWidth, PictureHeight,
                       SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "present-reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, PictureWidth, PictureHeight);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::printf("present-reference: renderer %s\n", info.name);
  std::fflush(stdout);

  std::vector<Uint16> pixels(size_t(PictureWidth) * PictureHeight);
  const Uint32 start = SDL_GetTicks();
  Uint32 next = start;
  bool quit = false;
  for (int frame = 0; !quit && SDL_GetTicks() - start < Uint32(seconds * 1000); ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) quit |= event.type == SDL_QUIT;

    DrawFrame(pixels, frame);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), PictureWidth * int(sizeof(Uint16)));
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    const double fit = std::min(double(outW) / PictureWidth, double(outH) / PictureHeight);
    const int destW = int(PictureWidth * fit), destH = int(PictureHeight * fit);
    const SDL_Rect dest{(outW - destW) / 2, (outH - destH) / 2, destW, destH};
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderPresent(renderer);

    next += FrameMilliseconds;
    const Uint32 now = SDL_GetTicks();
    if (Sint32(next - now) > 0)
      SDL_Delay(next - now);
    else
      next = now;
  }

  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
