// How the back surface reaches the screen: whether the renderer draws in software, the
// passes that follow from that and the player's choice of scaling (files/player_settings.h),
// where the picture stands in the window, and when the black bars around it need painting
// again. This header names no SDL: it is arithmetic on what SDL reported, so the tests
// use it as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/player_settings.h"

// What SDL says of the renderer it made.
struct TRendererReport {
  std::string Name;        // SDL_RendererInfo.name: "opengl", "opengles2", "software", ...
  uint32_t Flags = 0;      // SDL_RendererInfo.flags
  std::string GlRenderer;  // glGetString(GL_RENDERER) for an OpenGL renderer, else empty
};

// SDL_RENDERER_SOFTWARE, which this header cannot name (checked against SDL's own).
constexpr uint32_t RendererSoftwareFlag = 0x1;

// Whether every pixel is drawn by the processor: SDL's own software renderer, or OpenGL
// on a software rasteriser (Mesa's llvmpipe, softpipe and swrast, and their kin on other
// systems), as on a machine or a virtual screen without a graphics card.
bool RendersInSoftware(const TRendererReport& report);

struct TPresentPlan {
  // A whole-number nearest-neighbour enlargement into a texture of its own, then a
  // smoothed step into the window: crisp pixels, at the price of a second pass.
  bool TwoPasses = false;
  // The one pass into the window is smoothed rather than nearest-neighbour.
  bool Linear = false;
  // The picture is enlarged by whole numbers only, the rest left black.
  bool WholeFactorOnly = false;
  // The bars are painted before every present. A software renderer keeps its back
  // buffer from one present to the next, so there the bars are painted only after a
  // change; a graphics card's buffers hold nothing certain after a present, and a clear
  // costs it nothing.
  bool ClearEveryFrame = true;
};

TPresentPlan ChoosePresentPlan(TScaleChoice choice, const TRendererReport& report);

// Where the picture stands in the window, and the whole-number factor a first pass
// enlarges it by.
struct TPicturePlace {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  int32_t WholeFactor = 1;
  bool operator==(const TPicturePlace&) const = default;
};

// The picture of `width` x `height` in an output of `outWidth` x `outHeight`, centred,
// its shape kept: as large as fits, or with `wholeFactorOnly` the largest whole-number
// enlargement that fits (an output smaller than the picture still gets it all, shrunk).
TPicturePlace PlacePicture(int32_t outWidth, int32_t outHeight, int32_t width, int32_t height, bool wholeFactorOnly);

// The black bars beside the picture, painted only when they may have changed: after the
// picture moved or the window changed, and then for a few presents more, one for each
// buffer the window may be swapping through.
class TBlackBars {
 public:
  static constexpr int BuffersToClear = 3;

  // Something outside the picture was lost or changed: a resize, an expose, a switch
  // between full screen and a window.
  void Invalidate() { FClearsLeft = BuffersToClear; }
  // Whether the bars are to be painted before the present about to happen.
  bool ClearBeforePresent(int32_t outWidth, int32_t outHeight, const TPicturePlace& place);

 private:
  int FClearsLeft = BuffersToClear;
  int32_t FOutWidth = -1, FOutHeight = -1;
  TPicturePlace FPlace;
};
