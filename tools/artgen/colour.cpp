/*
 * Mix interpolates each channel linearly, and the two cairo helpers pass an Rgb and an alpha
 * straight to cairo.
 */
#include "colour.h"

namespace artgen {

Rgb Mix(Rgb a, Rgb b, double t) { return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t}; }

void SetColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.R, c.G, c.B, alpha); }

void AddStop(cairo_pattern_t* pattern, double offset, Rgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, c.R, c.G, c.B, alpha);
}

}  // namespace artgen
