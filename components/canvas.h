// Text on a surface: a font size and colour, a transparent or solid background, text
// measured by the font itself. The face is DejaVu Sans at 96 dots per inch.
#pragma once

#include <cstdint>
#include <string>

#include "components/types.h"

class TDirectDrawSurface;

enum TBrushStyle { bsSolid, bsClear };

struct TFont {
  int32_t Size = 8;  // points
  TColor Color = clBlack;
};

struct TBrush {
  TBrushStyle Style = bsSolid;
  TColor Color = clWhite;
};

class TDirectDrawSurfaceCanvas {
 public:
  explicit TDirectDrawSurfaceCanvas(TDirectDrawSurface& surface) : FSurface(surface) {}

  TFont Font;
  TBrush Brush;

  // `text` holds single-byte (Latin-1) characters, as the game stores them.
  void TextOut(int32_t x, int32_t y, const std::string& text);
  int32_t TextWidth(const std::string& text);
  int32_t TextHeight(const std::string& text);

  // Ends a drawing session; the surface must be released before it is shown.
  void Release() { FInUse = false; }
  bool InUse() const { return FInUse; }

 private:
  TDirectDrawSurface& FSurface;
  bool FInUse = false;
};
