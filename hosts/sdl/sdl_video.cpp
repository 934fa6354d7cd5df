#include "hosts/sdl/sdl_video.h"

#include <SDL_opengl.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "components/builtin_font.h"
#include "components/surface.h"
#include "files/player_settings.h"
#include "files/shown_text.h"
#include "hosts/sdl/sdl_icon.h"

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

// Why no display was found: the display the environment names, which could not be
// opened, or that it names none.
std::string NoDisplayFound() {
  std::string named;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = SDL_getenv(variable);
    if (!value || !*value) continue;
    named += std::string(named.empty() ? "" : ", nor ") + variable + "=" + QuotedWord(value);
  }
  if (named.empty()) return "no display found (is DISPLAY or WAYLAND_DISPLAY set?)";
  return "no display could be opened at " + named;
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

// The overlay, measured in the game's own pixels and enlarged with the picture, so that
// it keeps its size against the play area on any screen.
constexpr double OverlayUnit = 1.0 / 600;  // of the picture's height
struct TVolumeBarLook {
  int32_t Width = 360, Height = 44;  // the panel
  int32_t Bottom = 40;               // from the picture's bottom edge to the panel's
  int32_t Padding = 10;
  int32_t LabelWidth = 96;
  int32_t Segments = 20;  // one for each step of the volume keys
  int32_t Gap = 3;
  int32_t LabelPoints = 13;
};
constexpr TVolumeBarLook VolumeBarLook;
struct TStatusLook {
  int32_t Margin = 12;  // from the picture's top and right edges
  int32_t Padding = 6;
  int32_t Points = 15;
};
constexpr TStatusLook StatusLook;
// What is drawn over the title, the name entry and the middle of the picture, in the
// game's pixels.
struct TSignLook {
  int32_t Points = 24;
  int32_t Padding = 18;
};
constexpr TSignLook SignLook;
struct THintLook {
  int32_t Top = 96;
  int32_t Points = 15;
  int32_t Padding = 10;
};
constexpr THintLook HintLook;
struct TPickerLook {
  int32_t Top = 432;  // under the game's prompt and the name
  int32_t Width = 520, Height = 100;
  int32_t LineTop = 79;  // what the buttons do, from the top
  int32_t Box = 46;      // the letter's box
  int32_t LetterPoints = 26;
  int32_t ArrowPoints = 10;
  int32_t LinePoints = 11;
};
constexpr TPickerLook PickerLook;
struct THoldLook {
  int32_t Width = 360, Height = 56;
  int32_t Top = 150;  // in the water above the title, clear of its table
  int32_t Padding = 10;
  int32_t Points = 13;
  int32_t BarHeight = 10;
};
constexpr THoldLook HoldLook;
constexpr TColor PickerYellow = RGB(255, 230, 90);
// UTF-8 arrows over and under the picker's letter.
constexpr const char* ArrowUp = "\xE2\x96\xB2";
constexpr const char* ArrowDown = "\xE2\x96\xBC";
// The panels are black, three quarters opaque, so that the text reads over any picture.
constexpr int32_t PanelAlpha = 190;
constexpr int32_t EmptySegmentGrey = 70;
constexpr int32_t MutedSegmentGrey = 120;
// When the display does not say how often it shows a picture.
constexpr uint32_t UsualRefreshMs = 17;
// Enough for the help page and the rest of the overlay together.
constexpr size_t MostTextsKept = 256;

int32_t Scaled(int32_t units, const TPicturePlace& place) {
  return std::max(1, int32_t(units * place.Height * OverlayUnit + 0.5));
}

Uint8 Faded(int32_t alpha, int32_t overall) { return Uint8(alpha * overall / OpaqueAlpha); }

// A place in the game's pixels, on the screen.
int32_t AcrossOf(int32_t x, const TPicturePlace& place, int32_t width) {
  return place.X + int32_t((int64_t(x) * place.Width + width / 2) / width);
}
int32_t DownOf(int32_t y, const TPicturePlace& place, int32_t height) {
  return place.Y + int32_t((int64_t(y) * place.Height + height / 2) / height);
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
    FError = NoDisplayFound();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  FDisplayFound = true;
  return true;
}

bool TSdlVideo::Open(int32_t width, int32_t height) {
  if (FWindow) return true;
  if (!FindDisplay()) return false;
  // A window is sized before it is first shown, so that it never flashes at the wrong size.
  const Uint32 shape = FStartFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_HIDDEN;
  FWindow = SDL_CreateWindow("Marovane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             shape | SDL_WINDOW_ALLOW_HIGHDPI);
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
  if (!FStartFullScreen) {
    BecomeAWindow();
    SDL_ShowWindow(FWindow);
  }
  FFocused = true;
  SDL_RaiseWindow(FWindow);
  return true;
}

void TSdlVideo::Close() {
  for (auto& [text, texture] : FTexts) SDL_DestroyTexture(texture);
  FTexts.clear();
  DropPageTextures();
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
  FPlan = ChoosePresentPlan(FScaleChoice, FReport);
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

// The overlay lies inside the picture, which every present paints whole, so the bars
// need no painting for it.
void TSdlVideo::Refresh() {
  if (!FRenderer || !FHasFrame) return;
  ShowFrame();
}

void TSdlVideo::SetVSync(bool on) {
  if (FRenderer) SDL_RenderSetVSync(FRenderer, on ? 1 : 0);
}

uint32_t TSdlVideo::RefreshMs() const {
  SDL_DisplayMode mode{};
  const int display = FWindow ? SDL_GetWindowDisplayIndex(FWindow) : 0;
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return UsualRefreshMs;
  return uint32_t(std::max(1, 1000 / mode.refresh_rate));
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
  DrawOverlay(place);
  SDL_RenderPresent(FRenderer);
}

// Drawn by the renderer over the picture once it is in place, in either way of putting
// it there: the back surface never holds it.
void TSdlVideo::DrawOverlay(const TPicturePlace& place) {
  if (FOverlay.Empty()) return;
  SDL_SetRenderDrawBlendMode(FRenderer, SDL_BLENDMODE_BLEND);
  if (!FOverlay.Hint.empty()) DrawHint(place);
  if (FOverlay.PickerLetter != 0) DrawPicker(place);
  if (FOverlay.HoldShare > 0) DrawHold(place);
  if (FOverlay.Page) DrawPage(place);
  if (FOverlay.VolumeBarAlpha > 0) DrawVolumeBar(place);
  if (!FOverlay.Status.empty()) DrawStatusLine(place);
  if (!FOverlay.Sign.empty()) DrawSign(place);
  SDL_SetRenderDrawBlendMode(FRenderer, SDL_BLENDMODE_NONE);
}

void TSdlVideo::SetPage(std::shared_ptr<const THostPage> page) {
  if (page == FPage) return;
  DropPageTextures();
  FPage = std::move(page);
}

void TSdlVideo::DropPageTextures() {
  for (SDL_Texture* texture : FPageTextures) {
    if (texture) SDL_DestroyTexture(texture);
  }
  FPageTextures.clear();
}

void TSdlVideo::DrawPanel(const TPicturePlace& place, const TRect& rect) {
  const int32_t left = AcrossOf(rect.Left, place, FWidth), top = DownOf(rect.Top, place, FHeight);
  const SDL_Rect panel{left, top, AcrossOf(rect.Right, place, FWidth) - left,
                       DownOf(rect.Bottom, place, FHeight) - top};
  SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, Uint8(PanelAlpha));
  SDL_RenderFillRect(FRenderer, &panel);
}

void TSdlVideo::DrawText(const TPicturePlace& place, const std::string& text, int32_t points, int32_t x, int32_t y,
                         THostPage::TAlign align, TColor colour, bool bold) {
  if (text.empty()) return;
  SDL_Texture* texture = TextTexture(text, Scaled(points, place), bold);
  if (!texture) return;
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  int32_t left = AcrossOf(x, place, FWidth);
  if (align == THostPage::AlignCentre) left -= w / 2;
  if (align == THostPage::AlignRight) left -= w;
  const SDL_Rect to{left, DownOf(y, place, FHeight), w, h};
  SDL_SetTextureColorMod(texture, GetRValue(colour), GetGValue(colour), GetBValue(colour));
  SDL_SetTextureAlphaMod(texture, Uint8(OpaqueAlpha));
  SDL_RenderCopy(FRenderer, texture, nullptr, &to);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
}

// The page, made by the game in its own pixels, at the picture's size on the screen.
void TSdlVideo::DrawPage(const TPicturePlace& place) {
  if (!FPage) return;
  const auto screenRect = [&](const TRect& rect) {
    const int32_t left = AcrossOf(rect.Left, place, FWidth), top = DownOf(rect.Top, place, FHeight);
    return SDL_Rect{left, top, AcrossOf(rect.Right, place, FWidth) - left, DownOf(rect.Bottom, place, FHeight) - top};
  };
  for (const THostPage::TBox& box : FPage->Boxes) {
    const SDL_Rect rect = screenRect(box.Place);
    SDL_SetRenderDrawColor(FRenderer, GetRValue(box.Colour), GetGValue(box.Colour), GetBValue(box.Colour),
                           Uint8(std::clamp(box.Alpha, 0, OpaqueAlpha)));
    SDL_RenderFillRect(FRenderer, &rect);
  }
  if (FPageTextures.size() != FPage->Pictures.size()) {
    DropPageTextures();
    for (const THostPage::TPicture& picture : FPage->Pictures) {
      SDL_Texture* texture = nullptr;
      if (picture.Width > 0 && picture.Height > 0 &&
          picture.Pixels.size() == size_t(picture.Width) * size_t(picture.Height)) {
        texture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.Width,
                                    picture.Height);
      }
      if (texture) {
        SDL_UpdateTexture(texture, nullptr, picture.Pixels.data(), picture.Width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
      }
      FPageTextures.push_back(texture);
    }
  }
  for (size_t i = 0; i < FPage->Pictures.size(); ++i) {
    if (!FPageTextures[i]) continue;
    const SDL_Rect rect = screenRect(FPage->Pictures[i].Place);
    SDL_RenderCopy(FRenderer, FPageTextures[i], nullptr, &rect);
  }
  for (const THostPage::TText& text : FPage->Texts)
    DrawText(place, text.Text, text.Points, text.X, text.Y, text.Align, text.Colour, text.Bold);
}

// A line of text on a dark panel, `padding` around it; `top` is the panel's, or centred
// on the picture when there is none.
void TSdlVideo::DrawTextOnAPanel(const TPicturePlace& place, const std::string& line, int32_t points, int32_t padding,
                                 std::optional<int32_t> top) {
  SDL_Texture* text = TextTexture(line, Scaled(points, place));
  if (!text) return;
  int w = 0, h = 0;
  SDL_QueryTexture(text, nullptr, nullptr, &w, &h);
  const int32_t pad = Scaled(padding, place);
  const int32_t y = top ? *top : place.Y + (place.Height - h) / 2 - pad;
  const SDL_Rect panel{place.X + (place.Width - w) / 2 - pad, y, w + 2 * pad, h + 2 * pad};
  SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, Uint8(PanelAlpha));
  SDL_RenderFillRect(FRenderer, &panel);
  const SDL_Rect to{panel.x + pad, panel.y + pad, w, h};
  SDL_SetTextureAlphaMod(text, Uint8(OpaqueAlpha));
  SDL_RenderCopy(FRenderer, text, nullptr, &to);
}

// In the middle of the picture, over whatever the game left there.
void TSdlVideo::DrawSign(const TPicturePlace& place) {
  DrawTextOnAPanel(place, FOverlay.Sign, SignLook.Points, SignLook.Padding, std::nullopt);
}

// Over the empty water above the title.
void TSdlVideo::DrawHint(const TPicturePlace& place) {
  DrawTextOnAPanel(place, FOverlay.Hint, HintLook.Points, HintLook.Padding, DownOf(HintLook.Top, place, FHeight));
}

// Under the game's own prompt and the name typed so far: the letter the pad would type
// in a box, the arrows that change it, and what the buttons do.
void TSdlVideo::DrawPicker(const TPicturePlace& place) {
  const TPickerLook& look = PickerLook;
  const int32_t middle = FWidth / 2;
  DrawPanel(place, Bounds(middle - look.Width / 2, look.Top, look.Width, look.Height));
  const int32_t boxTop = look.Top + 16;
  const TRect box = Bounds(middle - look.Box / 2, boxTop, look.Box, look.Box);
  const int32_t left = AcrossOf(box.Left, place, FWidth), top = DownOf(box.Top, place, FHeight);
  const SDL_Rect frame{left, top, AcrossOf(box.Right, place, FWidth) - left, DownOf(box.Bottom, place, FHeight) - top};
  SDL_SetRenderDrawColor(FRenderer, GetRValue(PickerYellow), GetGValue(PickerYellow), GetBValue(PickerYellow), 255);
  SDL_RenderDrawRect(FRenderer, &frame);
  const std::string letter = FOverlay.PickerLetter == ' ' ? "\xE2\x90\xA3" : std::string(1, FOverlay.PickerLetter);
  DrawText(place, letter, look.LetterPoints, middle, boxTop + 4, THostPage::AlignCentre, PickerYellow, true);
  DrawText(place, ArrowUp, look.ArrowPoints, middle, look.Top + 1, THostPage::AlignCentre, clWhite);
  DrawText(place, ArrowDown, look.ArrowPoints, middle, boxTop + look.Box + 1, THostPage::AlignCentre, clWhite);
  DrawText(place, FOverlay.PickerLine, look.LinePoints, middle, look.Top + look.LineTop, THostPage::AlignCentre,
           clWhite);
}

// What holding the leave button will do, and how long is left.
void TSdlVideo::DrawHold(const TPicturePlace& place) {
  const THoldLook& look = HoldLook;
  const TRect panel = Bounds(FWidth / 2 - look.Width / 2, look.Top, look.Width, look.Height);
  DrawPanel(place, panel);
  DrawText(place, FOverlay.HoldLabel, look.Points, FWidth / 2, panel.Top + look.Padding - 2, THostPage::AlignCentre,
           clWhite);
  const int32_t barLeft = panel.Left + look.Padding, barWidth = look.Width - 2 * look.Padding;
  const int32_t barTop = panel.Bottom - look.Padding - look.BarHeight;
  const int32_t left = AcrossOf(barLeft, place, FWidth), top = DownOf(barTop, place, FHeight);
  const int32_t right = AcrossOf(barLeft + barWidth, place, FWidth);
  const int32_t bottom = DownOf(barTop + look.BarHeight, place, FHeight);
  const SDL_Rect whole{left, top, right - left, bottom - top};
  SDL_SetRenderDrawColor(FRenderer, Uint8(EmptySegmentGrey), Uint8(EmptySegmentGrey), Uint8(EmptySegmentGrey), 255);
  SDL_RenderFillRect(FRenderer, &whole);
  const SDL_Rect done{left, top, whole.w * FOverlay.HoldShare / 1000, whole.h};
  SDL_SetRenderDrawColor(FRenderer, 255, 255, 255, 255);
  SDL_RenderFillRect(FRenderer, &done);
}

// A panel at the bottom of the picture: "Volume 75" (or "Muted") and one segment for
// each step of the volume keys, lit up to the volume.
void TSdlVideo::DrawVolumeBar(const TPicturePlace& place) {
  const TVolumeBarLook& look = VolumeBarLook;
  const int32_t alpha = FOverlay.VolumeBarAlpha;
  const SDL_Rect panel{place.X + (place.Width - Scaled(look.Width, place)) / 2,
                       place.Y + place.Height - Scaled(look.Bottom + look.Height, place), Scaled(look.Width, place),
                       Scaled(look.Height, place)};
  SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, Faded(PanelAlpha, alpha));
  SDL_RenderFillRect(FRenderer, &panel);

  const int32_t padding = Scaled(look.Padding, place);
  const std::string label = FOverlay.Muted ? "Muted" : "Volume " + std::to_string(FOverlay.Volume);
  if (SDL_Texture* text = TextTexture(label, Scaled(look.LabelPoints, place))) {
    int w = 0, h = 0;
    SDL_QueryTexture(text, nullptr, nullptr, &w, &h);
    const SDL_Rect to{panel.x + padding, panel.y + (panel.h - h) / 2, w, h};
    SDL_SetTextureAlphaMod(text, Uint8(alpha));
    SDL_RenderCopy(FRenderer, text, nullptr, &to);
  }

  const int32_t left = panel.x + padding + Scaled(look.LabelWidth, place);
  const int32_t width = panel.x + panel.w - padding - left;
  const int32_t gap = Scaled(look.Gap, place);
  const int32_t lit = (FOverlay.Volume * look.Segments + MostVolume - 1) / MostVolume;
  for (int32_t i = 0; i < look.Segments; ++i) {
    const int32_t x0 = left + width * i / look.Segments, x1 = left + width * (i + 1) / look.Segments - gap;
    const SDL_Rect segment{x0, panel.y + padding, std::max(1, x1 - x0), panel.h - 2 * padding};
    const int32_t grey = i >= lit ? EmptySegmentGrey : FOverlay.Muted ? MutedSegmentGrey : 255;
    SDL_SetRenderDrawColor(FRenderer, Uint8(grey), Uint8(grey), Uint8(grey), Uint8(alpha));
    SDL_RenderFillRect(FRenderer, &segment);
  }
}

// White on a dark panel in the picture's top right corner, clear of the heads-up text.
void TSdlVideo::DrawStatusLine(const TPicturePlace& place) {
  SDL_Texture* text = TextTexture(FOverlay.Status, Scaled(StatusLook.Points, place));
  if (!text) return;
  int w = 0, h = 0;
  SDL_QueryTexture(text, nullptr, nullptr, &w, &h);
  const int32_t padding = Scaled(StatusLook.Padding, place), margin = Scaled(StatusLook.Margin, place);
  const SDL_Rect panel{place.X + place.Width - margin - w - 2 * padding, place.Y + margin, w + 2 * padding,
                       h + 2 * padding};
  SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, Uint8(PanelAlpha));
  SDL_RenderFillRect(FRenderer, &panel);
  const SDL_Rect to{panel.x + padding, panel.y + padding, w, h};
  SDL_SetTextureAlphaMod(text, Uint8(OpaqueAlpha));
  SDL_RenderCopy(FRenderer, text, nullptr, &to);
}

SDL_Texture* TSdlVideo::TextTexture(const std::string& text, int32_t points, bool bold) {
  const auto key = std::make_tuple(text, points, bold);
  if (const auto it = FTexts.find(key); it != FTexts.end()) return it->second;
  SDL_Texture* texture = nullptr;
  try {
    TTF_Font* font = BuiltInFont(points);
    // The face is shared with the game's canvas: it goes back to plain at once.
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    if (drawn) {
      texture = SDL_CreateTextureFromSurface(FRenderer, drawn);
      SDL_FreeSurface(drawn);
    }
  } catch (const std::exception&) {
    // Without the font the panels still show; the game never depends on them.
  }
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // A volume slid along makes a few dozen labels at most; a window resized often, more.
  if (FTexts.size() > MostTextsKept) {
    for (auto& [kept, old] : FTexts) SDL_DestroyTexture(old);
    FTexts.clear();
  }
  if (texture) FTexts[key] = texture;
  return texture;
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
  if (FullScreen()) {
    BecomeAWindow();
  } else {
    SDL_SetWindowFullscreen(FWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

bool TSdlVideo::FullScreen() const {
  return FWindow ? (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 : FStartFullScreen;
}

void TSdlVideo::BecomeAWindow() {
  SDL_SetWindowFullscreen(FWindow, 0);
  SDL_SetWindowResizable(FWindow, SDL_TRUE);
  const int factor = WindowFactor();
  SDL_SetWindowSize(FWindow, FWidth * factor, FHeight * factor);
  SDL_SetWindowPosition(FWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(FWindow)),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(FWindow)));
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
