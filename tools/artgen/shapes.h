// Small drawing helpers shared by every creature: points and curves, ribbons along a
// spine, shaded fills with outlines, eyes, glints, and a tiny deterministic random source.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "colour.h"

namespace artgen {

inline constexpr double Pi = 3.14159265358979323846;

struct Pt {
  double X = 0, Y = 0;
};
inline Pt operator+(Pt a, Pt b) { return {a.X + b.X, a.Y + b.Y}; }
inline Pt operator-(Pt a, Pt b) { return {a.X - b.X, a.Y - b.Y}; }
inline Pt operator*(Pt a, double k) { return {a.X * k, a.Y * k}; }
Pt Lerp(Pt a, Pt b, double t);
Pt Rotate(Pt p, Pt centre, double radians);

// A cubic Bézier curve and its samples.
struct Cubic {
  Pt P0, P1, P2, P3;
  Pt At(double t) const;
  Pt Tangent(double t) const;
};
std::vector<Pt> Sample(const Cubic& c, int count);
// A smooth curve through every knot (Catmull-Rom), sampled perSegment times per span.
std::vector<Pt> Spline(const std::vector<Pt>& knots, int perSegment);

void MoveTo(cairo_t* cr, Pt p);
void LineTo(cairo_t* cr, Pt p);
void CurveTo(cairo_t* cr, Pt c1, Pt c2, Pt p);
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

// A closed outline around a spine, half as wide as halfWidth(t) at each point (t from 0 at
// the first spine point to 1 at the last), with round ends. Used for tails, legs, branches.
void RibbonPath(cairo_t* cr, const std::vector<Pt>& spine, const std::function<double(double)>& halfWidth);

// Fill the current path with a vertical gradient and keep the path.
void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom);
void FillVertical3(cairo_t* cr, double y0, double y1, Rgb top, Rgb middle, Rgb bottom, double middleAt = 0.5);
void FillRadial(cairo_t* cr, Pt centre, double radius, Rgb inner, Rgb outer);
void FillLinear(cairo_t* cr, Pt from, Pt to, Rgb a, Rgb b);
// Stroke the current path (and drop it) in a colour and width with round joins.
void Stroke(cairo_t* cr, Rgb colour, double width);
void StrokeKeep(cairo_t* cr, Rgb colour, double width);

// A soft white sheen: an ellipse fading from white at its centre, clipped to the current
// clip. Reads as a glossy highlight on a rounded body.
void Sheen(cairo_t* cr, double cx, double cy, double rx, double ry, double strength);

enum class EyeLook { Open, Closed, Hurt };
// A cartoon eye: white, coloured iris, pupil looking forward (+x), glint, outline.
void Eye(cairo_t* cr, Pt centre, double radius, Rgb iris, Rgb outline, double lineWidth, EyeLook look = EyeLook::Open);

// Deterministic pseudo-random numbers: the same seed draws the same art on every run.
class Rng {
 public:
  explicit Rng(uint32_t seed) : State(seed * 2654435761u + 12345u) {}
  double Uniform();  // 0 to 1
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

 private:
  uint32_t State;
};

}  // namespace artgen
