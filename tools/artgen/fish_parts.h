// The parts every fish is made of, drawn facing right: body, tail, fins, bands, mouth.
// Species routines (fish.cpp, shark.cpp) place these parts with their own proportions
// and palettes.
#pragma once

#include <cairo.h>

#include "colour.h"
#include "shapes.h"

namespace artgen {

// The body outline: a snout, a deepest point, and a narrow joint to the tail.
struct FishBody {
  Pt Nose;                 // tip of the snout
  double TailX = 0;        // x where the body meets the tail
  double TailY = 0;        // y of the middle of that joint
  double TailHalf = 0;     // half the depth of the joint
  double Top = 0;          // highest y of the back
  double Bottom = 0;       // lowest y of the belly
  double PeakX = 0;        // x of the greatest depth
  double Blunt = 0.8;      // 0 a pointed snout .. 1 a round head
  double BellyBlunt = -1;  // the chin's roundness; below 0 means as Blunt
};
// closed = false leaves out the joint with the tail, for outlining.
void BodyPath(cairo_t* cr, const FishBody& body, bool closed = true);
// The y of the back or the belly at x (between the tail joint and the snout).
double BodyTopAt(const FishBody& body, double x);
double BodyBottomAt(const FishBody& body, double x);

enum class TailStyle { Forked, Fan, Crescent, Shark };

struct FishTail {
  Pt Joint;                // middle of the joint with the body
  double JointHalf = 0;    // half depth at the joint
  double Length = 0;       // from the joint back to the trailing edge
  double Span = 0;         // half height of the trailing edge
  double Fork = 0.5;       // depth of the notch of a forked or crescent tail, 0..1
  double UpperLonger = 0;  // crescent and shark tails: the upper lobe reaches further
  TailStyle Style = TailStyle::Forked;
  double Phase = 0;           // swing, -1..1: the trailing edge moves up or down
  double Foreshorten = 0.06;  // how much a lobe swinging away from the eye shortens
};
void TailPath(cairo_t* cr, const FishTail& tail);
// Thin rays from the joint to the trailing edge, drawn inside the current path's clip.
void TailRays(cairo_t* cr, const FishTail& tail, Rgb colour, double width, int count);

// A fin: a base from Front to Rear (both usually inside the body) and a tip.
struct Fin {
  Pt Front, Tip, Rear;
  double Belly = 0.5;       // fullness of the leading edge, 0..1
  double TrailCurve = 0.1;  // trailing edge: above 0 convex, below 0 swept in
  int Spikes = 0;           // a spiny edge with this many points (0 = smooth)
};
void FinPath(cairo_t* cr, const Fin& fin);
void FinRays(cairo_t* cr, const Fin& fin, Rgb colour, double width, int count);

// Fill and outline helpers for parts.
struct PartColours {
  Rgb Base;  // colour at the fin's base or the body's middle
  Rgb Edge;  // colour at the fin's tip
  Rgb Outline;
};
void PaintFin(cairo_t* cr, const Fin& fin, const PartColours& colours, double lineWidth, int rays);
void PaintTail(cairo_t* cr, const FishTail& tail, const PartColours& colours, double lineWidth, int rays);

// A pectoral fin: a teardrop from a root, pointing at an angle (radians, 0 = +x).
void PectoralPath(cairo_t* cr, Pt root, double length, double width, double angle);
void PaintPectoral(cairo_t* cr, Pt root, double length, double width, double angle, const PartColours& colours,
                   double lineWidth, int rays);

// A band across the body (clownfish stripes), slightly curved toward the head.
void BandPath(cairo_t* cr, double centreX, double halfWidth, double top, double bottom, double bend);

// A smile or a frown from the corner of the mouth to the snout.
void MouthLine(cairo_t* cr, Pt corner, Pt tip, double curve, Rgb colour, double width);

// A gill line: an arc just behind the head.
void GillArc(cairo_t* cr, Pt centre, double radius, double from, double to, Rgb colour, double width);

}  // namespace artgen
