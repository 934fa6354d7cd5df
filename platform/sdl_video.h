// The window and what it shows: the back surface presented letterboxed and crisp, full
// screen or in a window of a whole-number size, and the mouse pointer over it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/types.h"
#include "platform/present_plan.h"

class TDirectDrawSurface;

class TSdlVideo {
 public:
  // Wakes SDL's video driver without opening a window; false when it finds no display
  // (Error() says why).
  bool FindDisplay();
  // The full-screen window for a back surface of the given size.
  bool Open(int32_t width, int32_t height);
  void Close();
  // Shows the back surface, waiting for the vertical blank.
  void Present(const TDirectDrawSurface& back);
  // Shows the last frame again, black bars and all: the window was uncovered or changed
  // size, and no new frame may come soon (the game paused, or in the background).
  void PresentAgain();
  void SetCursorVisible(bool visible);
  // The icon of the window, now and whenever it opens.
  void SetIcon(std::span<const uint8_t> bitmap, TColor key);
  // Alt+Enter: from full screen to a window and back.
  void ToggleFullScreen();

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
};
