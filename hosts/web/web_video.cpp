#include "hosts/web/web_video.h"

bool TWebVideo::FindDisplay() {
  if (FDisplayFound) return true;
  // Keys are heard on the canvas, which the page gives the keyboard, so that the page's
  // own buttons keep theirs.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    FError = std::string("no canvas: ") + SDL_GetError();
    return false;
  }
  FDisplayFound = true;
  return true;
}

bool TWebVideo::Open(int32_t width, int32_t height) {
  if (FWindow) return true;
  if (!FindDisplay()) return false;
  // Neither full screen, which a page may only ask for when the player asks, nor
  // vsync: the host's loop runs on the browser's animation frames already.
  FWindow = SDL_CreateWindow("Marovane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
  // SDL's own drawing into a plain 2D canvas, unless the page asks for another renderer
  // (?SDL_RENDER_DRIVER=opengles2): a frame is one copy of 800 x 600 pixels, and WebGL
  // drawn in software, as browsers without a GPU draw it, took twice the CPU and lost
  // frames (README, "Performance").
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  if (FWindow) FRenderer = SDL_CreateRenderer(FWindow, -1, 0);
  if (FRenderer) {
    FTexture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
  }
  if (!FTexture) {
    FError = std::string("no canvas: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_SetTextureScaleMode(FTexture, SDL_ScaleModeNearest);
  return true;
}

void TWebVideo::Close() {
  if (FTexture) SDL_DestroyTexture(FTexture);
  if (FRenderer) SDL_DestroyRenderer(FRenderer);
  if (FWindow) SDL_DestroyWindow(FWindow);
  FTexture = nullptr;
  FRenderer = nullptr;
  FWindow = nullptr;
  FFresh = false;
  SDL_ShowCursor(SDL_ENABLE);
}

void TWebVideo::Present(const TDirectDrawSurface& back) {
  if (!FTexture) return;
  SDL_Surface* s = back.Handle();
  SDL_UpdateTexture(FTexture, nullptr, s->pixels, s->pitch);
  FFresh = true;
}

void TWebVideo::Show() {
  if (!FFresh || !FRenderer) return;
  FFresh = false;
  SDL_RenderCopy(FRenderer, FTexture, nullptr, nullptr);
  SDL_RenderPresent(FRenderer);
}
