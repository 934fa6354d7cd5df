// A sprite that shows one pattern of a picture, centred in its rectangle, with a frame
// animation over the picture's patterns, optional wrapping around the surface, and a
// pixel-exact overlap test that ignores transparent pixels.
#pragma once

#include <cstdint>

#include "components/dximagelist.h"
#include "engine/sprite.h"

// Remainder with the sign of `a`, lifted by `b` when negative.
int32_t WrapInt(int32_t a, int32_t b);
double WrapFloat(double v, int32_t n);
void ClipTo(TRect& r, const TRect& s);

// Do two patterns share an opaque pixel when the first sits at (x1, y1) and the second
// at (x2, y2)? Pixels are read in each surface's own format and compared with its key.
bool PixelsOverlap(TDirectDrawSurface* S1, TDirectDrawSurface* S2, const TRect& P1, const TRect& P2, int32_t x1,
                   int32_t y1, int32_t x2, int32_t y2, bool check);

class TImageSprite : public TSprite {
 public:
  explicit TImageSprite(TSprite* AParent);

  void Paint() override;
  void Advance(int32_t LagCount) override;
  TRect BoundsRect() override;
  bool Overlaps(TSprite* Other) override;

  int32_t FrameIndex() const;
  TRect PaintRect();

  int32_t FrameCount = 0;
  bool FrameLooped = false;
  double FramePos = 0;
  double FrameSpeed = 0;
  int32_t FrameStart = 0;
  TPictureCollectionItem* Image = nullptr;
  bool PixelExact = false;
  bool Tiled = false;
  bool Transparent = true;
};
