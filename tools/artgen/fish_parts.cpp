/*
 * Builds cairo paths and paint steps for fish parts from a few anchor points. The body outline is
 * four cubics: joint to top of peak, to nose, to bottom of peak, and back to the joint. BodyTopAt
 * and BodyBottomAt also read the outline's height at a given x from these curves. Tails are laid
 * out with the joint at the origin, bent by SwingTail and moved onto the joint, so rays bend with
 * the outline. The Paint functions fill a part, clip to it for rays, then stroke the rebuilt
 * outline last. BodyPath, TailPath, FinPath, PectoralPath and BandPath each open a new sub-path,
 * so several can share one fill.
 */
#include "fish_parts.h"

#include <cmath>
#include <vector>

namespace artgen {

namespace {

// The four curves of the outline: joint to back, back to snout, snout to belly, belly to
// joint.
struct BodyCurves {
  // Back and Head meet at the top of the peak, and Chin and Belly at its bottom. Each curve's P3
  // is the next curve's P0.
  Cubic Back, Head, Chin, Belly;
};

BodyCurves Curves(const FishBody& b) {
  const Pt nose = b.Nose;
  // A negative BellyBlunt makes the chin borrow Blunt.
  const double chin = b.BellyBlunt < 0 ? b.Blunt : b.BellyBlunt;
  const double front = b.Nose.X - b.PeakX;
  const double rear = b.PeakX - b.TailX;
  const Pt jointTop{b.TailX, b.TailY - b.TailHalf}, jointBottom{b.TailX, b.TailY + b.TailHalf};
  const Pt top{b.PeakX, b.Top}, bottom{b.PeakX, b.Bottom};
  // The controls beside the peak share its y, so the outline is level there. For the player fish,
  // nose y 0.56h, Top 0.15h and Blunt 0.95 put the head's second control at 0.56h − 0.41h·0.95 ≈
  // 0.17h, nearly level with the back. Blunt 0 would put it on the nose and make the snout
  // pointed.
  return {{jointTop, {b.TailX + rear * 0.35, jointTop.Y}, {b.PeakX - rear * 0.5, b.Top}, top},
          {top, {b.PeakX + front * 0.55, b.Top}, {nose.X, nose.Y - (nose.Y - b.Top) * b.Blunt}, nose},
          {nose, {nose.X, nose.Y + (b.Bottom - nose.Y) * chin}, {b.PeakX + front * 0.55, b.Bottom}, bottom},
          {bottom, {b.PeakX - rear * 0.5, b.Bottom}, {b.TailX + rear * 0.35, jointBottom.Y}, jointBottom}};
}

// Forty halvings narrow t to about 1e-12. rising flips the test so Chin and Belly, which run back
// toward the tail, also work. An x beyond the curve's span drives t to the nearer end, so the
// result clamps to that end's y.
double YAtX(const Cubic& c, double x) {
  // The outline curves run monotonically in x; bisect on t.
  double lo = 0, hi = 1;
  const bool rising = c.P3.X > c.P0.X;
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    if ((c.At(mid).X < x) == rising)
      lo = mid;
    else
      hi = mid;
  }
  return c.At((lo + hi) / 2).Y;
}

}  // namespace

// With closed false, the straight segment from the lower joint point back to the upper one is left
// out.
void BodyPath(cairo_t* cr, const FishBody& b, bool closed) {
  const BodyCurves c = Curves(b);
  cairo_new_sub_path(cr);
  MoveTo(cr, c.Back.P0);
  for (const Cubic* k : {&c.Back, &c.Head, &c.Chin, &c.Belly}) CurveTo(cr, k->P1, k->P2, k->P3);
  if (closed) cairo_close_path(cr);
}

double BodyTopAt(const FishBody& b, double x) {
  const BodyCurves c = Curves(b);
  // At or behind PeakX the back curve is read, and ahead of it the head curve.
  return x <= b.PeakX ? YAtX(c.Back, x) : YAtX(c.Head, x);
}

double BodyBottomAt(const FishBody& b, double x) {
  const BodyCurves c = Curves(b);
  return x <= b.PeakX ? YAtX(c.Belly, x) : YAtX(c.Chin, x);
}

namespace {

// The tail in its own frame (joint at the origin, trailing edge toward -x), bent by the
// swing: the trailing edge shifts up or down and the leading lobe foreshortens, which is
// how a beating tail looks from the side.
Pt SwingTail(const FishTail& t, Pt p) {
  // along is 0 at the joint and for root points with positive x, rising to 1 at Length behind the
  // joint. lobe is signed (negative for the upper lobe) and is 0 when Span is 0, avoiding a
  // division by zero.
  const double along = std::min(1.0, std::max(0.0, -p.X / t.Length));
  const double lobe = t.Span > 0 ? p.Y / t.Span : 0;
  // x is scaled by Foreshorten·(1 + Phase·lobe)·along, so with positive phase the lower lobe
  // shortens more than the upper one.
  Pt q = p;
  // Only ever shortens, so a tail drawn to reach the picture's edge never leaves it.
  q.X *= 1 - t.Foreshorten * (1 + t.Phase * lobe) * along;
  // The drop grows with along squared, so points near the joint barely move. At phase 1, a point
  // at along 1 moves by 0.3·Span and one at along 0.5 by 0.075·Span.
  q.Y += t.Phase * t.Span * 0.30 * along * along;
  return t.Joint + q;
}

struct TailOutline {
  // Entries come as 1 + 3k, ending at the lower root.
  std::vector<Pt> Points;  // control polygon of cubic segments: p0 c c p c c p ...
};

TailOutline TailShape(const FishTail& t) {
  const double L = t.Length, S = t.Span, J = t.JointHalf;
  const double root = J * 1.2;  // the tail starts a little inside the body
  TailOutline o;
  auto& p = o.Points;
  switch (t.Style) {
    case TailStyle::Fan:
      // The fan's rearmost points sit 1.08·Length behind the joint, which callers allow for by
      // dividing their free length by 1.08.
      p = {{root, -J},      {-L * 0.35, -J},        {-L * 0.75, -S * 0.95},
           {-L * 0.92, -S}, {-L * 1.08, -S * 0.70}, {-L * 1.08, S * 0.70},
           {-L * 0.92, S},  {-L * 0.75, S * 0.95},  {-L * 0.35, J},
           {root, J}};
      break;
    case TailStyle::Forked: {
      // Fork 0 puts the notch as deep as the lobe tips, giving a straight edge. Fork 1 pulls it to
      // 0.45·Length.
      const Pt notch{-L * (1 - 0.55 * t.Fork), 0};
      p = {{root, -J}, {-L * 0.30, -J * 1.1},          {-L * 0.75, -S * 0.75},
           {-L, -S},   {-L * 0.90, -S * 0.55},         {notch.X - L * 0.05, -S * 0.15},
           notch,      {notch.X - L * 0.05, S * 0.15}, {-L * 0.90, S * 0.55},
           {-L, S},    {-L * 0.75, S * 0.75},          {-L * 0.30, J * 1.1},
           {root, J}};
      break;
    }
    case TailStyle::Shark: {
      // The upper lobe reaches Length + UpperLonger, while the lower lobe stops at 0.7·Length.
      const double up = L + t.UpperLonger;
      p = {{root, -J},
           {-up * 0.30, -J * 1.2},
           {-up * 0.72, -S * 0.70},
           {-up, -S},
           {-up * 0.92, -S * 0.62},
           {-L * 0.58, -S * 0.18},
           {-L * 0.50, S * 0.06},
           {-L * 0.56, S * 0.26},
           {-L * 0.62, S * 0.50},
           {-L * 0.70, S * 0.70},
           {-L * 0.48, S * 0.50},
           {-L * 0.20, J * 1.2},
           {root, J}};
      break;
    }
    case TailStyle::Crescent: {
      const double up = L + t.UpperLonger;
      const Pt notch{-L * (1 - 0.5 * t.Fork), S * 0.05};
      p = {{root, -J},     {-up * 0.35, -J * 1.3},         {-up * 0.70, -S * 0.70},
           {-up, -S},      {-up * 0.88, -S * 0.45},        {notch.X - L * 0.12, -S * 0.22},
           notch,          {notch.X - L * 0.12, S * 0.25}, {-L * 0.90, S * 0.50},
           {-L, S * 0.86}, {-L * 0.70, S * 0.62},          {-L * 0.30, J * 1.3},
           {root, J}};
      break;
    }
  }
  return o;
}

}  // namespace

void TailPath(cairo_t* cr, const FishTail& t) {
  const TailOutline o = TailShape(t);
  const auto& p = o.Points;
  cairo_new_sub_path(cr);
  MoveTo(cr, SwingTail(t, p[0]));
  // The close joins the lower root back to the upper one along x = root, which lies 1.2·JointHalf
  // ahead of the joint and so under the body.
  for (size_t i = 1; i + 2 < p.size(); i += 3)
    CurveTo(cr, SwingTail(t, p[i]), SwingTail(t, p[i + 1]), SwingTail(t, p[i + 2]));
  LineTo(cr, SwingTail(t, p.back()));
  cairo_close_path(cr);
}

void TailRays(cairo_t* cr, const FishTail& t, Rgb colour, double width, int count) {
  cairo_save(cr);
  cairo_new_path(cr);
  TailPath(cr, t);
  cairo_clip(cr);
  for (int i = 0; i < count; ++i) {
    // For count 4, f takes the values −0.75, −0.25, 0.25 and 0.75.
    const double f = (i + 0.5) / count * 2 - 1;  // -1..1 from top to bottom
    MoveTo(cr, SwingTail(t, {0, f * t.JointHalf * 0.6}));
    // Each ray runs past the trailing edge, so the clip, not the ray's length, ends it. Both ends
    // go through SwingTail so the rays bend with the tail.
    LineTo(cr, SwingTail(t, {-t.Length * 1.1, f * t.Span * 1.05}));
  }
  SetColour(cr, colour, 0.55);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_restore(cr);
}

namespace {

// A unit-free perpendicular to d pointing away from the point "inside".
Pt Outward(Pt from, Pt d, Pt inside) {
  // n is d turned a quarter turn and is as long as d, so offsets along it scale with the edge's
  // length. The dot test flips n when it points toward the inside point.
  Pt n{d.Y, -d.X};
  const Pt toInside = inside - from;
  if (n.X * toInside.X + n.Y * toInside.Y > 0) n = n * -1;
  return n;
}

Cubic LeadingEdge(const Fin& f) {
  const Pt d = f.Tip - f.Front;
  const Pt n = Outward(f.Front, d, f.Rear);
  // k = 0.1 + 0.3·Belly. Belly 0.65 gives k = 0.295, bowing the first control out by 0.295 times
  // the edge's length.
  const double k = 0.10 + 0.30 * f.Belly;
  return {f.Front, f.Front + d * 0.20 + n * k, f.Front + d * 0.75 + n * (k * 0.6), f.Tip};
}

Cubic TrailingEdge(const Fin& f) {
  const Pt d = f.Rear - f.Tip;
  const Pt n = Outward(f.Tip, d, f.Front);
  // A positive TrailCurve bows the trailing edge away from Front, and a negative one, such as the
  // player's −0.04, bows it inward.
  return {f.Tip, f.Tip + d * 0.30 + n * f.TrailCurve, f.Tip + d * 0.70 + n * f.TrailCurve, f.Rear};
}

}  // namespace

void FinPath(cairo_t* cr, const Fin& f) {
  const Cubic lead = LeadingEdge(f);
  const Cubic trail = TrailingEdge(f);
  cairo_new_sub_path(cr);
  MoveTo(cr, f.Front);
  if (f.Spikes <= 0) {
    CurveTo(cr, lead.P1, lead.P2, lead.P3);
    CurveTo(cr, trail.P1, trail.P2, trail.P3);
  } else {
    // A spiny edge: points along the leading edge, each followed by a dip toward the base.
    const int n = f.Spikes;
    // Spike i sits at t = i/n on the leading curve, so the last spike is the tip. Each dip is the
    // midpoint of the previous and current spikes, pulled 28% toward a base point (i − 0.5)/(n +
    // 2) of the way from Front to Rear. For n = 7, the first base point is at about 0.056.
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      const Pt spike = lead.At(t);
      const Pt prev = lead.At(static_cast<double>(i - 1) / n);
      const Pt base = Lerp(f.Front, f.Rear, (i - 0.5) / (n + 2.0));
      const Pt dip = Lerp(Lerp(prev, spike, 0.5), base, 0.28);
      LineTo(cr, dip);
      LineTo(cr, spike);
    }
    CurveTo(cr, trail.P1, trail.P2, trail.P3);
  }
  cairo_close_path(cr);
}

void FinRays(cairo_t* cr, const Fin& f, Rgb colour, double width, int count) {
  const Cubic lead = LeadingEdge(f);
  const Cubic trail = TrailingEdge(f);
  cairo_save(cr);
  cairo_new_path(cr);
  FinPath(cr, f);
  cairo_clip(cr);
  for (int i = 1; i <= count; ++i) {
    // For count 4, t takes the values 0.2, 0.4, 0.6 and 0.8, aiming the rays at lead 0.4, lead
    // 0.8, trail 0.2 and trail 0.6.
    const double t = static_cast<double>(i) / (count + 1);
    const Pt base = Lerp(f.Front, f.Rear, t);
    const Pt edge = t < 0.5 ? lead.At(t * 2) : trail.At((t - 0.5) * 2);
    MoveTo(cr, base);
    // Extending the ray 10% past the edge lets the clip trim it exactly at the outline.
    LineTo(cr, edge + (edge - base) * 0.1);
  }
  SetColour(cr, colour, 0.5);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void PaintFin(cairo_t* cr, const Fin& fin, const PartColours& c, double lineWidth, int rays) {
  cairo_new_path(cr);
  FinPath(cr, fin);
  FillLinear(cr, Lerp(fin.Front, fin.Rear, 0.5), fin.Tip, c.Base, c.Edge);
  cairo_new_path(cr);
  // Rays are drawn between fill and stroke, so the outline is stroked over their ends.
  if (rays > 0) FinRays(cr, fin, c.Outline, lineWidth * 0.5, rays);
  FinPath(cr, fin);
  Stroke(cr, c.Outline, lineWidth);
}

void PaintTail(cairo_t* cr, const FishTail& tail, const PartColours& c, double lineWidth, int rays) {
  cairo_new_path(cr);
  TailPath(cr, tail);
  // The tail gradient is horizontal, from the joint to Length behind it, and ignores the swing.
  FillLinear(cr, tail.Joint, tail.Joint - Pt{tail.Length, 0}, c.Base, c.Edge);
  cairo_new_path(cr);
  if (rays > 0) TailRays(cr, tail, c.Outline, lineWidth * 0.5, rays);
  TailPath(cr, tail);
  Stroke(cr, c.Outline, lineWidth);
}

// angle is in radians in y-down space, so 0.9π points back and a little down (sin 0.9π ≈ 0.31). At
// the fin's end the upper side spreads 0.85·width from the axis and the lower side 0.6·width.
void PectoralPath(cairo_t* cr, Pt root, double length, double width, double angle) {
  const Pt dir{std::cos(angle), std::sin(angle)};
  const Pt n{-dir.Y, dir.X};
  const Pt end = root + dir * length;
  const Pt upper = end + n * (width * 0.85), lower = end - n * (width * 0.6);
  cairo_new_sub_path(cr);
  MoveTo(cr, root + n * (width * 0.25));
  CurveTo(cr, root + dir * (length * 0.45) + n * (width * 0.55), upper - dir * (length * 0.25), upper);
  CurveTo(cr, upper + dir * (width * 0.9), lower + dir * (width * 0.9), lower);
  CurveTo(cr, lower - dir * (length * 0.3), root + dir * (length * 0.3) - n * (width * 0.3), root - n * (width * 0.2));
  cairo_close_path(cr);
}

void PaintPectoral(cairo_t* cr, Pt root, double length, double width, double angle, const PartColours& c,
                   double lineWidth, int rays) {
  cairo_new_path(cr);
  PectoralPath(cr, root, length, width, angle);
  const Pt end = root + Pt{std::cos(angle), std::sin(angle)} * length;
  FillLinear(cr, root, end, c.Base, c.Edge);
  // When rays is 0, the stroke uses the path still current after FillLinear. When rays is
  // positive, the path is cleared for the ray lines and rebuilt afterwards.
  if (rays > 0) {
    cairo_save(cr);
    cairo_clip_preserve(cr);
    const Pt dir{std::cos(angle), std::sin(angle)};
    const Pt n{-dir.Y, dir.X};
    cairo_new_path(cr);
    for (int i = 0; i < rays; ++i) {
      const double f = (i + 0.5) / rays;
      MoveTo(cr, root);
      // Ray ends fan from +width to about −0.6·width across the axis, past the fin's end, and the
      // clip trims them.
      LineTo(cr, end + dir * width + n * (width * (1.0 - 1.6 * f)));
    }
    SetColour(cr, c.Outline, 0.45);
    cairo_set_line_width(cr, lineWidth * 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    PectoralPath(cr, root, length, width, angle);
  }
  Stroke(cr, c.Outline, lineWidth);
}

void BandPath(cairo_t* cr, double cx, double hw, double top, double bottom, double bend) {
  const double mid = (top + bottom) / 2;
  cairo_new_sub_path(cr);
  // Both long edges bow toward +x by the same bend, so the band keeps a width of 2·hw and curves
  // as a whole. With bend 0 it is a plain rectangle from top to bottom.
  cairo_move_to(cr, cx - hw - bend, top);
  cairo_curve_to(cr, cx - hw + bend, mid - (mid - top) * 0.4, cx - hw + bend, mid + (bottom - mid) * 0.4,
                 cx - hw - bend, bottom);
  cairo_line_to(cr, cx + hw - bend, bottom);
  cairo_curve_to(cr, cx + hw + bend, mid + (bottom - mid) * 0.4, cx + hw + bend, mid - (mid - top) * 0.4,
                 cx + hw - bend, top);
  cairo_close_path(cr);
}

void MouthLine(cairo_t* cr, Pt corner, Pt tip, double curve, Rgb colour, double width) {
  cairo_new_path(cr);
  MoveTo(cr, corner);
  // curve moves the middle point vertically, with positive values downward in cairo. The controls
  // sit 70% of the way from each end toward that point.
  const Pt mid = Lerp(corner, tip, 0.5) + Pt{0, curve};
  CurveTo(cr, Lerp(corner, mid, 0.7), Lerp(tip, mid, 0.7), tip);
  Stroke(cr, colour, width);
}

void GillArc(cairo_t* cr, Pt centre, double radius, double from, double to, Rgb colour, double width) {
  cairo_new_path(cr);
  // cairo_arc goes from from to to with increasing angle, which in y-down space turns clockwise on
  // screen.
  cairo_arc(cr, centre.X, centre.Y, radius, from, to);
  SetColour(cr, colour, 0.8);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

}  // namespace artgen
