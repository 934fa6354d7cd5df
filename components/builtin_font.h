// The one font built into the executable, DejaVu Sans at 96 dots per inch: the game's
// text canvas draws with it, and so does the host over the picture.
#pragma once

#include <cstdint>

// SDL_ttf's face, named as SDL_ttf names it.
struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

// The face at `points`, opened once for the life of the program; throws when the font
// engine cannot start or the font is missing.
TTF_Font* BuiltInFont(int32_t points);
