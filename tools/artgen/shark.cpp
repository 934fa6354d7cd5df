// The shark: a long grey shark with a white belly, a tall dorsal fin, a sickle tail and a
// toothy grin under its snout. The bitten shark is the same shark flushed red with bite
// marks on its tail; the beaten one has its eye shut and its jaw slack.
#include <cmath>

#include "art.h"
#include "fish_parts.h"

namespace artgen {

namespace {

struct SharkPalette {
  Rgb Back, Flank, Belly, Fin, FinEdge, Outline, Gill, Iris;
};

SharkPalette PaletteFor(SharkLook look) {
  if (look == SharkLook::Grey)
    return {Hex(0x4E5D78), Hex(0x8A9AB4), Hex(0xF4F6FA), Hex(0x687892),
            Hex(0x46546E), Hex(0x161C2C), Hex(0x34405A), Hex(0x202020)};
  return {Hex(0xA01E2A), Hex(0xE4554E), Hex(0xFFD6CC), Hex(0xC83238),
          Hex(0x90182A), Hex(0x440810), Hex(0x7A1018), Hex(0x202020)};
}

// The mouth under the snout, from its back corner to its front; drop opens the jaw.
void SharkMouth(cairo_t* cr, Pt corner, Pt front, double drop, const SharkPalette& p) {
  auto path = [&] {
    cairo_new_path(cr);
    MoveTo(cr, corner);
    CurveTo(cr, corner + Pt{9, 3.5}, front + Pt{-10, 3.0}, front);
    CurveTo(cr, front + Pt{-4, drop * 1.0}, corner + Pt{9, drop * 1.0}, corner);
    cairo_close_path(cr);
  };
  path();
  SetColour(cr, Hex(0x5A0E1A));
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // Teeth: a row hanging from the upper jaw and a shorter row on the lower.
  SetColour(cr, White);
  const int upper = 8;
  for (int i = 0; i <= upper; ++i) {
    const double t = (i + 0.5) / (upper + 1.0);
    const Pt at = Lerp(corner, front, t) + Pt{0, 2.6 * std::sin(t * Pi) + 0.8};
    cairo_move_to(cr, at.X - 1.6, at.Y - 2.5);
    cairo_line_to(cr, at.X + 1.6, at.Y - 2.5);
    cairo_line_to(cr, at.X, at.Y + 3.2);
    cairo_close_path(cr);
  }
  for (int i = 1; i < 6; ++i) {
    const double t = i / 6.5;
    const Pt at = Lerp(corner, front, t) + Pt{0, drop * 0.75 * std::sin(t * Pi) + 0.8};
    cairo_move_to(cr, at.X - 1.4, at.Y + 2.0);
    cairo_line_to(cr, at.X + 1.4, at.Y + 2.0);
    cairo_line_to(cr, at.X, at.Y - 2.6);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_restore(cr);
  path();
  Stroke(cr, p.Outline, 1.3);
}

}  // namespace

void DrawShark(cairo_t* cr, double w, double h, SharkLook look, double phase) {
  const SharkPalette p = PaletteFor(look);
  const double lw = 1.8;
  const double pad = 0.4 + lw / 2;
  // The 230-wide pictures reach one pixel further back with the tail; everything else is
  // placed from the snout so the head stays put from frame to frame.
  const double e = w - 229;
  auto X = [&](double x) { return x + e; };

  FishTail tail;
  tail.Joint = {X(66), 33 + phase * 1.5};
  tail.JointHalf = 4.5;
  tail.Length = 40;
  tail.UpperLonger = tail.Joint.X - pad - tail.Length;
  tail.Span = 23.5;
  tail.Style = TailStyle::Shark;
  tail.Phase = phase;
  tail.Foreshorten = 0.02;

  FishBody body;
  body.Nose = {w - pad, 31};
  body.TailX = tail.Joint.X;
  body.TailY = tail.Joint.Y;
  body.TailHalf = tail.JointHalf;
  body.Top = 14;
  body.Bottom = 58;
  body.PeakX = X(156);
  body.Blunt = 0.55;
  body.BellyBlunt = 0.8;
  auto top = [&](double x) { return BodyTopAt(body, X(x)); };
  auto bottom = [&](double x) { return BodyBottomAt(body, X(x)); };

  const PartColours fins{p.Fin, p.FinEdge, p.Outline};
  const double sway = phase * 1.5;
  const Fin dorsal{{X(168), top(168) + 3}, {X(134) + sway, pad}, {X(122), top(122) + 3}, 0.5, -0.2};
  const Fin second{{X(96), top(96) + 2}, {X(84) + sway * 0.5, top(84) - 7}, {X(80), top(80) + 2}, 0.4, -0.15};
  const Fin pelvic{
      {X(116), bottom(116) - 3}, {X(100) - sway * 0.5, bottom(100) + 7}, {X(98), bottom(98) - 3}, 0.4, -0.15};
  const Fin anal{{X(88), bottom(88) - 2}, {X(79) - sway * 0.3, bottom(79) + 5}, {X(77), bottom(77) - 2}, 0.3, -0.1};

  // The tail is shaded like the body, so no seam shows where they meet, and darkens
  // toward its tips.
  cairo_new_path(cr);
  TailPath(cr, tail);
  FillVertical3(cr, body.Top, body.Bottom, p.Back, p.Flank, Lighter(p.Flank, 0.2), 0.5);
  {
    cairo_pattern_t* fade = cairo_pattern_create_linear(tail.Joint.X, 0, pad, 0);
    AddStop(fade, 0, p.FinEdge, 0);
    AddStop(fade, 1, p.FinEdge, 0.9);
    cairo_set_source(cr, fade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fade);
  }
  Stroke(cr, p.Outline, lw);
  for (const Fin* fin : {&dorsal, &second, &pelvic, &anal}) PaintFin(cr, *fin, fins, lw, 0);

  // Body: grey back, white belly under a wavy line, sheen along the back.
  cairo_new_path(cr);
  BodyPath(cr, body);
  FillVertical3(cr, body.Top, body.Bottom, p.Back, p.Flank, Lighter(p.Flank, 0.2), 0.5);
  cairo_save(cr);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, w, 36);
  cairo_curve_to(cr, X(212), 40, X(196), 47, X(170), 48);
  cairo_curve_to(cr, X(140), 49, X(110), 46, X(60), 36);
  cairo_line_to(cr, X(60), h);
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  FillVertical(cr, 38, 58, p.Belly, Darker(p.Belly, 0.1));
  StrokeKeep(cr, Mix(p.Flank, p.Belly, 0.3), 1.2);
  cairo_new_path(cr);
  Sheen(cr, X(165), 22, 55, 5, 0.5);
  Sheen(cr, X(212), 23, 12, 4, 0.35);
  if (look != SharkLook::Grey) {
    // Bite marks near the tail: two rows of small dents.
    for (int row = 0; row < 2; ++row) {
      for (int i = 0; i < 5; ++i) {
        const double x = 72 + i * 4.6;
        const double y = row == 0 ? top(x) + 3.0 : bottom(x) - 3.0;
        EllipsePath(cr, X(x), y, 1.4, 1.0);
      }
    }
    SetColour(cr, p.Outline);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_new_path(cr);
  BodyPath(cr, body, false);
  Stroke(cr, p.Outline, lw);

  // Gill slits.
  for (int i = 0; i < 4; ++i) {
    const double x = 174 + i * 4.5;
    cairo_new_path(cr);
    cairo_move_to(cr, X(x) + 1.5, top(x) + 11);
    cairo_curve_to(cr, X(x) - 1.0, 31, X(x) - 1.0, 37, X(x) + 1.0, bottom(x) - 12);
    Stroke(cr, p.Gill, 1.2);
  }

  const bool beaten = look == SharkLook::Beaten;
  SharkMouth(cr, {X(185), bottom(185) - 13}, {X(220), bottom(220) - 3.5}, beaten ? 10.0 : 7.5, p);
  // Nostril.
  EllipsePath(cr, w - 10, 32, 1.6, 0.9);
  SetColour(cr, p.Outline);
  cairo_fill(cr);

  // The pectoral fin sweeps down and back over the belly.
  const Fin pectoral{{X(182), bottom(182) - 9}, {X(150) - sway, h - pad}, {X(166), bottom(166) - 7}, 0.45, -0.15};
  PaintFin(cr, pectoral, fins, lw, 0);

  // Eye and brow.
  const Pt eye{X(201), 26.5};
  if (beaten) {
    Eye(cr, eye, 4.5, p.Iris, p.Outline, 1.4, EyeLook::Closed);
  } else {
    Eye(cr, eye, 4.9, p.Iris, p.Outline, 1.2, look == SharkLook::Bitten ? EyeLook::Hurt : EyeLook::Open);
  }
  cairo_new_path(cr);
  if (look == SharkLook::Grey) {
    // A mean brow, low toward the snout.
    cairo_move_to(cr, eye.X - 7, eye.Y - 6.5);
    cairo_curve_to(cr, eye.X - 3, eye.Y - 7.5, eye.X + 3, eye.Y - 6.0, eye.X + 7.5, eye.Y - 2.5);
  } else {
    // A raised, worried brow.
    cairo_move_to(cr, eye.X - 7.5, eye.Y - 3.5);
    cairo_curve_to(cr, eye.X - 4, eye.Y - 8, eye.X + 3, eye.Y - 8.5, eye.X + 7, eye.Y - 7);
  }
  Stroke(cr, p.Outline, 2.0);
}

}  // namespace artgen
