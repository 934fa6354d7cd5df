/*
 * Geometry and painting helpers on top of cairo. Points combine through plain vector arithmetic;
 * Cubic and Spline turn control points into sampled point lists, and RibbonPath builds a closed
 * outline around such a list. The fill helpers and StrokeKeep paint the current path and keep it,
 * so one path can be filled and then outlined; Stroke clears it afterwards. StrokeKeep leaves its
 * colour, width, join and cap set on the context for later drawing.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace artgen {

// t = 0 gives a, t = 1 gives b; values outside 0..1 extrapolate along the line.
Pt Lerp(Pt a, Pt b, double t) { return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t}; }

Pt Rotate(Pt p, Pt centre, double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  const Pt d = p - centre;
  // In cairo's y-down space a positive angle turns clockwise on screen: (1, 0) rotated about the
  // origin by Pi/2 becomes (0, 1), straight below.
  return {centre.X + d.X * c - d.Y * s, centre.Y + d.X * s + d.Y * c};
}

Pt Cubic::At(double t) const {
  const double u = 1 - t;
  // Bernstein weights u³, 3u²t, 3ut² and t³ sum to 1, so t = 0 gives P0 and t = 1 gives P3.
  return P0 * (u * u * u) + P1 * (3 * u * u * t) + P2 * (3 * u * t * t) + P3 * (t * t * t);
}

Pt Cubic::Tangent(double t) const {
  const double u = 1 - t;
  // The derivative of At, not normalised; it has zero length where control points coincide at an
  // end, such as P1 == P0 at t = 0.
  return (P1 - P0) * (3 * u * u) + (P2 - P1) * (6 * u * t) + (P3 - P2) * (3 * t * t);
}

std::vector<Pt> Sample(const Cubic& c, int count) {
  std::vector<Pt> points;
  // Both ends are included, t = 0 and t = 1.
  for (int i = 0; i < count; ++i) points.push_back(c.At(static_cast<double>(i) / (count - 1)));
  return points;
}

std::vector<Pt> Spline(const std::vector<Pt>& k, int perSegment) {
  std::vector<Pt> points;
  const size_t n = k.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    // Missing neighbours at the ends are replaced by the end knot itself, so the curve still
    // starts and ends exactly on the first and last knots.
    const Pt p0 = k[i == 0 ? 0 : i - 1], p1 = k[i], p2 = k[i + 1], p3 = k[i + 2 < n ? i + 2 : n - 1];
    // The Catmull-Rom tangent (p2 - p0)/2 becomes a Bézier control point one third along it, hence
    // the sixths; the curve passes through p1 and p2.
    const Cubic c{p1, p1 + (p2 - p0) * (1.0 / 6), p2 - (p3 - p1) * (1.0 / 6), p2};
    for (int j = 0; j < perSegment; ++j) points.push_back(c.At(static_cast<double>(j) / perSegment));
  }
  // Each span is sampled from j = 0 up to but excluding its end, and the last knot is added once,
  // so n knots give (n - 1) × perSegment + 1 points; one knot gives just that knot, none an empty
  // list.
  if (n > 0) points.push_back(k[n - 1]);
  return points;
}

void MoveTo(cairo_t* cr, Pt p) { cairo_move_to(cr, p.X, p.Y); }
void LineTo(cairo_t* cr, Pt p) { cairo_line_to(cr, p.X, p.Y); }
void CurveTo(cairo_t* cr, Pt c1, Pt c2, Pt p) { cairo_curve_to(cr, c1.X, c1.Y, c2.X, c2.Y, p.X, p.Y); }

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // The scale turns a unit circle into the ellipse and is undone before any stroke, so later line
  // widths stay unscaled; the new sub-path stops cairo joining the arc to the previous point with
  // a line.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
  cairo_restore(cr);
}

void RibbonPath(cairo_t* cr, const std::vector<Pt>& spine, const std::function<double(double)>& halfWidth) {
  const size_t n = spine.size();
  if (n < 2) return;
  std::vector<Pt> left, right;
  std::vector<double> widths;
  for (size_t i = 0; i < n; ++i) {
    const Pt a = spine[i == 0 ? 0 : i - 1];
    const Pt b = spine[i + 1 < n ? i + 1 : n - 1];
    // The direction at each point runs from its previous to its next neighbour, one-sided at the
    // ends; a zero-length step falls back to +x so the normal stays defined.
    Pt d = b - a;
    const double len = std::hypot(d.X, d.Y);
    d = len > 0 ? d * (1 / len) : Pt{1, 0};
    // The direction turned a quarter: for a spine heading +x it points +y, downward in cairo, so
    // left is the lower edge there.
    const Pt normal{-d.Y, d.X};
    const double w = halfWidth(static_cast<double>(i) / (n - 1));
    widths.push_back(w);
    left.push_back(spine[i] + normal * w);
    right.push_back(spine[i] - normal * w);
  }
  cairo_new_sub_path(cr);
  MoveTo(cr, left[0]);
  for (size_t i = 1; i < n; ++i) LineTo(cr, left[i]);
  // Round end at the last point, round start at the first.
  {
    const Pt c = spine[n - 1];
    const double a0 = std::atan2(left[n - 1].Y - c.Y, left[n - 1].X - c.X);
    // A negative arc from the left offset to the right offset passes through the forward
    // direction: heading +x it runs from Pi/2 down through 0 to -Pi/2, bulging past the last
    // point. The start cap mirrors this through the backward direction.
    cairo_arc_negative(cr, c.X, c.Y, widths[n - 1], a0, a0 - Pi);
  }
  // The right edge is walked back from the end, so both edges form one closed loop.
  for (size_t i = n - 1; i-- > 0;) LineTo(cr, right[i]);
  {
    const Pt c = spine[0];
    const double a0 = std::atan2(right[0].Y - c.Y, right[0].X - c.X);
    cairo_arc_negative(cr, c.X, c.Y, widths[0], a0, a0 - Pi);
  }
  cairo_close_path(cr);
}

void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
  // The gradient runs from y0 to y1 whatever the path's extent; outside that range the end colours
  // hold, cairo's default padding for gradients.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  AddStop(p, 0, top);
  AddStop(p, 1, bottom);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  // cairo_set_source keeps its own reference, so the pattern can be released while the context
  // still uses it.
  cairo_pattern_destroy(p);
}

void FillVertical3(cairo_t* cr, double y0, double y1, Rgb top, Rgb middle, Rgb bottom, double middleAt) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  AddStop(p, 0, top);
  AddStop(p, middleAt, middle);
  AddStop(p, 1, bottom);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

void FillRadial(cairo_t* cr, Pt centre, double radius, Rgb inner, Rgb outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(centre.X, centre.Y, 0, centre.X, centre.Y, radius);
  AddStop(p, 0, inner);
  AddStop(p, 1, outer);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

void FillLinear(cairo_t* cr, Pt from, Pt to, Rgb a, Rgb b) {
  cairo_pattern_t* p = cairo_pattern_create_linear(from.X, from.Y, to.X, to.Y);
  AddStop(p, 0, a);
  AddStop(p, 1, b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

void StrokeKeep(cairo_t* cr, Rgb colour, double width) {
  SetColour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke_preserve(cr);
}

void Stroke(cairo_t* cr, Rgb colour, double width) {
  StrokeKeep(cr, colour, width);
  cairo_new_path(cr);
}

void Sheen(cairo_t* cr, double cx, double cy, double rx, double ry, double strength) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, strength);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void Eye(cairo_t* cr, Pt c, double r, Rgb iris, Rgb outline, double lineWidth, EyeLook look) {
  if (look == EyeLook::Closed) {
    // A shut eye: a downward arc with the lid's outline.
    cairo_new_path(cr);
    // The arc's centre sits above the eye and its angles span Pi/2, the bottom in y-down space, so
    // the stroke sags like a shut lid.
    cairo_arc(cr, c.X, c.Y - r * 0.3, r, Pi * 0.15, Pi * 0.85);
    Stroke(cr, outline, lineWidth * 1.3);
    return;
  }
  cairo_new_path(cr);
  cairo_arc(cr, c.X, c.Y, r, 0, 2 * Pi);
  FillRadial(cr, {c.X - r * 0.3, c.Y - r * 0.3}, r * 1.3, White, Hex(0xDDE6F0));
  StrokeKeep(cr, outline, lineWidth);
  cairo_new_path(cr);
  // A hurt eye shrinks the iris; the iris sits right of centre so the eye looks forward.
  const double irisR = look == EyeLook::Hurt ? r * 0.38 : r * 0.62;
  const Pt ic{c.X + r * 0.22, c.Y + r * 0.05};
  cairo_arc(cr, ic.X, ic.Y, irisR, 0, 2 * Pi);
  FillRadial(cr, ic, irisR, Lighter(iris, 0.25), Darker(iris, 0.35));
  cairo_new_path(cr);
  cairo_arc(cr, ic.X + irisR * 0.1, ic.Y, irisR * 0.55, 0, 2 * Pi);
  SetColour(cr, Hex(0x101018));
  cairo_fill(cr);
  // The glint appears only for eyes of radius 2 or more, and never smaller than 0.7 so it stays
  // visible.
  if (r >= 2.0) {
    cairo_arc(cr, ic.X - irisR * 0.25, ic.Y - irisR * 0.35, std::max(0.7, r * 0.22), 0, 2 * Pi);
    SetColour(cr, White);
    cairo_fill(cr);
  }
}

double Rng::Uniform() {
  // A 32-bit linear congruential step; the multiplication wraps modulo 2^32 through unsigned
  // overflow.
  State = State * 1664525u + 1013904223u;
  // Bits 8..31 form a 24-bit fraction of 2^24, so the result lies in [0, 1) and never reaches 1;
  // at most 16777215 / 16777216.
  return ((State >> 8) & 0xFFFFFF) / 16777216.0;
}

}  // namespace artgen
