// The browser's canvas. It keeps the play area's own size; the page scales it to the
// window with CSS, crisp and letterboxed, so nothing here follows the window's size.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "components/surface.h"

class TWebVideo {
 public:
  bool FindDisplay();
  bool Open(int32_t width, int32_t height);
  void Close();
  // The game's flip: the picture is taken now, and shown at the end of the animation
  // frame, once however many frames ran in it.
  void Present(const TDirectDrawSurface& back);
  // The last picture the game flipped, if it has not been shown yet.
  void Show();

  bool Open() const { return FWindow != nullptr; }
  const std::string& Error() const { return FError; }

 private:
  bool FDisplayFound = false;
  SDL_Window* FWindow = nullptr;
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;  // the back surface as it is, 16 bits per pixel
  bool FFresh = false;              // holds a picture not shown yet
  std::string FError;
};
