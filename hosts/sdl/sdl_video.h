// The window and what it shows: the back surface presented letterboxed and crisp, full
// screen or in a window of a whole-number size, what the host draws over it (overlay.h),
// and the mouse pointer over it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "components/host_page.h"
#include "components/types.h"
#include "hosts/overlay.h"
#include "hosts/sdl/present_plan.h"

class TDirectDrawSurface;

class TSdlVideo {
 public:
  // Wakes SDL's video driver without opening a window; false when it finds no display
  // (Error() says why).
  bool FindDisplay();
  // The player's choices for the window opened next: full screen or a window of the
  // largest whole-number size that fits, and how the picture is enlarged.
  void SetStartFullScreen(bool fullScreen) { FStartFullScreen = fullScreen; }
  void SetScaleChoice(TScaleChoice choice) { FScaleChoice = choice; }
  // The window for a back surface of the given size.
  bool Open(int32_t width, int32_t height);
  void Close();
  // Shows the back surface, with the overlay over it, waiting for the vertical blank.
  void Present(const TDirectDrawSurface& back);
  // Shows the last frame again, black bars and all: the window was uncovered or changed
  // size, and no new frame may come soon (the game paused, or in the background).
  void PresentAgain();
  // Shows the last frame again with the overlay as it is now: the overlay changed while
  // no frame comes.
  void Refresh();
  // What is drawn over every frame shown from now on.
  void SetOverlay(const TOverlay& overlay) { FOverlay = overlay; }
  // The page drawn over the picture while the overlay says it is up; none: none.
  void SetPage(std::shared_ptr<const THostPage> page);
  // Whether a present waits for the vertical blank (it does unless told otherwise).
  void SetVSync(bool on);
  // How long the screen shows each picture, in milliseconds (60 a second when the
  // display does not say).
  uint32_t RefreshMs() const;
  void SetCursorVisible(bool visible);
  // The icon of the window, now and whenever it opens.
  void SetIcon(std::span<const uint8_t> bitmap, TColor key);
  // Alt+Enter and F11: from full screen to a window and back.
  void ToggleFullScreen();
  bool FullScreen() const;

  // Whether the window is up and has the keyboard.
  bool InFront() const { return FWindow && FFocused; }
  void SetFocused(bool focused) { FFocused = focused; }
  SDL_Window* Window() const { return FWindow; }
  const std::string& Error() const { return FError; }
  // What the open renderer was found to be, and how frames are presented on it.
  const TRendererReport& Renderer() const { return FReport; }
  const TPresentPlan& Plan() const { return FPlan; }

 private:
  void ChoosePlan();
  void ShowFrame();
  void PrepareScaledTexture(int whole);
  int WindowFactor() const;
  void BecomeAWindow();
  void DrawOverlay(const TPicturePlace& place);
  void DrawVolumeBar(const TPicturePlace& place);
  void DrawStatusLine(const TPicturePlace& place);
  void DrawPage(const TPicturePlace& place);
  void DrawTextOnAPanel(const TPicturePlace& place, const std::string& line, int32_t points, int32_t padding,
                        std::optional<int32_t> top);
  void DrawSign(const TPicturePlace& place);
  void DrawHint(const TPicturePlace& place);
  void DrawPicker(const TPicturePlace& place);
  void DrawHold(const TPicturePlace& place);
  // A dark panel, three quarters opaque, at a rectangle of the game's pixels.
  void DrawPanel(const TPicturePlace& place, const TRect& rect);
  // Text at `points` of the game's pixels, its top at `y`, its left edge, middle or
  // right edge at `x` (all in the game's pixels), in `colour`.
  void DrawText(const TPicturePlace& place, const std::string& text, int32_t points, int32_t x, int32_t y,
                THostPage::TAlign align, TColor colour, bool bold = false);
  // The text in white at `points`, as a texture kept while the window is open; none when
  // the font cannot draw it.
  SDL_Texture* TextTexture(const std::string& text, int32_t points, bool bold = false);
  void DropPageTextures();

  bool FDisplayFound = false;
  SDL_Window* FWindow = nullptr;
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;  // the back surface as it is, 16 bits per pixel
  SDL_Texture* FScaled = nullptr;   // the back surface enlarged by FScaleFactor
  int FScaleFactor = 0;
  bool FHasFrame = false;  // FTexture holds a frame
  TRendererReport FReport;
  TPresentPlan FPlan;
  TBlackBars FBars;
  int32_t FWidth = 800, FHeight = 600;
  bool FFocused = false;
  std::string FError;
  std::span<const uint8_t> FIconBitmap;
  TColor FIconKey = clBlack;
  bool FStartFullScreen = true;
  TScaleChoice FScaleChoice = DefaultScaleChoice;
  TOverlay FOverlay;
  std::map<std::tuple<std::string, int32_t, bool>, SDL_Texture*> FTexts;
  std::shared_ptr<const THostPage> FPage;
  std::vector<SDL_Texture*> FPageTextures;  // the page's pictures, made when first drawn
};
