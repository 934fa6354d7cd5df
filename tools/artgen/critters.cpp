// The other creatures: seahorse, manta, crab, the bubble cluster and the remains of an
// eaten creature.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "fish_parts.h"

namespace artgen {

// ---------------------------------------------------------------------------------------
// Seahorse: head and snout at the top right, a pot belly to the front, a curled tail, and
// a little fan on its back that flutters between the two swim pictures.

void DrawSeahorse(cairo_t* cr, double w, double h, double phase) {
  const Rgb back = Hex(0xE8661A), body = Hex(0xFF9A2A), belly = Hex(0xFFE07A);
  const Rgb outline = Hex(0x6A2404), fin = Hex(0xFFD860);
  const double lw = 1.1;
  const double sx = w / 37.0, sy = h / 59.0;
  auto P = [&](double x, double y) { return Pt{x * sx, y * sy}; };

  // The back fin, behind the body.
  const double flutter = phase * 2.0;
  Fin dorsal{P(9.5, 24), P(1.0, 27 + flutter), P(9.5, 36), 0.9, 0.35};
  dorsal.Tip.X = 0.4 + lw / 2;
  cairo_new_path(cr);
  FinPath(cr, dorsal);
  FillLinear(cr, P(10, 30), P(1, 30), fin, Hex(0xFFF4C0));
  cairo_new_path(cr);
  FinRays(cr, dorsal, outline, 0.5, 4);
  FinPath(cr, dorsal);
  Stroke(cr, outline, lw * 0.8);

  // Body and tail along one spine, thick at the belly and thin at the tip of the curl.
  const double curl = phase * 0.6;
  const std::vector<Pt> spine = Spline({P(20, 9), P(14, 17), P(14, 26), P(20, 33), P(19, 41), P(13, 47),
                                        P(10.5 + curl, 52.5), P(13, 57), P(18.5, 56), P(19.5, 51.5), P(16.5, 50)},
                                       6);
  auto halfWidth = [](double t) {
    if (t < 0.12) return 4.2 - 6.0 * t;
    if (t < 0.35) return 3.5 + 15.0 * (t - 0.12);
    if (t < 0.5) return 7.0 - 25.0 * (t - 0.35);
    return std::max(0.9, 3.25 - 3.5 * (t - 0.5));
  };
  cairo_new_path(cr);
  RibbonPath(cr, spine, [&](double t) { return halfWidth(t) * sx; });
  FillLinear(cr, P(8, 30), P(28, 30), back, belly);
  cairo_save(cr);
  cairo_clip(cr);
  // Ridges across the body.
  for (size_t i = 4; i + 2 < spine.size(); i += 3) {
    const Pt a = spine[i - 1], b = spine[i + 1];
    Pt d = b - a;
    const double len = std::hypot(d.X, d.Y);
    d = d * (1 / len);
    const Pt n{-d.Y, d.X};
    const double hw = halfWidth(static_cast<double>(i) / (spine.size() - 1)) * sx + 1;
    MoveTo(cr, spine[i] + n * hw);
    LineTo(cr, spine[i] - n * hw);
  }
  SetColour(cr, Darker(back, 0.25), 0.55);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  Sheen(cr, 21 * sx, 28 * sy, 3 * sx, 6 * sy, 0.5);
  cairo_restore(cr);
  cairo_new_path(cr);
  RibbonPath(cr, spine, [&](double t) { return halfWidth(t) * sx; });
  Stroke(cr, outline, lw);

  // Head with a crown and a long snout.
  cairo_new_path(cr);
  RibbonPath(cr, {P(24, 10.5), P(29, 11.5), P(w / sx - 1.6, 12.5)}, [&](double t) { return (2.1 - 0.4 * t) * sy; });
  FillVertical(cr, 9 * sy, 15 * sy, body, belly);
  Stroke(cr, outline, lw);
  cairo_new_path(cr);
  EllipsePath(cr, 21 * sx, 9 * sy, 6.2 * sx, 5.6 * sy);
  FillVertical(cr, 3 * sy, 15 * sy, body, Mix(body, belly, 0.5));
  Stroke(cr, outline, lw);
  cairo_new_path(cr);
  for (int i = 0; i < 3; ++i) {
    const double x = (15.5 + i * 3.2) * sx;
    cairo_move_to(cr, x - 1.4 * sx, 4.8 * sy);
    cairo_line_to(cr, x + 0.3 * sx, (1.0 + (i == 1 ? -0.3 : 0.4)) * sy + lw / 2);
    cairo_line_to(cr, x + 1.5 * sx, 4.6 * sy);
  }
  SetColour(cr, back);
  cairo_fill_preserve(cr);
  Stroke(cr, outline, lw * 0.8);
  Eye(cr, P(22.5, 8.5), 2.6 * sx, Hex(0x2A4ACC), outline, 0.8);
}

// ---------------------------------------------------------------------------------------
// Manta: seen from above, head to the right with its two horn-like head fins, wings to the
// top and bottom of the picture, a long thin tail. The wings beat: picture A spreads them
// wide, picture B sweeps the tips back and in, darker as they turn down.

namespace {

// Half the manta's outline as a chain of cubic segments p0 c c p1 c c p2 ..., written as
// (x, distance from the middle line), from the mouth round one wing to the tail root.
std::vector<Pt> MantaHalfOutline(double w, double pad, double tipX, double span, double beat) {
  return {{151, 0},
          // Head fin: a narrow horn rolled forward, its tip at the picture's front edge.
          {155, 2.5},
          {w - pad - 4, 3.0},
          {w - pad, 5.5},
          {w - pad + 0.3, 8.5},
          {w - 6, 10.5},
          {156, 10.5},
          // Side of the head and the leading edge out to the wing tip.
          {150, 10.5},
          {142, 12},
          {134, 16},
          {131, 27},
          {tipX + 9, span - 1},
          {tipX, span},
          // Trailing edge, swept in, back to the body.
          {tipX - 3 + 8 * beat, span - 14},
          {88, 22},
          {70, 12},
          // Small pelvic lobe and the root of the tail.
          {65, 9},
          {59, 10},
          {57, 4},
          {56, 2},
          {56, 1},
          {56, 0}};
}

void MantaOutlinePath(cairo_t* cr, const std::vector<Pt>& half, double cy) {
  std::vector<Pt> upper, lower;
  for (const Pt& p : half) upper.push_back({p.X, cy - p.Y});
  for (auto it = half.rbegin(); it != half.rend(); ++it) lower.push_back({it->X, cy + it->Y});
  cairo_new_sub_path(cr);
  MoveTo(cr, upper[0]);
  for (size_t i = 1; i + 2 < upper.size(); i += 3) CurveTo(cr, upper[i], upper[i + 1], upper[i + 2]);
  LineTo(cr, lower[0]);
  for (size_t i = 1; i + 2 < lower.size(); i += 3) CurveTo(cr, lower[i], lower[i + 1], lower[i + 2]);
  cairo_close_path(cr);
}

}  // namespace

void DrawManta(cairo_t* cr, double w, double h, double phase) {
  const Rgb back = Hex(0x2A2E50), wing = Hex(0x434C78), edge = Hex(0x7A86B4);
  const Rgb outline = Hex(0x10132A), patch = Hex(0xE8ECF6);
  const double lw = 1.6;
  const double pad = 0.4 + lw / 2;
  const double cy = h / 2;
  const double beat = (phase + 1) / 2;  // 0 spread (A) .. 1 swept (B)
  const double tipX = 116 - 20 * beat;
  const double span = (cy - pad) - 2.5 * beat;

  // The tail first, under the body.
  const double wag = phase * 2.5;
  cairo_new_path(cr);
  RibbonPath(cr, Spline({{62, cy}, {40, cy + wag * 0.4}, {18, cy - wag}, {pad + 0.8, cy + wag}}, 8),
             [](double t) { return 2.3 - 1.4 * t; });
  SetColour(cr, back);
  cairo_fill_preserve(cr);
  Stroke(cr, outline, lw * 0.7);

  const std::vector<Pt> half = MantaHalfOutline(w, pad, tipX, span, beat);
  cairo_new_path(cr);
  MantaOutlinePath(cr, half, cy);
  // Wings lighter toward their tips; B darkens the tips, turned down away from the light.
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, h);
  const Rgb tipColour = Mix(edge, back, beat * 0.7);
  AddStop(shade, 0.0, tipColour);
  AddStop(shade, 0.28, wing);
  AddStop(shade, 0.5, back);
  AddStop(shade, 0.72, wing);
  AddStop(shade, 1.0, tipColour);
  cairo_set_source(cr, shade);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(shade);
  cairo_save(cr);
  cairo_clip(cr);
  // The body's mass along the middle, glossy.
  cairo_new_path(cr);
  EllipsePath(cr, 108, cy, 48, 13);
  FillVertical3(cr, cy - 13, cy + 13, wing, Lighter(wing, 0.15), wing);
  cairo_new_path(cr);
  Sheen(cr, 118, cy - 4, 34, 5, 0.4);
  // White shoulder patches, the manta's mark.
  for (double side : {-1.0, 1.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, 146, cy + side * 11);
    cairo_curve_to(cr, 134, cy + side * 13, 124, cy + side * 20, tipX + 6, cy + side * (span - 8));
    cairo_curve_to(cr, 122, cy + side * 16, 132, cy + side * 10, 142, cy + side * 7);
    cairo_close_path(cr);
    SetColour(cr, patch, 0.9);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_new_path(cr);
  MantaOutlinePath(cr, half, cy);
  Stroke(cr, outline, lw);
  // Mouth between the head fins, and the eyes on the sides of the head.
  EllipsePath(cr, 153, cy, 2.2, 3.2);
  SetColour(cr, Hex(0x0A0A18));
  cairo_fill(cr);
  for (double side : {-1.0, 1.0}) {
    EllipsePath(cr, 149, cy + side * 10, 2.2, 1.9);
    SetColour(cr, Hex(0x0A0A14));
    cairo_fill(cr);
    EllipsePath(cr, 149.6, cy + side * 10 - 0.6, 0.8, 0.7);
    SetColour(cr, White);
    cairo_fill(cr);
  }
}

// ---------------------------------------------------------------------------------------
// Crab: seen from the front, big claws raised, eyes on stalks, three legs a side. The walk
// moves the legs of each side in turn.

namespace {

struct CrabPalette {
  Rgb ShellTop, Shell, Under, Leg, Claw, Outline;
};

CrabPalette CrabColours(CrabLook look) {
  switch (look) {
    case CrabLook::Red:
      return {Hex(0xFF8A5A), Hex(0xE2402A), Hex(0xFFB07A), Hex(0xD8452E), Hex(0xF05A38), Hex(0x5A0E06)};
    case CrabLook::Purple:
      return {Hex(0xD4A0FF), Hex(0x9648D8), Hex(0xE4C4FF), Hex(0x8440C8), Hex(0xA85AE8), Hex(0x2E0A50)};
    case CrabLook::Eaten: break;
  }
  return {Hex(0xFFF4B8), Hex(0xE8D070), Hex(0xFFF0C0), Hex(0xD8BE60), Hex(0xEAD47A), Hex(0x6A5418)};
}

}  // namespace

void DrawCrab(cairo_t* cr, double w, double h, CrabLook look, int legPose) {
  const CrabPalette p = CrabColours(look);
  const double lw = 1.3;
  const double pad = 0.4 + lw / 2;
  const double cx = w / 2;
  const bool eaten = look == CrabLook::Eaten;

  // One side of legs and claw, drawn for x = cx + side * dx.
  auto side = [&](double s, int pose) {
    auto X = [&](double dx) { return cx + s * dx; };
    // Three legs; pose 0, 1, 2 lifts and plants them in turn.
    for (int i = 0; i < 3; ++i) {
      const int step = (pose + i + (s > 0 ? 1 : 0)) % 3;
      const double lift = step == 0 ? 3.5 : 0.0;
      const double reach = (step - 1) * 2.6;
      const Pt hip{X(14 + i * 2.5), 29 + i * 3.0};
      const Pt knee{X(24 + i * 3.5 + reach * 0.5), 24 + i * 2.5 - lift};
      const Pt foot{X(29 + i * 3.2 + reach), h - pad - lift * 0.8};
      cairo_new_path(cr);
      RibbonPath(cr, Spline({hip, knee, foot}, 6), [](double t) { return 2.2 - 1.2 * t; });
      SetColour(cr, Darker(p.Leg, 0.08 * (2 - i)));
      cairo_fill_preserve(cr);
      Stroke(cr, p.Outline, lw * 0.8);
    }
    // Arm and claw, raised. The claw is a round pincer whose jaws open toward the middle
    // and upward; they open wider in picture B.
    const double open = eaten ? 0.18 : (pose == 1 ? 0.55 : 0.32);
    const Pt claw{X(w / 2 - pad - 8.5), 12.5};
    const double r = 8.3;
    cairo_new_path(cr);
    RibbonPath(cr, Spline({{X(16), 27}, {X(26), 28}, {X(w / 2 - pad - 6), 24}, Lerp(claw, {X(w / 2 - 6), 24}, 0.4)}, 6),
               [](double t) { return 2.9 - 0.5 * t; });
    FillVertical(cr, 18, 32, p.Claw, p.Leg);
    Stroke(cr, p.Outline, lw * 0.8);
    // Jaws point up and inward: angle measured in picture space.
    const double mouth = s < 0 ? -Pi / 2 + 0.55 : -Pi / 2 - 0.55;
    auto clawPath = [&] {
      cairo_new_path(cr);
      cairo_move_to(cr, claw.X + std::cos(mouth) * r * 0.15, claw.Y + std::sin(mouth) * r * 0.15);
      cairo_arc(cr, claw.X, claw.Y, r, mouth + open, mouth - open + 2 * Pi);
      cairo_close_path(cr);
    };
    clawPath();
    FillRadial(cr, {claw.X - s * 2, claw.Y - 3}, r * 1.5, Lighter(p.Claw, 0.45), Darker(p.Claw, 0.1));
    cairo_save(cr);
    cairo_clip(cr);
    Sheen(cr, claw.X - s * 2.5, claw.Y - 3, 3.5, 2.2, 0.7);
    cairo_restore(cr);
    clawPath();
    Stroke(cr, p.Outline, lw);
    // Little teeth on the jaws' inner edges.
    for (double edge : {mouth + open, mouth - open}) {
      const Pt dir{std::cos(edge), std::sin(edge)};
      const Pt n{-dir.Y, dir.X};
      const double toward = edge > mouth ? 1 : -1;
      for (double f : {0.45, 0.75}) {
        const Pt at = claw + dir * (r * f);
        cairo_move_to(cr, at.X, at.Y);
        cairo_line_to(cr, at.X - n.X * toward * 1.6 * -1, at.Y - n.Y * toward * 1.6 * -1);
      }
    }
    Stroke(cr, p.Outline, 0.9);
  };
  side(-1, legPose);
  side(1, legPose);

  // Eye stalks and eyes.
  for (double s : {-1.0, 1.0}) {
    const Pt base{cx + s * 4.5, 17}, eye{cx + s * 6.5, 5.5};
    cairo_new_path(cr);
    cairo_move_to(cr, base.X, base.Y);
    cairo_line_to(cr, eye.X, eye.Y);
    Stroke(cr, p.Outline, 3.2);
    cairo_move_to(cr, base.X, base.Y);
    cairo_line_to(cr, eye.X, eye.Y);
    Stroke(cr, p.Leg, 1.6);
    if (eaten) {
      // Shut eyes under heavy lids.
      cairo_new_path(cr);
      cairo_arc(cr, eye.X, eye.Y, 3.6, 0, 2 * Pi);
      FillVertical(cr, eye.Y - 3.6, eye.Y + 3.6, p.ShellTop, p.Shell);
      Stroke(cr, p.Outline, 1.0);
      cairo_arc(cr, eye.X, eye.Y - 0.5, 2.4, Pi * 0.15, Pi * 0.85);
      Stroke(cr, p.Outline, 1.1);
    } else {
      Eye(cr, eye, 3.8, Hex(0x202020), p.Outline, 1.0);
    }
  }

  // Shell: a wide dome.
  auto shell = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 20, 27);
    cairo_curve_to(cr, cx - 20, 16, cx - 10, 13.5, cx, 13.5);
    cairo_curve_to(cr, cx + 10, 13.5, cx + 20, 16, cx + 20, 27);
    cairo_curve_to(cr, cx + 19, 35, cx + 10, 38, cx, 38);
    cairo_curve_to(cr, cx - 10, 38, cx - 19, 35, cx - 20, 27);
    cairo_close_path(cr);
  };
  shell();
  FillVertical3(cr, 13, 38, p.ShellTop, p.Shell, p.Under, 0.55);
  cairo_save(cr);
  cairo_clip(cr);
  Sheen(cr, cx - 6, 18, 8, 3, 0.65);
  // Spots on the shell.
  for (int i = -1; i <= 1; ++i) {
    EllipsePath(cr, cx + i * 9, 21 + std::abs(i) * 2.5, 1.6, 1.2);
    SetColour(cr, Darker(p.Shell, 0.25), 0.7);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  shell();
  Stroke(cr, p.Outline, lw);
  // A smile.
  MouthLine(cr, {cx - 4, 29}, {cx + 4, 29}, eaten ? -2.0 : 2.5, p.Outline, 1.2);
}

// ---------------------------------------------------------------------------------------
// A cluster of grey bubbles, big at the bottom and small at the top.

void DrawBubbleCluster(cairo_t* cr, double w, double h) {
  struct Bubble {
    double X, Y, R;
  };
  const double sx = w / 28.0, sy = h / 40.0;
  const Bubble bubbles[] = {{14.2, 30.6, 8.4}, {6.4, 18.0, 5.0}, {18.6, 15.0, 4.4},
                            {11.0, 7.6, 3.4},  {21.8, 4.4, 2.7}, {4.4, 8.5, 1.9}};
  for (const Bubble& b : bubbles) {
    const Pt c{b.X * sx, b.Y * sy};
    const double r = b.R * std::min(sx, sy);
    cairo_new_path(cr);
    cairo_arc(cr, c.X, c.Y, r, 0, 2 * Pi);
    FillRadial(cr, {c.X - r * 0.35, c.Y - r * 0.35}, r * 1.4, Hex(0xE4E8EE), Hex(0x9098A8));
    Stroke(cr, Hex(0x505868), r > 3 ? 1.1 : 0.9);
    cairo_arc(cr, c.X - r * 0.38, c.Y - r * 0.38, r * 0.28, 0, 2 * Pi);
    SetColour(cr, White);
    cairo_fill(cr);
    if (r > 3) {
      cairo_arc(cr, c.X, c.Y, r * 0.68, Pi * 0.1, Pi * 0.45);
      SetColour(cr, White, 0.8);
      cairo_set_line_width(cr, 1.0);
      cairo_stroke(cr);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Remains of an eaten creature: a little fish skeleton among flakes and tiny bubbles.
// Frame 1 has the same pieces drifted outward and turned. Depends only on the size, the
// frame and the colours, so the lists that share fragment pictures get identical pixels.

void DrawFragments(cairo_t* cr, double size, int frame, FragmentColours colours) {
  const Rgb bone = Hex(0xF6F0DE), boneLine = Hex(0x6A5640);
  const Rgb flakeA = colours == FragmentColours::Prey ? Hex(0xF2786E) : Hex(0x5A6498);
  const Rgb flakeB = colours == FragmentColours::Prey ? Hex(0xFFB050) : Hex(0xC4CCE4);
  const Rgb flakeLine = colours == FragmentColours::Prey ? Hex(0x7A2418) : Hex(0x1A1E38);
  const double c = size / 2;
  const double lw = size < 25 ? 0.8 : 1.0;
  const double spread = frame == 0 ? 1.0 : 1.35;
  Rng rng(static_cast<uint32_t>(size * 7 + (colours == FragmentColours::Manta ? 1 : 0)));

  // Flakes around the middle.
  const int flakes = 7;
  for (int i = 0; i < flakes; ++i) {
    const double angle = 2 * Pi * i / flakes + rng.Range(-0.3, 0.3);
    const double dist = size * rng.Range(0.26, 0.33) * spread;
    const double r = size * rng.Range(0.06, 0.09) * (frame == 0 ? 1.0 : 0.85);
    const Pt at{c + std::cos(angle) * dist, c + std::sin(angle) * dist};
    const double turn = rng.Range(0, Pi) + frame * 0.6;
    cairo_save(cr);
    cairo_translate(cr, std::clamp(at.X, r + 1, size - r - 1), std::clamp(at.Y, r + 1, size - r - 1));
    cairo_rotate(cr, turn);
    cairo_new_path(cr);
    EllipsePath(cr, 0, 0, r * 1.3, r * 0.8);
    cairo_restore(cr);
    SetColour(cr, i % 2 == 0 ? flakeA : flakeB);
    cairo_fill_preserve(cr);
    Stroke(cr, flakeLine, lw * 0.8);
  }
  // Tiny bubbles rising.
  for (int i = 0; i < 3; ++i) {
    const double r = size * (0.045 + 0.015 * i);
    const Pt at{c + size * (rng.Range(-0.35, 0.35)), size * (0.16 - 0.04 * i) + (frame == 0 ? 2.0 : 0.0)};
    cairo_new_path(cr);
    cairo_arc(cr, std::clamp(at.X, r + 1, size - r - 1), std::max(at.Y, r + 1), r, 0, 2 * Pi);
    SetColour(cr, Hex(0xDDE4EE));
    cairo_fill_preserve(cr);
    Stroke(cr, Hex(0x505868), lw * 0.7);
  }

  // The skeleton: head, spine with ribs, tail; turned a little more in frame 1.
  cairo_save(cr);
  cairo_translate(cr, c, c);
  cairo_rotate(cr, frame == 0 ? -0.15 : 0.25);
  const double L = size * 0.36;  // half length
  cairo_new_path(cr);
  // Tail fork.
  cairo_move_to(cr, -L * 0.75, 0);
  cairo_line_to(cr, -L, -L * 0.32);
  cairo_move_to(cr, -L * 0.75, 0);
  cairo_line_to(cr, -L, L * 0.32);
  // Spine and ribs.
  cairo_move_to(cr, -L * 0.75, 0);
  cairo_line_to(cr, L * 0.35, 0);
  for (int i = 0; i < 3; ++i) {
    const double x = -L * 0.45 + i * L * 0.28;
    const double rib = L * (0.22 + 0.06 * i);
    cairo_move_to(cr, x + rib * 0.25, -rib);
    cairo_line_to(cr, x, 0);
    cairo_line_to(cr, x + rib * 0.25, rib);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, boneLine);
  cairo_set_line_width(cr, lw + 1.6);
  cairo_stroke_preserve(cr);
  SetColour(cr, bone);
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  // Head.
  cairo_new_path(cr);
  cairo_move_to(cr, L * 0.30, -L * 0.38);
  cairo_curve_to(cr, L * 0.80, -L * 0.42, L * 1.05, -L * 0.05, L * 1.0, L * 0.05);
  cairo_curve_to(cr, L * 0.85, L * 0.35, L * 0.55, L * 0.40, L * 0.30, L * 0.38);
  cairo_close_path(cr);
  SetColour(cr, bone);
  cairo_fill_preserve(cr);
  Stroke(cr, boneLine, lw);
  // A crossed-out eye.
  const double e = L * 0.13;
  cairo_move_to(cr, L * 0.62 - e, -L * 0.12 - e);
  cairo_line_to(cr, L * 0.62 + e, -L * 0.12 + e);
  cairo_move_to(cr, L * 0.62 + e, -L * 0.12 - e);
  cairo_line_to(cr, L * 0.62 - e, -L * 0.12 + e);
  Stroke(cr, boneLine, lw);
  cairo_restore(cr);
}

}  // namespace artgen
