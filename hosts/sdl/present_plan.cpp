#include "hosts/sdl/present_plan.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

static_assert(RendererSoftwareFlag == SDL_RENDERER_SOFTWARE);

namespace {

// What software rasterisers call themselves in GL_RENDERER, lower case: Mesa's three
// (llvmpipe also under zink and as "Gallium 0.4 on llvmpipe"), Windows' own OpenGL 1.1
// and its Direct3D stand-in under Mesa's d3d12, Apple's, and Google's SwiftShader.
constexpr std::array<std::string_view, 8> SoftwareRasterisers{
    "llvmpipe",
    "softpipe",
    "swrast",
    "software rasterizer",
    "gdi generic",
    "basic render driver",
    "apple software renderer",
    "swiftshader",
};

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}

}  // namespace

// Exactly "crisp", "smooth" or "pixel"; anything else is no choice.
std::optional<TScaleChoice> ParseScaleChoice(std::string_view text);
bool RendersInSoftware(const TRendererReport& report) {
  if (report.Flags & RendererSoftwareFlag) return true;
  const std::string renderer = LowerCase(report.GlRenderer);
  return std::any_of(SoftwareRasterisers.begin(), SoftwareRasterisers.end(),
                     [&](std::string_view name) { return renderer.find(name) != std::string::npos; });
}

TPresentPlan ChoosePresentPlan(TScaleChoice choice, const TRendererReport& report) {
  const bool software = RendersInSoftware(report);
  TPresentPlan plan;
  plan.ClearEveryFrame = !software;
  switch (choice) {
    // The second pass is what a software rasteriser spends most of its time on: there
    // crisp is one nearest-neighbour step.
    case TScaleChoice::Crisp: plan.TwoPasses = !software; break;
    case TScaleChoice::Smooth: plan.Linear = true; break;
    case TScaleChoice::Pixel: plan.WholeFactorOnly = true; break;
  }
  return plan;
}

TPicturePlace PlacePicture(int32_t outWidth, int32_t outHeight, int32_t width, int32_t height, bool wholeFactorOnly) {
  const double fit = std::min(double(outWidth) / width, double(outHeight) / height);
  TPicturePlace place;
  place.WholeFactor = std::max(1, int32_t(fit));
  const double scale = wholeFactorOnly && fit >= 1 ? double(place.WholeFactor) : fit;
  place.Width = std::max(1, int32_t(width * scale));
  place.Height = std::max(1, int32_t(height * scale));
  place.X = (outWidth - place.Width) / 2;
  place.Y = (outHeight - place.Height) / 2;
  return place;
}

bool TBlackBars::ClearBeforePresent(int32_t outWidth, int32_t outHeight, const TPicturePlace& place) {
  if (outWidth != FOutWidth || outHeight != FOutHeight || !(place == FPlace)) {
    FOutWidth = outWidth;
    FOutHeight = outHeight;
    FPlace = place;
    Invalidate();
  }
  if (FClearsLeft == 0) return false;
  --FClearsLeft;
  return true;
}
