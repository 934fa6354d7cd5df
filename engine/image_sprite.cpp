/*
 * Supplies the image sprite's frame animation, its placement on the target surface and its
 * pixel-exact collision test, with small wrapping and clipping helpers for them. Advance moves
 * FramePos, FrameIndex turns it into an image frame, and BoundsRect and PaintRect place it,
 * optionally wrapped around the engine's target rectangle. Overlaps feeds the two frames' pattern
 * surfaces and rectangles plus both paint positions to PixelsOverlap, which first tests rectangles
 * and then compares color keys pixel by pixel.
 */
#include "engine/image_sprite.h"

#include <algorithm>
#include <cmath>

#include "components/surface.h"

// Remainder that is never negative: WrapInt(-3, 10) gives 7, not -3.
int32_t WrapInt(int32_t a, int32_t b) {
  // A tiled sprite of no width on an unbound engine wraps by 0; answer the position
  // unwrapped rather than divide by zero.
  if (b == 0) return a;
  int32_t r = a % b;
  if (r < 0) r += b;
  return r;
}

double WrapFloat(double v, int32_t n) {
  if (n == 0) return v;
  // The cast truncates toward zero, so negative values land below 0 and are lifted by the next
  // line: v = -0.5, n = 4 gives 3.5.
  double r = v - double(int64_t(v / n)) * n;
  if (r < 0) r += n;
  return r;
}

// Shrinks r to its intersection with s; disjoint rectangles come out with a negative width or
// height.
void ClipTo(TRect& r, const TRect& s) {
  r.Left = std::max(r.Left, s.Left);
  r.Right = std::min(r.Right, s.Right);
  r.Top = std::max(r.Top, s.Top);
  r.Bottom = std::min(r.Bottom, s.Bottom);
}

namespace {

// One reader per pixel width; the key is compared in the surface's own format.
template <int Bits>
uint32_t ReadPixel(const uint8_t* row, int32_t column) {
  if constexpr (Bits == 8) {
    return row[column];
  } else if constexpr (Bits == 16) {
    const uint8_t* p = row + column * 2;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
  } else if constexpr (Bits == 24) {
    const uint8_t* p = row + column * 3;
    // The first byte lands in the highest position, unlike the 16- and 32-bit readers.
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
  } else {
    const uint8_t* p = row + column * 4;
    // The fourth byte is masked off, so the key comparison ignores it.
    return (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) & 0x00FFFFFF;
  }
}

template <int Bits>
bool AnyOpaqueInBoth(const TSurfaceLock& a, const TSurfaceLock& b, int32_t w, int32_t h) {
  for (int32_t r = 0; r < h; ++r) {
    const uint8_t* rowA = a.Bits + r * a.Pitch;
    const uint8_t* rowB = b.Bits + r * b.Pitch;
    for (int32_t c = 0; c < w; ++c) {
      if (ReadPixel<Bits>(rowA, c) != a.ColorKey && ReadPixel<Bits>(rowB, c) != b.ColorKey) return true;
    }
  }
  return false;
}

}  // namespace

bool PixelsOverlap(TDirectDrawSurface* S1, TDirectDrawSurface* S2, const TRect& P1, const TRect& P2, int32_t x1,
                   int32_t y1, int32_t x2, int32_t y2, bool check) {
  TRect a = P1;
  // Places the second pattern at the second sprite's offset from the first.
  TRect b = Bounds(x2 - x1, y2 - y1, P2.Width(), P2.Height());
  const bool answer = RectsOverlap(a, b);
  // Without surfaces, with check off or with no rectangle overlap, the rectangle test is the
  // answer.
  if (!S1 || !S2 || !check || !answer) return answer;

  // Each window starts where the other sprite begins inside it. With x1 = 0, x2 = 10 and both 30
  // wide, a starts at 10 and b at 0; after clipping, w is 20.
  a = Bounds(std::max(x2 - x1, 0), std::max(y2 - y1, 0), P1.Width(), P1.Height());
  b = Bounds(std::max(x1 - x2, 0), std::max(y1 - y2, 0), P2.Width(), P2.Height());
  ClipTo(a, P1);
  ClipTo(b, P2);
  const int32_t w = std::min(a.Width(), b.Width());
  const int32_t h = std::min(a.Height(), b.Height());
  ClipTo(a, Bounds(a.Left, a.Top, w, h));
  ClipTo(b, Bounds(b.Left, b.Top, w, h));

  TSurfaceLock lock1, lock2;
  // A failed lock counts as no overlap.
  if (!S1->Lock(a, lock1, true)) return false;
  if (S2 != S1) {
    if (!S2->Lock(b, lock2, true)) {
      S1->Unlock();
      return false;
    }
  } else {
    // One surface, read at two places under the one lock.
    lock2 = lock1;
    lock2.Bits = lock1.Bits + (b.Top - a.Top) * lock1.Pitch + (b.Left - a.Left) * (lock1.BitCount / 8);
  }
  bool result;
  // Different pixel formats cannot be compared, so any rectangle overlap counts as a hit.
  if (lock1.BitCount != lock2.BitCount) {
    result = true;
  } else {
    switch (lock1.BitCount) {
      case 8: result = AnyOpaqueInBoth<8>(lock1, lock2, w, h); break;
      case 16: result = AnyOpaqueInBoth<16>(lock1, lock2, w, h); break;
      case 24: result = AnyOpaqueInBoth<24>(lock1, lock2, w, h); break;
      case 32: result = AnyOpaqueInBoth<32>(lock1, lock2, w, h); break;
      default: result = false; break;
    }
  }
  if (S2 != S1) S2->Unlock();
  S1->Unlock();
  return result;
}

TImageSprite::TImageSprite(TSprite* AParent) : TSprite(AParent) { Transparent = true; }

void TImageSprite::Advance(int32_t LagCount) {
  FramePos += LagCount * FrameSpeed;
  if (FrameLooped) {
    FramePos = FrameCount > 0 ? WrapFloat(FramePos, FrameCount) : 0;
  } else {
    // Unlooped, it stops on the last frame: FrameCount 4 and FramePos 4.5 become 3 with speed 0.
    // With FrameCount 0 this gives -1, which the next test lifts to 0.
    if (!(FramePos < FrameCount)) {
      FramePos = FrameCount - 1;
      FrameSpeed = 0;
    }
    if (FramePos < 0) {
      FramePos = 0;
      FrameSpeed = 0;
    }
  }
}

int32_t TImageSprite::FrameIndex() const { return FrameStart + int32_t(std::trunc(FramePos)); }

TRect TImageSprite::PaintRect() {
  TRect r = BoundsRect();
  // Centers the image in the Width by Height box.
  const int32_t dx = Image ? (Width - Image->Width()) / 2 : Width / 2;
  const int32_t dy = Image ? (Height - Image->Height()) / 2 : Height / 2;
  return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

TRect TImageSprite::BoundsRect() {
  int32_t x = int32_t(std::trunc(AbsoluteX()));
  int32_t y = int32_t(std::trunc(AbsoluteY()));
  if (Tiled && Engine) {
    const TRect& r = Engine->TargetRect;
    x = WrapInt(x, r.Right + Width);
    y = WrapInt(y, r.Bottom + Height);
    // Keeps x within (-Width, Right]: with Right 640 and Width 40, x = 670 becomes -10, partly
    // visible at the left.
    if (x > r.Right) x -= r.Right + Width;
    if (y > r.Bottom) y -= r.Bottom + Height;
  }
  return TRect{x, y, x + Width, y + Height};
}

void TImageSprite::Paint() {
  if (!Image || !Engine) return;
  const TRect r = PaintRect();
  Image->Draw(Engine->TargetSurface, r.Left, r.Top, FrameIndex());
}

bool TImageSprite::Overlaps(TSprite* Other) {
  auto* other = dynamic_cast<TImageSprite*>(Other);
  // Only this sprite's PixelExact decides; anything else is taken as touching.
  if (!other || !PixelExact) return true;
  if (!Image || !other->Image) return true;
  const int32_t index1 = FrameIndex(), index2 = other->FrameIndex();
  const TRect r1 = PaintRect(), r2 = other->PaintRect();
  return PixelsOverlap(Image->PatternSurfaces(index1), other->Image->PatternSurfaces(index2),
                       Image->PatternRects(index1), other->Image->PatternRects(index2), r1.Left, r1.Top, r2.Left,
                       r2.Top, true);
}
