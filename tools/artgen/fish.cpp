// The fish: the player's fish and the four prey fish, made of the parts of fish_parts.h.
#include <cmath>

#include "art.h"
#include "fish_parts.h"

namespace artgen {

namespace {

// One palette per fish look. Fins run from Fin at the base to FinEdge at the tip.
struct FishPalette {
  // Field order matches the brace lists in the Draw functions: Back, Body, Belly, Fin, FinEdge,
  // Outline, Mark, MarkEdge, Iris, so the ninth value of each palette is the iris.
  Rgb Back;   // top of the body
  Rgb Body;   // flank
  Rgb Belly;  // underside
  Rgb Fin;
  Rgb FinEdge;
  Rgb Outline;
  Rgb Mark;      // bands, stripes or spots
  Rgb MarkEdge;  // thin rim around the marks
  Rgb Iris;
};

// Paints a body: shaded flank, marks (clipped to the body by the caller's lambda), sheen,
// outline.
template <typename Marks>
void PaintBody(cairo_t* cr, const FishBody& body, const FishPalette& p, double lineWidth, Marks&& marks,
               double sheen = 0.55) {
  // The body path is built, filled, then used as the clip while still current, so the clip relies
  // on FillVertical3 leaving that path in place.
  cairo_new_path(cr);
  BodyPath(cr, body);
  FillVertical3(cr, body.Top, body.Bottom, p.Back, p.Body, p.Belly, 0.45);
  cairo_save(cr);
  cairo_clip(cr);
  // marks() runs inside the body clip, so bands drawn from 0 to h, stripes and spots are all
  // trimmed to the body's shape.
  marks();
  const double length = body.Nose.X - body.TailX;
  const double depth = body.Bottom - body.Top;
  // The sheen sits just ahead of the peak and high on the back: for the player fish at w = 100, h
  // = 60, stage 1 (pad 0.875), length = 99.125 − 31 ≈ 68.1 and depth = 51.6 − 9 = 42.6, putting
  // its centre near x = 68.2, y = 18.4.
  Sheen(cr, body.PeakX + length * 0.12, body.Top + depth * 0.22, length * 0.32, depth * 0.16, sheen);
  // Restoring drops the clip before the outline is stroked, so the line is not cut to half its
  // width along the body's edge.
  cairo_restore(cr);
  cairo_new_path(cr);
  // The outline path is left open, so the straight seam from the lower joint point back to the
  // upper one is not stroked and the body runs into the tail with no line across the joint.
  BodyPath(cr, body, false);
  Stroke(cr, p.Outline, lineWidth);
}

// Fills the current path with Mark and rims it with MarkEdge only when rimWidth is positive. It
// then clears the path, so the next BandPath starts a fresh shape instead of adding to the one
// just filled.
void FillMark(cairo_t* cr, const FishPalette& p, double rimWidth) {
  SetColour(cr, p.Mark);
  cairo_fill_preserve(cr);
  if (rimWidth > 0) StrokeKeep(cr, p.MarkEdge, rimWidth);
  cairo_new_path(cr);
}

// The order matches how the fish_parts painters read PartColours: base, edge, outline.
PartColours FinColours(const FishPalette& p) { return {p.Fin, p.FinEdge, p.Outline}; }

}  // namespace

// ---------------------------------------------------------------------------------------
// The player's fish: a round, sunny yellow fish with orange fins, a big friendly eye and a
// smile. The four stages keep the same face and marks; the eye shrinks a little and the
// fins grow as the fish grows up.

void DrawPlayerFish(cairo_t* cr, double w, double h, int stage, double phase) {
  const FishPalette p{Hex(0xFFB81C), Hex(0xFFDD33), Hex(0xFFF6D0), Hex(0xFF8C1A), Hex(0xF2432E),
                      Hex(0x7A3306), Hex(0xFF8F24), Hex(0xE0601A), Hex(0x1F6FE0)};
  // Line width grows with stage, from 0.95 at stage 1 to 1.55 at stage 4. pad is half that width
  // plus 0.4, so strokes at the picture's edge stay inside it.
  const double lw = 0.75 + 0.2 * stage;
  const double pad = 0.4 + lw / 2;
  const double grow = (stage - 1) / 3.0;  // 0 at stage 1 .. 1 at stage 4

  FishTail tail;
  tail.Joint = {0.31 * w, 0.50 * h};
  tail.JointHalf = 0.11 * h;
  // The forked tail's lobe tips sit Length behind the joint, and swinging only shortens them, so
  // this length puts them at or inside x = pad.
  tail.Length = tail.Joint.X - pad;
  tail.Span = (0.5 * h - pad) / 1.28;
  // Fork sets the notch depth in TailShape: the notch lies Length·(1 − 0.55·Fork) behind the
  // joint, here about 0.70·Length.
  tail.Fork = 0.55;
  tail.Style = TailStyle::Forked;
  tail.Phase = phase;

  FishBody body;
  body.Nose = {w - pad, 0.56 * h};
  // The body's rear is tied to the tail joint, so both outlines meet at the same point and
  // half-height.
  body.TailX = tail.Joint.X;
  body.TailY = tail.Joint.Y;
  body.TailHalf = tail.JointHalf;
  body.Top = 0.15 * h;
  body.Bottom = 0.86 * h;
  body.PeakX = 0.60 * w;
  // Blunt 0.95 pulls the head curve's control almost level with Top, giving a round forehead.
  // BellyBlunt 0.75 rounds the chin a little less.
  body.Blunt = 0.95;
  body.BellyBlunt = 0.75;

  // The dorsal tip reaches y = pad at the top margin. grow moves it back from 0.42w at stage 1 to
  // 0.38w at stage 4, and phase shifts it by 0.01w per unit, the opposite way to the ventral tip.
  Fin dorsal{
      {0.68 * w, 0.17 * h}, {(0.42 - 0.04 * grow) * w + phase * 0.01 * w, pad}, {0.34 * w, 0.40 * h}, 0.65, -0.04};
  Fin ventral{
      {0.58 * w, 0.84 * h}, {(0.44 - 0.03 * grow) * w - phase * 0.01 * w, h - pad}, {0.36 * w, 0.64 * h}, 0.55, -0.02};

  // Rays start at stage 2, with 4 on the tail, 3 on the dorsal and 2 on the ventral. At stage 4
  // these rise to 6, 5 and 4. Stage 1 draws none.
  const int rays = stage >= 2 ? 2 + stage : 0;
  // Tail and fins are painted before the body, so the body covers their roots.
  PaintTail(cr, tail, FinColours(p), lw, rays);
  PaintFin(cr, dorsal, FinColours(p), lw, rays > 0 ? rays - 1 : 0);
  PaintFin(cr, ventral, FinColours(p), lw, rays > 0 ? rays - 2 : 0);

  PaintBody(cr, body, p, lw, [&] {
    // One bold orange band behind the head, the fish's mark from birth.
    cairo_new_path(cr);
    // The band's half-width gets 0.3 added in absolute units, so it keeps some width at small w.
    BandPath(cr, 0.53 * w, 0.045 * w + 0.3, 0, h, 0.025 * w);
    FillMark(cr, p, 0);
    // Back darkens to orange toward the tail.
    cairo_new_path(cr);
    // The gradient runs from x = 0.30w to 0.45w. cairo pads a linear gradient past its ends, so
    // everything left of 0.30w takes the first stop's colour flat.
    cairo_rectangle(cr, 0, 0, 0.45 * w, h);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0.30 * w, 0, 0.45 * w, 0);
    AddStop(fade, 0, p.Fin, 0.55);
    AddStop(fade, 1, p.Fin, 0);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    // This drops only this reference to the pattern. cairo keeps the pattern alive while it is the
    // source.
    cairo_pattern_destroy(fade);
    // Rosy cheek.
    if (stage >= 2) {
      EllipsePath(cr, 0.84 * w, 0.66 * h, 0.055 * w, 0.045 * h);
      SetColour(cr, Hex(0xFF7C6E), 0.55);
      cairo_fill(cr);
    }
  });

  // Angles from 0.62π to 1.28π cover the part of the circle to the left of its centre in cairo's
  // y-down space, giving a curved gill line across the head.
  GillArc(cr, {0.90 * w, 0.50 * h}, 0.27 * h, 0.62 * Pi, 1.28 * Pi, p.MarkEdge, lw * 0.8);
  // The pectoral fin is painted after the body so it lies on the flank. Its angle of about 0.9π
  // points back and slightly down, and phase swings it by 0.08π per unit.
  PaintPectoral(cr, {0.70 * w, 0.60 * h}, 0.12 * w, 0.11 * h, Pi * (0.90 + 0.08 * phase),
                {Hex(0xFFC848), p.Fin, p.Outline}, lw * 0.85, stage >= 2 ? 4 : 0);

  // The eye shrinks with stage: radius 0.15h at stage 1, 0.105h at stage 4.
  const double eyeR = h * (0.165 - 0.015 * stage);
  Eye(cr, {0.78 * w, 0.40 * h}, eyeR, p.Iris, p.Outline, lw * 0.9);
  // A wide smile from the snout, its corner turned up.
  cairo_new_path(cr);
  cairo_move_to(cr, w - pad - 0.01 * w, 0.59 * h);
  cairo_curve_to(cr, 0.96 * w, 0.70 * h, 0.88 * w, 0.74 * h, 0.835 * w, 0.66 * h);
  Stroke(cr, p.Outline, lw * 1.1);
}

// ---------------------------------------------------------------------------------------
// TFishSprite: the small prey fish, a clownfish shape with three white bands.

void DrawSmallPrey(cairo_t* cr, double w, double h, SmallPreyColours colours, double phase) {
  FishPalette p;
  // Each value picks a whole palette. Mark is White in all three, which gives the white bands.
  switch (colours) {
    case SmallPreyColours::OrangeWhite:
      p = {Hex(0xE85A0C), Hex(0xFF7F1E), Hex(0xFFB060), Hex(0xFF7A1A), Hex(0x2A1408),
           Hex(0x3A1404), White,         Hex(0x1A0A04), Hex(0x201008)};
      break;
    case SmallPreyColours::MagentaWhite:
      p = {Hex(0xB0107E), Hex(0xE8309E), Hex(0xFF8CD0), Hex(0xE83FA4), Hex(0x3A0626),
           Hex(0x3E0428), White,         Hex(0x28041C), Hex(0x201008)};
      break;
    case SmallPreyColours::BlueWhite:
      p = {Hex(0x2A8CE8), Hex(0x6CC2FF), Hex(0xB8E6FF), Hex(0x4AA8F8), Hex(0x0C2A5C),
           Hex(0x0A1E48), White,         Hex(0x0A1E48), Hex(0x201008)};
      break;
  }
  const double lw = 1.0;
  const double pad = 0.4 + lw / 2;

  FishTail tail;
  tail.Joint = {0.25 * w, 0.50 * h};
  tail.JointHalf = 0.13 * h;
  // The fan tail's rearmost points lie 1.08·Length behind the joint, so dividing by 1.08 lands
  // them on the left margin. With w = 40, the joint is at 10 and Length = 9.1 / 1.08 ≈ 8.43.
  tail.Length = (tail.Joint.X - pad) / 1.08;
  tail.Span = (0.5 * h - pad) / 1.3;
  tail.Style = TailStyle::Fan;
  tail.Phase = phase;

  FishBody body;
  body.Nose = {w - pad, 0.54 * h};
  body.TailX = tail.Joint.X;
  body.TailY = tail.Joint.Y;
  body.TailHalf = tail.JointHalf;
  body.Top = 0.13 * h;
  body.Bottom = 0.88 * h;
  body.PeakX = 0.56 * w;
  body.Blunt = 0.85;

  Fin dorsal{{0.70 * w, 0.15 * h}, {0.46 * w + phase * 0.01 * w, pad}, {0.28 * w, 0.38 * h}, 0.8, 0.15};
  Fin ventral{{0.56 * w, 0.86 * h}, {0.42 * w - phase * 0.01 * w, h - pad}, {0.30 * w, 0.64 * h}, 0.7, 0.1};

  // Fin edges use a blend of Fin and FinEdge instead of the raw edge colour.
  const PartColours fins{p.Fin, Mix(p.Fin, p.FinEdge, 0.55), p.Outline};
  PaintTail(cr, tail, fins, lw, 0);
  PaintFin(cr, dorsal, fins, lw, 0);
  PaintFin(cr, ventral, fins, lw, 0);
  // The final argument lowers the sheen from the default 0.55 to 0.45.
  PaintBody(
      cr, body, p, lw,
      [&] {
        // Bands run from head to tail: 0.79w behind the eye, 0.53w mid-body, and a thin one at
        // 0.305w just ahead of the tail joint at 0.25w. Each band is filled and rimmed before the
        // next path begins.
        BandPath(cr, 0.79 * w, 0.055 * w, 0, h, 0.035 * w);
        FillMark(cr, p, 0.8);
        BandPath(cr, 0.53 * w, 0.06 * w, 0, h, 0.03 * w);
        FillMark(cr, p, 0.8);
        BandPath(cr, 0.305 * w, 0.035 * w, 0, h, 0.01 * w);
        FillMark(cr, p, 0.8);
      },
      0.45);
  PaintPectoral(cr, {0.68 * w, 0.60 * h}, 0.11 * w, 0.12 * h, Pi * (0.88 + 0.10 * phase),
                {p.Fin, Mix(p.Fin, p.FinEdge, 0.4), p.Outline}, lw * 0.8, 0);
  Eye(cr, {0.86 * w, 0.42 * h}, 0.12 * h, p.Iris, p.Outline, lw * 0.8);
}

// ---------------------------------------------------------------------------------------
// TFishSprite1: the smallest prey fish, a slim minnow with a bright stripe along its side.

void DrawSmallestPrey(cairo_t* cr, double w, double h, SmallestPreyColours colours, double phase) {
  FishPalette p;
  switch (colours) {
    case SmallestPreyColours::Orange:
      p = {Hex(0xE0600A), Hex(0xFF9A22), Hex(0xFFD890), Hex(0xFF7818), Hex(0xE8400E),
           Hex(0x5A2004), Hex(0xFFF0A0), Hex(0xFFF0A0), Hex(0x201008)};
      break;
    case SmallestPreyColours::Purple:
      p = {Hex(0x6A2AB8), Hex(0xA060E8), Hex(0xE0C4FF), Hex(0xC070F0), Hex(0xFF70C8),
           Hex(0x2A0C50), Hex(0xFFB0E8), Hex(0xFFB0E8), Hex(0x201008)};
      break;
    case SmallestPreyColours::Green:
      p = {Hex(0x3A9A2A), Hex(0x78C848), Hex(0xD8F0A0), Hex(0x9CD850), Hex(0xF0E040),
           Hex(0x1A4A10), Hex(0xF8F4A0), Hex(0xF8F4A0), Hex(0x201008)};
      break;
  }
  const double lw = 0.9;
  const double pad = 0.35 + lw / 2;

  FishTail tail;
  tail.Joint = {0.28 * w, 0.50 * h};
  tail.JointHalf = 0.11 * h;
  tail.Length = tail.Joint.X - pad;
  tail.Span = (0.5 * h - pad) / 1.3;
  // Fork 0.9 puts the notch about 0.5·Length behind the joint, giving a deep fork.
  tail.Fork = 0.9;
  tail.Style = TailStyle::Forked;
  tail.Phase = phase;

  FishBody body;
  body.Nose = {w - pad, 0.55 * h};
  body.TailX = tail.Joint.X;
  body.TailY = tail.Joint.Y;
  body.TailHalf = tail.JointHalf;
  body.Top = 0.18 * h;
  body.Bottom = 0.86 * h;
  body.PeakX = 0.58 * w;
  body.Blunt = 0.7;

  // These fins take no phase, so they stay still while the tail swings.
  Fin dorsal{{0.64 * w, 0.20 * h}, {0.47 * w, pad}, {0.38 * w, 0.30 * h}, 0.5, 0.0};
  Fin ventral{{0.56 * w, 0.84 * h}, {0.46 * w, h - pad}, {0.38 * w, 0.70 * h}, 0.5, 0.0};
  const PartColours fins{p.Fin, p.FinEdge, p.Outline};
  PaintTail(cr, tail, fins, lw, 0);
  PaintFin(cr, dorsal, fins, lw, 0);
  PaintFin(cr, ventral, fins, lw, 0);
  PaintBody(
      cr, body, p, lw,
      [&] {
        // The stripe is a stroked curve, not a filled band. Where its round-capped ends stick out
        // at the tail joint and near the eye, the body clip trims them.
        cairo_new_path(cr);
        cairo_move_to(cr, 0.25 * w, 0.50 * h);
        cairo_curve_to(cr, 0.45 * w, 0.47 * h, 0.65 * w, 0.47 * h, 0.80 * w, 0.52 * h);
        SetColour(cr, p.Mark);
        cairo_set_line_width(cr, 0.12 * h);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
      },
      0.5);
  Eye(cr, {0.82 * w, 0.42 * h}, 0.15 * h, p.Iris, p.Outline, lw * 0.7);
}

// ---------------------------------------------------------------------------------------
// TFishSprite2: the big prey fish, deep-bodied with a spiny back, thick lips, a heavy brow
// and spots: the fish that eats the little ones.

void DrawBigPrey(cairo_t* cr, double w, double h, BigPreyColours colours, double phase) {
  FishPalette p;
  // Any value other than Purple gets the orange palette.
  if (colours == BigPreyColours::Purple) {
    p = {Hex(0x5A2890), Hex(0x9450D0), Hex(0xE6CCFF), Hex(0xD04AB0), Hex(0xFF9AE0),
         Hex(0x2A0A48), Hex(0xE8B8FF), Hex(0x6A2CA0), Hex(0xE0A010)};
  } else {
    p = {Hex(0xC87008), Hex(0xF4AE1A), Hex(0xFFEAA0), Hex(0xE06818), Hex(0xFFC040),
         Hex(0x5A2A04), Hex(0xB04810), Hex(0x8A3408), Hex(0x2A8A30)};
  }
  const double lw = 1.5;
  const double pad = 0.4 + lw / 2;

  FishTail tail;
  tail.Joint = {0.22 * w, 0.52 * h};
  tail.JointHalf = 0.13 * h;
  tail.Length = (tail.Joint.X - pad) / 1.08;
  tail.Span = (0.5 * h - pad) / 1.35;
  tail.Style = TailStyle::Fan;
  tail.Phase = phase;

  FishBody body;
  body.Nose = {w - pad, 0.60 * h};
  body.TailX = tail.Joint.X;
  body.TailY = tail.Joint.Y;
  body.TailHalf = tail.JointHalf;
  body.Top = 0.14 * h;
  body.Bottom = 0.90 * h;
  body.PeakX = 0.52 * w;
  body.Blunt = 0.65;
  body.BellyBlunt = 0.55;

  Fin dorsal{{0.74 * w, 0.17 * h}, {0.40 * w + phase * 0.01 * w, pad}, {0.25 * w, 0.38 * h}, 0.6, 0.05, 7};
  Fin ventral{{0.56 * w, 0.88 * h}, {0.38 * w - phase * 0.015 * w, h - pad}, {0.27 * w, 0.68 * h}, 0.6, 0.05};

  const PartColours fins{p.Fin, p.FinEdge, p.Outline};
  // The tail gets 6 rays, the dorsal none and the ventral 4.
  PaintTail(cr, tail, fins, lw, 6);
  PaintFin(cr, dorsal, fins, lw, 0);
  PaintFin(cr, ventral, fins, lw, 4);
  PaintBody(
      cr, body, p, lw,
      [&] {
        // Spots, larger toward the middle of the flank.
        Rng rng(colours == BigPreyColours::Purple ? 11 : 12);
        // The generator is seeded with a fixed value per colourway. Each spot is 1.2 times wider
        // than tall, with radius between 0.025h and 0.045h, and all sixteen are added to one path
        // and filled in a single call.
        for (int i = 0; i < 16; ++i) {
          const double x = rng.Range(0.26, 0.78) * w;
          const double y = rng.Range(0.22, 0.72) * h;
          const double r = rng.Range(0.025, 0.045) * h;
          EllipsePath(cr, x, y, r * 1.2, r);
        }
        SetColour(cr, p.Mark);
        cairo_fill(cr);
        // Pale belly patch.
        EllipsePath(cr, 0.62 * w, 0.86 * h, 0.26 * w, 0.13 * h);
        SetColour(cr, p.Belly, 0.7);
        cairo_fill(cr);
      },
      0.5);

  GillArc(cr, {0.92 * w, 0.50 * h}, 0.30 * h, 0.58 * Pi, 1.30 * Pi, p.Outline, lw * 0.8);
  PaintPectoral(cr, {0.68 * w, 0.60 * h}, 0.13 * w, 0.11 * h, Pi * (0.90 + 0.08 * phase),
                {Lighter(p.Fin, 0.3), p.Fin, p.Outline}, lw * 0.8, 4);

  // Thick lips around a grumpy mouth.
  cairo_new_path(cr);
  // The lip ellipse's right edge lands exactly at w − pad: its centre is at w − pad − 0.045w with
  // horizontal radius 0.045w.
  EllipsePath(cr, w - pad - 0.045 * w, 0.62 * h, 0.045 * w, 0.06 * h);
  SetColour(cr, Mix(p.Body, p.FinEdge, 0.35));
  cairo_fill_preserve(cr);
  Stroke(cr, p.Outline, lw * 0.8);
  // The mouth line is drawn over the lips, from 0.87w to the snout tip.
  MouthLine(cr, {0.87 * w, 0.63 * h}, {w - pad, 0.62 * h}, 0.012 * h, p.Outline, lw);

  const Pt eye{0.80 * w, 0.38 * h};
  Eye(cr, eye, 0.085 * h, p.Iris, p.Outline, lw * 0.8);
  // A heavy brow over the eye.
  cairo_new_path(cr);
  // The brow points are offsets from the eye in units of h, so the brow follows the eye if the eye
  // moves. It is stroked at 1.6 times the line width.
  cairo_move_to(cr, eye.X - 0.09 * h, eye.Y - 0.12 * h);
  cairo_curve_to(cr, eye.X - 0.02 * h, eye.Y - 0.15 * h, eye.X + 0.06 * h, eye.Y - 0.11 * h, eye.X + 0.11 * h,
                 eye.Y - 0.05 * h);
  Stroke(cr, p.Outline, lw * 1.6);
}

// ---------------------------------------------------------------------------------------
// TAngelFishSprite: a tall silver angelfish with dark bands and long trailing fins.

void DrawAngelFish(cairo_t* cr, double w, double h, double phase, double flare) {
  const FishPalette p{Hex(0xB8C4D8), Hex(0xF4F6FA), Hex(0xFFF2D8), Hex(0xE8ECF4), Hex(0xFFC23A),
                      Hex(0x1C2436), Hex(0x20283A), Hex(0x20283A), Hex(0xD02020)};
  const double lw = 1.3;
  const double pad = 0.4 + lw / 2;

  FishTail tail;
  tail.Joint = {0.32 * w, 0.50 * h};
  tail.JointHalf = 0.07 * h;
  tail.Length = (tail.Joint.X - pad) / 1.08;
  // Span is a fixed 0.16h rather than derived from pad, giving a short tail on a tall body.
  tail.Span = 0.16 * h;
  tail.Style = TailStyle::Fan;
  tail.Phase = phase;

  FishBody body;
  body.Nose = {w - pad, 0.45 * h};
  body.TailX = tail.Joint.X;
  body.TailY = tail.Joint.Y;
  body.TailHalf = tail.JointHalf;
  body.Top = 0.20 * h;
  body.Bottom = 0.78 * h;
  body.PeakX = 0.62 * w;
  body.Blunt = 0.55;
  body.BellyBlunt = 0.7;

  // Tall sail fins sweeping back; the flare spreads them in picture D.
  const double sweep = phase * 0.03 * w;
  // flare moves both sail tips back by 0.05w per unit, while sweep moves them together with phase
  // by 0.03w per unit.
  Fin dorsal{{0.74 * w, 0.24 * h}, {(0.30 - 0.05 * flare) * w + sweep, pad}, {0.36 * w, 0.44 * h}, 0.30, -0.10};
  Fin anal{{0.70 * w, 0.76 * h}, {(0.28 - 0.05 * flare) * w + sweep, h - pad}, {0.36 * w, 0.56 * h}, 0.30, -0.10};
  const PartColours fins{p.Fin, p.FinEdge, p.Outline};
  PaintTail(cr, tail, fins, lw, 5);
  PaintFin(cr, dorsal, fins, lw, 5);
  PaintFin(cr, anal, fins, lw, 5);
  // The dark bands run on into the sail fins.
  for (const Fin* fin : {&dorsal, &anal}) {
    // Bands are clipped to each fin, then the clip is dropped and the fin outline stroked again,
    // because the band fill covered the outline PaintFin drew.
    cairo_save(cr);
    cairo_new_path(cr);
    FinPath(cr, *fin);
    cairo_clip(cr);
    // Bend 0 gives straight bands. Centres at 0.60w and 0.43w sit close to the body bands at 0.62w
    // and 0.43w.
    BandPath(cr, 0.60 * w, 0.05 * w, 0, h, 0.0);
    BandPath(cr, 0.43 * w, 0.035 * w, 0, h, 0.0);
    SetColour(cr, p.Mark, 0.85);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    FinPath(cr, *fin);
    Stroke(cr, p.Outline, lw);
  }
  PaintBody(
      cr, body, p, lw,
      [&] {
        // All three body bands go into one path and one fill. The band at 0.86w crosses the face.
        BandPath(cr, 0.86 * w, 0.035 * w, 0, h, 0.02 * w);
        BandPath(cr, 0.62 * w, 0.055 * w, 0, h, 0.02 * w);
        BandPath(cr, 0.43 * w, 0.035 * w, 0, h, 0.01 * w);
        SetColour(cr, p.Mark);
        cairo_fill(cr);
        // A golden blush on the face.
        EllipsePath(cr, 0.92 * w, 0.42 * h, 0.08 * w, 0.12 * h);
        SetColour(cr, p.FinEdge, 0.6);
        cairo_fill(cr);
      },
      0.6);

  // Long thread-like pelvic fins.
  const Pt root{0.74 * w, 0.68 * h};
  // The thread tip takes the same sweep as the sail fins but a smaller flare shift, ending at the
  // bottom margin.
  const Pt end{(0.58 - 0.03 * flare) * w + sweep, h - pad};
  cairo_new_path(cr);
  // The width function gives 1.1·lw at t = 0 and 0.5·lw at t = 1, so the ribbon narrows as t
  // rises.
  RibbonPath(cr, Sample({root, root + Pt{-0.02 * w, 0.10 * h}, end + Pt{0.06 * w, -0.05 * h}, end}, 12),
             [&](double t) { return (1.1 - 0.6 * t) * lw; });
  SetColour(cr, p.FinEdge);
  cairo_fill_preserve(cr);
  Stroke(cr, p.Outline, lw * 0.6);

  PaintPectoral(cr, {0.76 * w, 0.52 * h}, 0.10 * w, 0.07 * h, Pi * (0.92 + 0.08 * phase), {White, p.FinEdge, p.Outline},
                lw * 0.7, 3);
  Eye(cr, {0.86 * w, 0.38 * h}, 0.07 * h, p.Iris, p.Outline, lw * 0.7);
  MouthLine(cr, {0.94 * w, 0.50 * h}, {w - pad, 0.47 * h}, 0.01 * h, p.Outline, lw * 0.8);
}

}  // namespace artgen
