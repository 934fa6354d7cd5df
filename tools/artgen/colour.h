// Colours of the art: plain RGB in 0..1, with the few mixing helpers the drawing needs.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace artgen {

struct Rgb {
  double R = 0, G = 0, B = 0;
};

// 0xRRGGBB, the way colours are usually written (not the TColor byte order).
constexpr Rgb Hex(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

inline constexpr Rgb White = Hex(0xFFFFFF);
inline constexpr Rgb Black = Hex(0x000000);

Rgb Mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b
inline Rgb Lighter(Rgb c, double t) { return Mix(c, White, t); }
inline Rgb Darker(Rgb c, double t) { return Mix(c, Black, t); }

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void AddStop(cairo_pattern_t* pattern, double offset, Rgb c, double alpha = 1.0);

}  // namespace artgen
