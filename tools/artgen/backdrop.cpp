// The two backdrop corners and the hidden title picture.
//
// The left corner is a reef rock with staghorn coral, tube and vase sponges, a brain coral,
// an anemone and sea grass over a sandy floor; the right corner is a red sea fan on a reef
// with a brain coral and sponges. The second backdrop frame bends the soft parts a little
// (sway 1), so the scene breathes as the frames take turns.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art.h"
#include "fish_parts.h"

namespace artgen {

namespace {

// A branching coral grows as a tree of tapered limbs. Each limb is drawn twice, first
// wide in the outline colour for every limb, then in its own colour, so joints merge.
struct Limb {
  std::vector<Pt> Spine;
  double BaseWidth, TipWidth;
  int Depth;
};

struct BranchStyle {
  double Spread;  // angle between the two children, radians
  double Shrink;  // length of a child relative to its parent
  double Thin;    // width of a child relative to its parent
  double Bend;    // how far the sway turns a limb, radians per level
  double Jitter;  // random variation of angles
};

void Grow(std::vector<Limb>& limbs, Pt from, double angle, double length, double width, int depth,
          const BranchStyle& style, double sway, Rng& rng) {
  angle += sway * style.Bend;
  const Pt dir{std::cos(angle), std::sin(angle)};
  const Pt normal{-dir.Y, dir.X};
  const double curve = rng.Range(-0.12, 0.12) * length;
  const Pt to = from + dir * length;
  limbs.push_back(
      {Sample({from, from + dir * (length * 0.35) + normal * curve, to - dir * (length * 0.3) + normal * curve, to}, 8),
       width, width * style.Thin, depth});
  if (depth <= 0) return;
  const int children = rng.Uniform() < 0.25 && depth > 1 ? 3 : 2;
  for (int i = 0; i < children; ++i) {
    const double f = children == 2 ? (i == 0 ? -0.5 : 0.5) : (i - 1) * 0.7;
    const double a = angle + f * style.Spread + rng.Range(-style.Jitter, style.Jitter);
    Grow(limbs, to, a, length * style.Shrink * rng.Range(0.85, 1.1), width * style.Thin, depth - 1, style, sway, rng);
  }
}

void PaintLimbs(cairo_t* cr, const std::vector<Limb>& limbs, Rgb base, Rgb tip, Rgb outline, double outlineWidth,
                int maxDepth) {
  auto ribbon = [&](const Limb& limb, double extra) {
    cairo_new_path(cr);
    RibbonPath(cr, limb.Spine, [&](double t) { return limb.BaseWidth + (limb.TipWidth - limb.BaseWidth) * t + extra; });
  };
  for (const Limb& limb : limbs) {
    ribbon(limb, outlineWidth);
    SetColour(cr, outline);
    cairo_fill(cr);
  }
  for (const Limb& limb : limbs) {
    ribbon(limb, 0);
    const double depthShade = 1.0 - static_cast<double>(limb.Depth) / std::max(1, maxDepth);
    const Pt a = limb.Spine.front(), b = limb.Spine.back();
    cairo_pattern_t* p = cairo_pattern_create_linear(a.X, a.Y, b.X, b.Y);
    AddStop(p, 0, Mix(base, tip, depthShade * 0.8));
    AddStop(p, 1, Mix(base, tip, std::min(1.0, depthShade * 0.8 + 0.25)));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
}

// A rounded rock: a closed smooth outline through the knots, shaded from a lit top.
void PaintRock(cairo_t* cr, const std::vector<Pt>& knots, Rgb light, Rgb dark, Rgb outline, double top, double bottom,
               uint32_t seed) {
  std::vector<Pt> ring = knots;
  ring.push_back(knots.front());
  const std::vector<Pt> points = Spline(ring, 8);
  auto path = [&] {
    cairo_new_path(cr);
    MoveTo(cr, points.front());
    for (const Pt& p : points) LineTo(cr, p);
    cairo_close_path(cr);
  };
  path();
  FillVertical(cr, top, bottom, light, dark);
  cairo_save(cr);
  cairo_clip(cr);
  // Pits and speckles.
  Rng rng(seed);
  double minX = 1e9, maxX = -1e9;
  for (const Pt& p : knots) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
  }
  for (int i = 0; i < 40; ++i) {
    const double x = rng.Range(minX, maxX), y = rng.Range(top, bottom);
    const double r = rng.Range(1.0, 2.6);
    cairo_new_path(cr);
    EllipsePath(cr, x, y, r * 1.3, r);
    SetColour(cr, Darker(dark, 0.25), 0.55);
    cairo_fill(cr);
    EllipsePath(cr, x - 0.6, y - 0.8, r * 0.8, r * 0.5);
    SetColour(cr, Lighter(light, 0.3), 0.35);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  path();
  Stroke(cr, outline, 1.6);
}

// A tube sponge: a slightly bent tube with a dark opening at its top.
void PaintTube(cairo_t* cr, Pt base, Pt top, double radius, Rgb colour, Rgb outline) {
  const Pt mid = Lerp(base, top, 0.5) + Pt{(top.X - base.X) * 0.2, 0};
  cairo_new_path(cr);
  RibbonPath(cr, Spline({base, mid, top}, 8), [&](double t) { return radius * (1.0 + 0.12 * t); });
  FillLinear(cr, {base.X - radius, 0}, {base.X + radius, 0}, Lighter(colour, 0.35), Darker(colour, 0.2));
  Stroke(cr, outline, 1.3);
  cairo_new_path(cr);
  EllipsePath(cr, top.X, top.Y, radius * 1.12, radius * 0.45);
  SetColour(cr, Lighter(colour, 0.2));
  cairo_fill_preserve(cr);
  Stroke(cr, outline, 1.2);
  EllipsePath(cr, top.X, top.Y + radius * 0.05, radius * 0.75, radius * 0.28);
  SetColour(cr, Darker(colour, 0.65));
  cairo_fill(cr);
}

// A brain coral: a dome with meandering grooves.
void PaintBrainCoral(cairo_t* cr, Pt centre, double rx, double ry, Rgb colour, Rgb outline, uint32_t seed) {
  cairo_new_path(cr);
  cairo_move_to(cr, centre.X - rx, centre.Y);
  cairo_curve_to(cr, centre.X - rx, centre.Y - ry * 1.3, centre.X + rx, centre.Y - ry * 1.3, centre.X + rx, centre.Y);
  cairo_close_path(cr);
  FillRadial(cr, {centre.X - rx * 0.3, centre.Y - ry * 0.8}, rx * 1.3, Lighter(colour, 0.4), Darker(colour, 0.25));
  cairo_save(cr);
  cairo_clip_preserve(cr);
  Rng rng(seed);
  cairo_new_path(cr);
  for (int i = 0; i < 7; ++i) {
    const double y = centre.Y - ry * (0.1 + 0.13 * i);
    cairo_move_to(cr, centre.X - rx, y);
    for (double x = centre.X - rx; x < centre.X + rx; x += 4) cairo_line_to(cr, x + 4, y + rng.Range(-1.6, 1.6));
  }
  SetColour(cr, Darker(colour, 0.45), 0.7);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, centre.X - rx, centre.Y);
  cairo_curve_to(cr, centre.X - rx, centre.Y - ry * 1.3, centre.X + rx, centre.Y - ry * 1.3, centre.X + rx, centre.Y);
  Stroke(cr, outline, 1.4);
}

// Blades of sea grass from a root, leaning with the sway.
void PaintSeaGrass(cairo_t* cr, Pt root, int blades, double height, double sway, Rgb colour, Rgb outline,
                   uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < blades; ++i) {
    const double lean = rng.Range(-0.35, 0.35);
    const double h = height * rng.Range(0.65, 1.0);
    const double bend = (sway * 2 - 1) * h * 0.06;
    const Pt base = root + Pt{(i - blades / 2.0) * 3.0, 0};
    const Pt tip = base + Pt{lean * h + bend * 1.6, -h};
    const std::vector<Pt> spine =
        Spline({base, base + Pt{lean * h * 0.2, -h * 0.35}, base + Pt{lean * h * 0.6 + bend * 0.7, -h * 0.7}, tip}, 6);
    cairo_new_path(cr);
    RibbonPath(cr, spine, [](double t) { return 2.6 * (1 - t) + 0.8; });
    const Rgb c = Mix(colour, Lighter(colour, 0.3), rng.Uniform());
    FillLinear(cr, base, tip, Darker(c, 0.2), Lighter(c, 0.25));
    Stroke(cr, outline, 1.1);
  }
}

void PaintAnemone(cairo_t* cr, Pt base, double size, double sway, Rgb body, Rgb tips, Rgb outline) {
  const int arms = 9;
  for (int i = 0; i < arms; ++i) {
    const double a = -Pi / 2 + (i - (arms - 1) / 2.0) * 0.28 + (sway * 2 - 1) * 0.08;
    const Pt root = base + Pt{(i - (arms - 1) / 2.0) * size * 0.09, -size * 0.25};
    const Pt tip = root + Pt{std::cos(a), std::sin(a)} * size * 0.75;
    const Pt mid = Lerp(root, tip, 0.5) + Pt{std::cos(a + 1.3), std::sin(a + 1.3)} * size * 0.08;
    cairo_new_path(cr);
    RibbonPath(cr, Spline({root, mid, tip}, 6), [&](double t) { return size * (0.075 - 0.03 * t); });
    FillLinear(cr, root, tip, body, tips);
    Stroke(cr, outline, 1.0);
  }
  cairo_new_path(cr);
  EllipsePath(cr, base.X, base.Y - size * 0.12, size * 0.42, size * 0.2);
  FillVertical(cr, base.Y - size * 0.32, base.Y, Lighter(body, 0.2), Darker(body, 0.2));
  Stroke(cr, outline, 1.2);
}

// Little cup corals: a cluster of round polyps with dark mouths, dotted on a rock.
void PaintCupCorals(cairo_t* cr, Pt centre, int count, double spread, Rgb colour, Rgb outline, uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const Pt at = centre + Pt{rng.Range(-spread, spread), rng.Range(-spread * 0.5, spread * 0.5)};
    const double r = rng.Range(3.0, 4.4);
    cairo_new_path(cr);
    EllipsePath(cr, at.X, at.Y, r, r * 0.8);
    FillVertical(cr, at.Y - r, at.Y + r, Lighter(colour, 0.4), colour);
    Stroke(cr, outline, 0.9);
    EllipsePath(cr, at.X, at.Y - r * 0.1, r * 0.45, r * 0.3);
    SetColour(cr, Darker(colour, 0.55));
    cairo_fill(cr);
  }
}

void PaintStarfish(cairo_t* cr, Pt c, double r, double turn, Rgb colour, Rgb outline) {
  cairo_new_path(cr);
  for (int i = 0; i < 10; ++i) {
    const double a = turn + i * Pi / 5 - Pi / 2;
    const double rr = i % 2 == 0 ? r : r * 0.45;
    const Pt p = c + Pt{std::cos(a), std::sin(a) * 0.6} * rr;
    if (i == 0)
      MoveTo(cr, p);
    else
      LineTo(cr, p);
  }
  cairo_close_path(cr);
  FillRadial(cr, c, r, Lighter(colour, 0.3), colour);
  Stroke(cr, outline, 1.1);
}

void PaintSand(cairo_t* cr, double w, double h, const std::vector<Pt>& surface, uint32_t seed) {
  const Rgb sand = Hex(0xEED49A), sandDark = Hex(0xC8A464), outline = Hex(0x7A5A2A);
  const std::vector<Pt> line = Spline(surface, 8);
  auto path = [&] {
    cairo_new_path(cr);
    MoveTo(cr, line.front());
    for (const Pt& p : line) LineTo(cr, p);
    LineTo(cr, {line.back().X, h + 2});
    LineTo(cr, {line.front().X, h + 2});
    cairo_close_path(cr);
  };
  double top = h;
  for (const Pt& p : surface) top = std::min(top, p.Y);
  path();
  FillVertical(cr, top, h, sand, sandDark);
  cairo_save(cr);
  cairo_clip(cr);
  Rng rng(seed);
  for (int i = 0; i < 120; ++i) {
    const double x = rng.Range(0, w), y = rng.Range(top, h);
    cairo_rectangle(cr, x, y, 1.2, 1.2);
    SetColour(cr, rng.Uniform() < 0.5 ? Darker(sand, 0.25) : Lighter(sand, 0.4), 0.7);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_new_path(cr);
  MoveTo(cr, line.front());
  for (const Pt& p : line) LineTo(cr, p);
  Stroke(cr, outline, 1.4);
}

// A sea fan: a flat net of fine branches spreading from one root. Main rays fan out from
// the root to a rounded edge; cross-links between neighbouring rays make the net. The sway
// turns every point about the root, more toward the edge.
void PaintSeaFan(cairo_t* cr, Pt root, double width, double sway) {
  const Rgb red = Hex(0xE02A40), light = Hex(0xFF7A80), outline = Hex(0x5A0814);
  const int rays = 25, rings = 12;
  Rng rng(41);
  // Net points: ray i, ring k (k = rings is the fan's edge).
  std::vector<std::vector<Pt>> net(rays, std::vector<Pt>(rings + 1));
  const double swing = (sway * 2 - 1) * 0.025;
  // Rays grow in groups from a few trunks: near the root a ray follows its trunk, then it
  // parts from it. Edge reach varies a little from ray to ray, smoothed.
  constexpr int Trunks = 6;
  std::vector<double> reach(rays);
  for (int i = 0; i < rays; ++i) {
    const double u = static_cast<double>(i) / (rays - 1) * 2 - 1;
    reach[i] = 128 * std::sqrt(std::max(0.0, 1 - 0.55 * u * u)) * rng.Range(0.92, 1.0);
  }
  for (int i = 0; i < rays; ++i) {
    const double u = static_cast<double>(i) / (rays - 1) * 2 - 1;  // -1 left .. 1 right
    const double angle = -Pi / 2 + u * 1.25 + rng.Range(-0.05, 0.05);
    const int trunk = std::min(Trunks - 1, i * Trunks / rays);
    const double trunkU = (trunk + 0.5) / Trunks * 2 - 1;
    const double trunkAngle = -Pi / 2 + trunkU * 1.1;
    const double edge = (reach[std::max(0, i - 1)] + 2 * reach[i] + reach[std::min(rays - 1, i + 1)]) / 4;
    for (int k = 0; k <= rings; ++k) {
      const double f = 0.12 + 0.88 * k / rings;
      const double part = std::min(1.0, k / 3.5);
      const double a = trunkAngle + (angle - trunkAngle) * part * part * (3 - 2 * part);
      const double wobble = k == 0 ? 0 : rng.Range(-1.3, 1.3);
      Pt p = root + Pt{std::cos(a), std::sin(a)} * (edge * f) + Pt{wobble, wobble * 0.6};
      p = Rotate(p, root, swing * f);
      p.X = std::min(p.X, width - 1.6);
      p.Y = std::max(p.Y, 1.6);
      net[i][k] = p;
    }
  }
  // Which cross-links exist: most, not all, and none deep inside the trunks.
  std::vector<std::vector<bool>> link(rays, std::vector<bool>(rings + 1));
  for (int i = 0; i + 1 < rays; ++i)
    for (int k = 2; k <= rings; ++k) link[i][k] = rng.Uniform() < 0.85;
  auto drawNet = [&](double grow, Rgb colour) {
    SetColour(cr, colour);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Cross-links, fine.
    cairo_new_path(cr);
    for (int i = 0; i + 1 < rays; ++i)
      for (int k = 2; k <= rings; ++k) {
        if (!link[i][k]) continue;
        const Pt a = net[i][k], b = net[i + 1][k - (k > 3 && (i + k) % 3 == 0 ? 1 : 0)];
        MoveTo(cr, a);
        CurveTo(cr, Lerp(a, b, 0.33) + Pt{0, -1.0}, Lerp(a, b, 0.66) + Pt{0, -1.0}, b);
      }
    cairo_set_line_width(cr, 1.1 + grow);
    cairo_stroke(cr);
    // Rays from the root, thick at the root and fine at the edge.
    for (int i = 0; i < rays; ++i) {
      std::vector<Pt> spine{root};
      for (int k = 0; k <= rings; ++k) spine.push_back(net[i][k]);
      cairo_new_path(cr);
      RibbonPath(cr, Spline(spine, 3), [&](double t) { return 2.2 - 1.6 * t + grow / 2; });
      cairo_fill(cr);
    }
  };
  drawNet(1.3, outline);
  drawNet(0, red);
  // Light tips along the edge.
  cairo_new_path(cr);
  for (int i = 0; i < rays; ++i) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, net[i][rings].X, net[i][rings].Y, 1.3, 0, 2 * Pi);
  }
  SetColour(cr, light);
  cairo_fill(cr);
}

}  // namespace

void DrawBackdropLeft(cairo_t* cr, double w, double h, double sway) {
  const Rgb rockLight = Hex(0xA890C0), rockDark = Hex(0x5E4C7A), rockLine = Hex(0x2C2040);
  const Rgb grass = Hex(0x4E9E7A), grassLine = Hex(0x1A3A2C);

  // Staghorn coral on top of the big rock.
  {
    std::vector<Limb> limbs;
    Rng rng(21);
    const BranchStyle style{0.75, 0.72, 0.72, 0.03, 0.2};
    Grow(limbs, {62, 86}, -Pi / 2 - 0.25, 26, 5.0, 4, style, sway, rng);
    Grow(limbs, {92, 96}, -Pi / 2 + 0.35, 20, 4.2, 3, style, sway, rng);
    PaintLimbs(cr, limbs, Hex(0xF06A4A), Hex(0xFFC8A0), Hex(0x6A1A10), 1.3, 4);
  }

  // The reef rocks, back to front.
  PaintRock(cr, {{-6, 70}, {30, 58}, {78, 72}, {118, 96}, {150, 126}, {168, 170}, {150, 230}, {60, 250}, {-6, 250}},
            rockLight, rockDark, rockLine, 55, 240, 5);
  PaintRock(cr, {{140, 150}, {180, 128}, {225, 140}, {250, 175}, {255, 230}, {170, 248}, {132, 220}},
            Mix(rockLight, Hex(0xC0A0A0), 0.3), Mix(rockDark, Hex(0x705050), 0.3), rockLine, 128, 240, 6);

  // Tube sponges in the cleft between the rocks, a vase sponge on the second rock.
  PaintTube(cr, {150, 150}, {143, 96}, 6.5, Hex(0xFFC42E), Hex(0x6A4A08));
  PaintTube(cr, {162, 152}, {168, 110}, 5.5, Hex(0xFFB020), Hex(0x6A4A08));
  PaintTube(cr, {139, 158}, {128, 126}, 4.5, Hex(0xFFD040), Hex(0x6A4A08));
  PaintTube(cr, {212, 145}, {216, 112}, 7.0, Hex(0xB060D8), Hex(0x3A1650));
  PaintTube(cr, {228, 152}, {236, 128}, 5.0, Hex(0xC070E0), Hex(0x3A1650));

  PaintCupCorals(cr, {60, 150}, 6, 12, Hex(0xFFA030), Hex(0x6A3008), 31);
  PaintCupCorals(cr, {112, 128}, 4, 8, Hex(0xFF6A8A), Hex(0x6A1830), 32);
  PaintCupCorals(cr, {196, 188}, 5, 10, Hex(0xFFD040), Hex(0x6A4A08), 33);
  PaintBrainCoral(cr, {192, 138}, 15, 9, Hex(0x8ACB6A), Hex(0x2A4A1A), 16);

  // Anemone on the big rock's shoulder.
  PaintAnemone(cr, {30, 64}, 28, sway, Hex(0xFF7AA8), Hex(0xFFE0EC), Hex(0x6A1A38));

  // Sand floor over the rocks' feet, with a brain coral, a starfish and a shell.
  PaintSand(cr, w, h, {{-2, 208}, {60, 214}, {140, 222}, {200, 218}, {262, 222}, {w + 2, 228}}, 9);
  PaintBrainCoral(cr, {100, 214}, 26, 18, Hex(0xF080B0), Hex(0x5A1A3A), 14);
  PaintSeaGrass(cr, {10, 232}, 4, 120, sway, grass, grassLine, 3);
  PaintSeaGrass(cr, {292, 228}, 5, 60, sway, grass, grassLine, 4);
  PaintSeaGrass(cr, {196, 222}, 3, 36, sway, Mix(grass, Hex(0x8A9A40), 0.5), grassLine, 7);
  PaintStarfish(cr, {248, 233}, 9, 0.3, Hex(0xFF7A2A), Hex(0x6A2A08));
  cairo_new_path(cr);
  EllipsePath(cr, 164, 236, 6, 4);
  FillVertical(cr, 232, 240, Hex(0xFFF0E4), Hex(0xF0B8A0));
  Stroke(cr, Hex(0x7A4A38), 1.1);
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, 164, 239);
    cairo_line_to(cr, 164 + i * 4, 233);
  }
  Stroke(cr, Hex(0xB07A60), 0.8);
}

void DrawBackdropRight(cairo_t* cr, double w, double h, double sway) {
  const Rgb rockLight = Hex(0xB098C4), rockDark = Hex(0x5E4C7A), rockLine = Hex(0x2C2040);

  PaintSeaFan(cr, {150, 134}, w, sway);

  // Reef rock filling the corner.
  PaintRock(cr, {{40, 168}, {80, 140}, {120, 120}, {165, 112}, {w + 8, 100}, {w + 8, 190}, {30, 190}}, rockLight,
            rockDark, rockLine, 100, 180, 8);
  PaintCupCorals(cr, {150, 140}, 5, 10, Hex(0xFFD040), Hex(0x6A4A08), 34);
  PaintTube(cr, {70, 150}, {62, 118}, 5.5, Hex(0xFF8A3A), Hex(0x6A2A08));
  PaintTube(cr, {82, 145}, {88, 124}, 4.5, Hex(0xFFA040), Hex(0x6A2A08));
  PaintAnemone(cr, {188, 112}, 22, sway, Hex(0xFFD04A), Hex(0xFFF6C8), Hex(0x6A4A08));
  PaintSand(cr, w, h, {{-2, 166}, {40, 164}, {100, 162}, {160, 166}, {w + 2, 164}}, 10);
  PaintBrainCoral(cr, {128, 166}, 22, 16, Hex(0xFFB640), Hex(0x6A4008), 15);
  PaintSeaGrass(cr, {20, 170}, 4, 44, sway, Hex(0x4E9E7A), Hex(0x1A3A2C), 5);
  PaintStarfish(cr, {178, 172}, 7.5, 1.1, Hex(0xB060E0), Hex(0x3A1650));
}

void DrawTitlePortrait(cairo_t* cr, double w, double h) {
  // The mat around the picture is the item's own light blue.
  cairo_rectangle(cr, 0, 0, w, h);
  SetColour(cr, Hex(0xD7EBFF));
  cairo_fill(cr);

  // A gilded frame.
  const double frame = 9;
  cairo_rectangle(cr, 1, 1, w - 2, h - 2);
  FillLinear(cr, {0, 0}, {w, h}, Hex(0xFFE08A), Hex(0xB07818));
  Stroke(cr, Hex(0x5A3A08), 1.5);
  cairo_rectangle(cr, frame, frame, w - 2 * frame, h - 2 * frame);
  FillLinear(cr, {w, h}, {0, 0}, Hex(0xFFE8A0), Hex(0xC08820));
  Stroke(cr, Hex(0x5A3A08), 1.2);

  // The picture: water, sand, sea grass, bubbles, and the player's fish.
  const double x0 = frame + 3, y0 = frame + 3, x1 = w - frame - 3, y1 = h - frame - 3;
  cairo_save(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  FillVertical(cr, y0, y1, Hex(0x7CC4FF), Hex(0x1E5AE0));
  cairo_new_path(cr);
  Sheen(cr, (x0 + x1) / 2, y0, (x1 - x0) * 0.7, 30, 0.45);
  PaintSand(cr, x1, y1, {{x0 - 2, y1 - 16}, {(x0 + x1) / 2, y1 - 20}, {x1 + 2, y1 - 14}}, 12);
  PaintSeaGrass(cr, {x0 + 12, y1 - 14}, 3, 50, 0, Hex(0x4E9E7A), Hex(0x1A3A2C), 6);
  PaintSeaGrass(cr, {x1 - 10, y1 - 12}, 2, 34, 1, Hex(0x4E9E7A), Hex(0x1A3A2C), 8);
  for (const auto& b : {Pt{76, 38}, Pt{84, 27}, Pt{79, 18}}) {
    const double r = b.Y > 30 ? 4.0 : b.Y > 20 ? 3.0 : 2.2;
    cairo_new_path(cr);
    cairo_arc(cr, b.X, b.Y, r, 0, 2 * Pi);
    SetColour(cr, White, 0.35);
    cairo_fill_preserve(cr);
    Stroke(cr, White, 1.0);
  }
  cairo_save(cr);
  cairo_translate(cr, (x0 + x1) / 2 - 40, 60);
  DrawPlayerFish(cr, 80, 58.6, 4, 0.0);
  cairo_restore(cr);
  cairo_restore(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  Stroke(cr, Hex(0x5A3A08), 1.2);
}

}  // namespace artgen
