// Every drawing routine of the catalogue. Each draws one creature or scene into the box
// (0, 0)-(width, height) of a transparent cairo context, facing right; left facings are
// made by mirroring the finished picture (picture.h). A swim phase runs from -1 to 1 and
// swings the tail, fins or legs from one extreme of the cycle to the other.
#pragma once

#include <cairo.h>

namespace artgen {

// --- fish.cpp -------------------------------------------------------------------------
// The player's fish at growth stage 1 to 4: the same character, growing.
void DrawPlayerFish(cairo_t* cr, double width, double height, int stage, double phase);

enum class SmallPreyColours { OrangeWhite, MagentaWhite, BlueWhite };
void DrawSmallPrey(cairo_t* cr, double width, double height, SmallPreyColours colours, double phase);

enum class SmallestPreyColours { Orange, Purple, Green };
void DrawSmallestPrey(cairo_t* cr, double width, double height, SmallestPreyColours colours, double phase);

enum class BigPreyColours { Purple, Golden };
void DrawBigPrey(cairo_t* cr, double width, double height, BigPreyColours colours, double phase);

// Angelfish poses: swim phase, plus a flare of the long fins for picture D.
void DrawAngelFish(cairo_t* cr, double width, double height, double phase, double flare);

// --- shark.cpp ------------------------------------------------------------------------
enum class SharkLook { Grey, Bitten, Beaten };
// extraWidth: the 230-pixel frames reach one pixel further with the tail.
void DrawShark(cairo_t* cr, double width, double height, SharkLook look, double phase);

// --- critters.cpp ---------------------------------------------------------------------
void DrawSeahorse(cairo_t* cr, double width, double height, double phase);
void DrawManta(cairo_t* cr, double width, double height, double phase);
enum class CrabLook { Red, Purple, Eaten };
// legPose 0, 1, 2: the three walking pictures A, B, C.
void DrawCrab(cairo_t* cr, double width, double height, CrabLook look, int legPose);
void DrawBubbleCluster(cairo_t* cr, double width, double height);
enum class FragmentColours { Prey, Manta };
// The scattered remains of an eaten creature; frame 1 has drifted further apart.
void DrawFragments(cairo_t* cr, double size, int frame, FragmentColours colours);

// --- backdrop.cpp ---------------------------------------------------------------------
// sway 0 or 1: the second backdrop frame bends the soft corals and weeds a little.
void DrawBackdropLeft(cairo_t* cr, double width, double height, double sway);
void DrawBackdropRight(cairo_t* cr, double width, double height, double sway);
void DrawTitlePortrait(cairo_t* cr, double width, double height);

}  // namespace artgen
