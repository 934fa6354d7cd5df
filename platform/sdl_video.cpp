#include "platform/sdl_video.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/sdl_icon.h"
#include "platform/surface.h"

namespace {

// libwayland finds its compositor through WAYLAND_SOCKET, an absolute WAYLAND_DISPLAY or
// the runtime folder; with none of them it cannot connect, and it says so on standard
// error.
bool WaylandReachable() {
  const char* socket = SDL_getenv("WAYLAND_SOCKET");
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  return (socket && *socket) || (display && display[0] == '/') || (runtime && runtime[0] == '/');
}

// SDL's own drivers in SDL's own order, but Wayland when it cannot be reached: asking it
// anyway would put libwayland's complaint before the game's one line about the display.
// A driver the player names is left alone.
void SkipUnreachableWayland() {
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((requested && *requested) || WaylandReachable()) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "wayland") continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  // SDL tries a list of drivers in the order given.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// The player's scaling, until the options give it a home of their own.
constexpr const char* ScaleSetting = "MAROVANE_SCALE";

TScaleChoice ScaleChoiceFromEnvironment() {
  const char* text = SDL_getenv(ScaleSetting);
  if (!text || !*text) return DefaultScaleChoice;
  if (const std::optional<TScaleChoice> choice = ParseScaleChoice(text)) return *choice;
  std::fprintf(stderr, "%s\n", UnknownScaleChoiceMessage(ScaleSetting, text).c_str());
  return DefaultScaleChoice;
}

// The name of whatever draws for an OpenGL renderer. SDL leaves the renderer's context
// current on this thread once it has made the renderer and a texture; anything else
// current, or no OpenGL renderer at all, tells nothing.
std::string GlRendererOf(SDL_Window* window, const SDL_RendererInfo& info) {
  if (std::string_view(info.name).substr(0, 6) != "opengl") return {};
  if (SDL_GL_GetCurrentWindow() != window || !SDL_GL_GetCurrentContext()) return {};
  using TGetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* text = getString ? getString(GL_RENDERER) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

bool TSdlVideo::FindDisplay() {
  if (FDisplayFound) return true;
  SkipUnreachableWayland();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    FError = std::string("no display: ") + SDL_GetError();
    return false;
  }
  // SDL falls back on drivers that show nothing; a player who did not ask for one of
  // them has no display.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    FError = "no display found (is DISPLAY or WAYLAND_DISPLAY set?)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  FDisplayFound = true;
  return true;
}

bool TSdlVideo::Open(int32_t width, int32_t height) {
  if (FWindow) return true;
  if (!FindDisplay()) return false;
  FWindow = SDL_CreateWindow("Marovane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI);
  SetWindowIcon(FWindow, FIconBitmap, FIconKey);
  if (!FWindow) {
    FError = std::string("no display: ") + SDL_GetError();
    return false;
  }
  FRenderer = SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!FRenderer) FRenderer = SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!FRenderer) {
    FError = std::string("no renderer: ") + SDL_GetError();
    SDL_DestroyWindow(FWindow);
    FWindow = nullptr;
    return false;
  }
  FTexture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
  FWidth = width;
  FHeight = height;
  ChoosePlan();
  FFocused = true;
  SDL_RaiseWindow(FWindow);
  return true;
}

void TSdlVideo::Close() {
  if (FScaled) SDL_DestroyTexture(FScaled);
  if (FTexture) SDL_DestroyTexture(FTexture);
  if (FRenderer) SDL_DestroyRenderer(FRenderer);
  if (FWindow) SDL_DestroyWindow(FWindow);
  FScaled = FTexture = nullptr;
  FScaleFactor = 0;
  FRenderer = nullptr;
  FWindow = nullptr;
  FHasFrame = false;
  SDL_ShowCursor(SDL_ENABLE);
}

// Decided once, when the renderer is made: the player's choice, and whether the
// renderer draws in software, where a second pass costs more than the whole game.
void TSdlVideo::ChoosePlan() {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(FRenderer, &info);
  FReport = TRendererReport{info.name ? info.name : "", info.flags, GlRendererOf(FWindow, info)};
  FPlan = ChoosePresentPlan(ScaleChoiceFromEnvironment(), FReport);
  SDL_SetTextureScaleMode(FTexture, FPlan.Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  FBars = TBlackBars{};
}

void TSdlVideo::Present(const TDirectDrawSurface& back) {
  if (!FRenderer) return;
  SDL_Surface* s = back.Handle();
  SDL_UpdateTexture(FTexture, nullptr, s->pixels, s->pitch);
  FHasFrame = true;
  ShowFrame();
}

void TSdlVideo::PresentAgain() {
  if (!FRenderer || !FHasFrame) return;
  FBars.Invalidate();
  ShowFrame();
}

void TSdlVideo::ShowFrame() {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(FRenderer, &outW, &outH);
  const TPicturePlace place = PlacePicture(outW, outH, FWidth, FHeight, FPlan.WholeFactorOnly);
  const SDL_Rect dest{place.X, place.Y, place.Width, place.Height};
  // Crisp pixels: a whole-number nearest-neighbour enlargement first, then a smooth
  // step for whatever fraction is left.
  if (FPlan.TwoPasses) PrepareScaledTexture(place.WholeFactor);
  if (FScaled) {
    SDL_SetRenderTarget(FRenderer, FScaled);
    SDL_RenderCopy(FRenderer, FTexture, nullptr, nullptr);
    SDL_SetRenderTarget(FRenderer, nullptr);
  }
  // The bars beside or above the play area are black.
  if (FPlan.ClearEveryFrame || FBars.ClearBeforePresent(outW, outH, place)) {
    SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, 255);
    SDL_RenderClear(FRenderer);
  }
  SDL_RenderCopy(FRenderer, FScaled ? FScaled : FTexture, nullptr, &dest);
  SDL_RenderPresent(FRenderer);
}

// The enlargement's texture is made again only when the whole-number factor changes, as
// the window changes size. A renderer that cannot make it gets the back surface in one
// nearest-neighbour step.
void TSdlVideo::PrepareScaledTexture(int whole) {
  if (whole == FScaleFactor) return;
  if (FScaled) SDL_DestroyTexture(FScaled);
  FScaled =
      SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, FWidth * whole, FHeight * whole);
  if (FScaled) SDL_SetTextureScaleMode(FScaled, SDL_ScaleModeLinear);
  FScaleFactor = whole;
}

void TSdlVideo::SetIcon(std::span<const uint8_t> bitmap, TColor key) {
  FIconBitmap = bitmap;
  FIconKey = key;
  SetWindowIcon(FWindow, FIconBitmap, FIconKey);
}

void TSdlVideo::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void TSdlVideo::ToggleFullScreen() {
  if (!FWindow) return;
  FBars.Invalidate();
  if (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
    SDL_SetWindowFullscreen(FWindow, 0);
    SDL_SetWindowResizable(FWindow, SDL_TRUE);
    const int factor = WindowFactor();
    SDL_SetWindowSize(FWindow, FWidth * factor, FHeight * factor);
    SDL_SetWindowPosition(FWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(FWindow)),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(FWindow)));
  } else {
    SDL_SetWindowFullscreen(FWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

// The largest whole enlargement of the play area whose window, frame included, fits
// the part of the desktop that panels leave free.
int TSdlVideo::WindowFactor() const {
  const int display = SDL_GetWindowDisplayIndex(FWindow);
  SDL_Rect room;
  if (SDL_GetDisplayUsableBounds(display, &room) != 0) return 1;
  int top = 0, left = 0, bottom = 0, right = 0;
  // Until the window manager has framed the window its frame is unknown; allow for a
  // title bar and thin edges.
  if (SDL_GetWindowBordersSize(FWindow, &top, &left, &bottom, &right) != 0 || top == 0) {
    top = 32;
    left = right = bottom = 4;
  }
  const int across = (room.w - left - right) / FWidth;
  const int down = (room.h - top - bottom) / FHeight;
  return std::max(1, std::min(across, down));
}
