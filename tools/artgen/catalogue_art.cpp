/*
 * Turns a catalogue entry (a list and an index) into a picture drawn at the entry's width and
 * height. DrawCataloguePicture switches on the list and hands the entry to a function for that
 * creature. That function decodes the index into look, facing and swim picture, then wraps one
 * drawing call in a lambda for Render or RenderFacing. Left facings come from mirroring the drawn
 * right facing. The frame tables map each frame to a picture number, which SwingPhase turns into a
 * tail phase from -1 to +1.
 */
#include "catalogue_art.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "art.h"

namespace artgen {

namespace {

using DrawFunction = std::function<void(cairo_t*, double, double)>;

// Runs the callback with the size as doubles, then flushes so all pending drawing is on the
// surface before the context is released and the surface returned.
SurfacePtr Render(int width, int height, const DrawFunction& draw) {
  SurfacePtr surface = NewSurface(width, height);
  ContextPtr cr = NewContext(surface.get());
  draw(cr.get(), width, height);
  cairo_surface_flush(surface.get());
  return surface;
}

// Right facings are drawn; left facings are their exact mirror images.
SurfacePtr RenderFacing(int width, int height, bool facingLeft, const DrawFunction& draw) {
  SurfacePtr right = Render(width, height, draw);
  return facingLeft ? MirroredHorizontally(right.get()) : std::move(right);
}

// Swim pictures per frame, as the catalogue orders them.
constexpr int FourFramePicture[4] = {0, 1, 1, 0};               // A B B A
constexpr int SharkFramePicture[8] = {0, 1, 2, 3, 3, 2, 1, 0};  // A B C D D C B A
constexpr int AngelFramePicture[6] = {0, 1, 2, 1, 0, 3};        // A B C B A D
constexpr int CrabFramePicture[4] = {0, 1, 2, 2};               // A B C C

// The tail swings from one extreme (-1) to the other (+1) across a run of pictures.
double SwingPhase(int picture, int pictures) { return -1.0 + 2.0 * picture / (pictures - 1); }

SurfacePtr Fragments(int size, int frame, FragmentColours colours) {
  return Render(size, size, [=](cairo_t* cr, double s, double) { DrawFragments(cr, s, frame, colours); });
}

SurfacePtr Shark(const TPictureEntry& e) {
  const int i = e.Index;
  // Items 32-35 are the beaten shark: 32-33 face left and 34-35 right, with even items at phase
  // -0.5 and odd ones at +0.5.
  if (i >= 32) {
    const bool left = i < 34;
    const double phase = (i % 2 == 0) ? -0.5 : 0.5;
    return RenderFacing(e.Width, e.Height, left,
                        [=](cairo_t* cr, double w, double h) { DrawShark(cr, w, h, SharkLook::Beaten, phase); });
  }
  // Items 0-15 are grey and 16-31 bitten, in groups of eight: 0-7 and 16-23 face left. For
  // example, index 13 faces right, its frame 5 shows picture 2, and SwingPhase(2, 4) gives -1 +
  // 4/3 = 1/3.
  const SharkLook look = i < 16 ? SharkLook::Grey : SharkLook::Bitten;
  const bool left = (i / 8) % 2 == 0;
  const double phase = SwingPhase(SharkFramePicture[i % 8], 4);
  return RenderFacing(e.Width, e.Height, left,
                      [=](cairo_t* cr, double w, double h) { DrawShark(cr, w, h, look, phase); });
}

SurfacePtr Seahorse(const TPictureEntry& e) {
  // Items 0-1 face right and 2-3 left; SwingPhase(i % 2, 2) gives the two phases -1 and +1.
  if (e.Index >= 4) return Fragments(e.Width, e.Index - 4, FragmentColours::Prey);
  const bool left = e.Index >= 2;
  const double phase = SwingPhase(e.Index % 2, 2);
  return RenderFacing(e.Width, e.Height, left, [=](cairo_t* cr, double w, double h) { DrawSeahorse(cr, w, h, phase); });
}

// Lists 5, 6, 8 and 9 share one layout: groups of four right then four left pictures.
template <typename Draw>
SurfacePtr FourFrameFish(const TPictureEntry& e, int groupStart, Draw&& draw) {
  // Items 0-3 of a group face right and 4-7 left. For example, inGroup 6 faces left and shows
  // FourFramePicture[2] = 1, which is phase +1.
  const int inGroup = e.Index - groupStart;
  const bool left = inGroup >= 4;
  const double phase = SwingPhase(FourFramePicture[inGroup % 4], 2);
  // Capturing draw by reference holds because RenderFacing calls the lambda before it returns.
  return RenderFacing(e.Width, e.Height, left, [&](cairo_t* cr, double w, double h) { draw(cr, w, h, phase); });
}

SurfacePtr SmallPrey(const TPictureEntry& e) {
  if (e.Index >= 24) return Fragments(e.Width, e.Index - 24, FragmentColours::Prey);
  // Index / 8 picks the colour variant and the group start. For example, index 13 is variant 1
  // with start 8, so inGroup 5 gives a left-facing picture B.
  const auto colours = static_cast<SmallPreyColours>(e.Index / 8);
  return FourFrameFish(e, e.Index / 8 * 8,
                       [=](cairo_t* cr, double w, double h, double phase) { DrawSmallPrey(cr, w, h, colours, phase); });
}

SurfacePtr SmallestPrey(const TPictureEntry& e) {
  if (e.Index >= 24) return Fragments(e.Width, e.Index - 24, FragmentColours::Prey);
  const auto colours = static_cast<SmallestPreyColours>(e.Index / 8);
  return FourFrameFish(e, e.Index / 8 * 8, [=](cairo_t* cr, double w, double h, double phase) {
    DrawSmallestPrey(cr, w, h, colours, phase);
  });
}

SurfacePtr PlayerFish(const TPictureEntry& e) {
  // Item layout: stage 1 at 0, fragments 8-9, stage 2 at 10, fragments 18-19, stage 3 at
  // 20, stage 4 at 28, fragments 36-37.
  const int i = e.Index;
  if (i == 8 || i == 9) return Fragments(e.Width, i - 8, FragmentColours::Prey);
  if (i == 18 || i == 19) return Fragments(e.Width, i - 18, FragmentColours::Prey);
  if (i >= 36) return Fragments(e.Width, i - 36, FragmentColours::Prey);
  // For example, index 31 gives stage 4 and start 28; inGroup 3 faces right and shows picture A.
  const int stage = i < 8 ? 1 : i < 18 ? 2 : i < 28 ? 3 : 4;
  const int start = stage == 1 ? 0 : stage == 2 ? 10 : stage == 3 ? 20 : 28;
  return FourFrameFish(e, start,
                       [=](cairo_t* cr, double w, double h, double phase) { DrawPlayerFish(cr, w, h, stage, phase); });
}

SurfacePtr BigPrey(const TPictureEntry& e) {
  if (e.Index == 8 || e.Index == 9) return Fragments(e.Width, e.Index - 8, FragmentColours::Prey);
  // Items 0-7 are purple from group start 0, and items 10-17 golden from group start 10.
  const auto colours = e.Index < 8 ? BigPreyColours::Purple : BigPreyColours::Golden;
  return FourFrameFish(e, e.Index < 8 ? 0 : 10,
                       [=](cairo_t* cr, double w, double h, double phase) { DrawBigPrey(cr, w, h, colours, phase); });
}

SurfacePtr AngelFish(const TPictureEntry& e) {
  if (e.Index >= 12) return Fragments(e.Width, e.Index - 12, FragmentColours::Prey);
  // Here the left facing comes first (items 0-5). SwingPhase(picture, 3) gives -1, 0 and +1 for
  // pictures A, B and C.
  const bool left = e.Index < 6;
  const int picture = AngelFramePicture[e.Index % 6];
  // A, B, C swing the fins through; D flares them.
  const double phase = picture == 3 ? -0.4 : SwingPhase(picture, 3);
  const double flare = picture == 3 ? 1.0 : 0.0;
  return RenderFacing(e.Width, e.Height, left,
                      [=](cairo_t* cr, double w, double h) { DrawAngelFish(cr, w, h, phase, flare); });
}

SurfacePtr Manta(const TPictureEntry& e) {
  if (e.Index >= 8) return Fragments(e.Width, e.Index - 8, FragmentColours::Manta);
  // Items 0-3 face left and 4-7 right; the fragments from item 8 use the manta colours.
  const bool left = e.Index < 4;
  const double phase = SwingPhase(FourFramePicture[e.Index % 4], 2);
  return RenderFacing(e.Width, e.Height, left, [=](cairo_t* cr, double w, double h) { DrawManta(cr, w, h, phase); });
}

SurfacePtr Crab(const TPictureEntry& e) {
  const int i = e.Index;
  // Items 4-5 are drawn with the same look and pose, so they come out as identical pictures. Red
  // items 0-3 and purple items 6-9 take their pose from CrabFramePicture. The crab has no facing
  // and is never mirrored.
  if (i == 4 || i == 5) {
    return Render(e.Width, e.Height, [](cairo_t* cr, double w, double h) { DrawCrab(cr, w, h, CrabLook::Eaten, 2); });
  }
  const CrabLook look = i < 4 ? CrabLook::Red : CrabLook::Purple;
  const int pose = CrabFramePicture[i < 4 ? i : i - 6];
  return Render(e.Width, e.Height, [=](cairo_t* cr, double w, double h) { DrawCrab(cr, w, h, look, pose); });
}

}  // namespace

SurfacePtr DrawCataloguePicture(const TPictureEntry& e) {
  switch (e.List) {
    case 1: return Shark(e);
    case 2:
      // Item 2 of list 2 is the title portrait; every other item passes its index to the left
      // backdrop drawing.
      if (e.Index == 2) return Render(e.Width, e.Height, DrawTitlePortrait);
      return Render(e.Width, e.Height,
                    [i = e.Index](cairo_t* cr, double w, double h) { DrawBackdropLeft(cr, w, h, i); });
    case 3:
      return Render(e.Width, e.Height,
                    [i = e.Index](cairo_t* cr, double w, double h) { DrawBackdropRight(cr, w, h, i); });
    case 4: return Seahorse(e);
    case 5: return SmallPrey(e);
    case 6: return SmallestPrey(e);
    case 7: return Render(e.Width, e.Height, DrawBubbleCluster);
    case 8: return PlayerFish(e);
    case 9: return BigPrey(e);
    case 10: return AngelFish(e);
    case 11: return Manta(e);
    case 12: return Crab(e);
  }
  // Any list number other than 1-12 reaches this throw.
  throw std::runtime_error("no art for DXImageList" + std::to_string(e.List));
}

}  // namespace artgen
