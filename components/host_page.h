// A page the host shows over the game's picture when the player asks for it (the help),
// laid out in the game's own pixels (its 800 x 600 screen) and drawn by the host at the
// size the picture has on the screen, so that its text is as sharp as the screen allows.
// The game's own picture is never drawn into: the page lies over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/types.h"

struct THostPage {
  enum TAlign { AlignLeft, AlignCentre, AlignRight };

  struct TBox {
    TRect Place;
    TColor Colour = clBlack;
    int32_t Alpha = 255;  // 0 to 255
  };
  // A picture shown in `Place`, enlarged or shrunk to fit it.
  struct TPicture {
    TRect Place;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Pixels;  // 0xAARRGGBB, row by row
  };
  // UTF-8 text whose top is at Y; X is its left edge, its middle or its right edge.
  struct TText {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Points = 12;
    TColor Colour = clWhite;
    std::string Text;
    TAlign Align = AlignLeft;
    bool Bold = false;
  };

  // Drawn in this order: the boxes, the pictures over them, the text over both.
  std::vector<TBox> Boxes;
  std::vector<TPicture> Pictures;
  std::vector<TText> Texts;
};
