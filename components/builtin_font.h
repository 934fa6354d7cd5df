// The one font built into the executable, DejaVu Sans at 96 dots per inch: the game's
// text canvas draws with it, and so does the host over the picture.
#pragma once

#include <cstdint>
#include <string>

// SDL_ttf's face, named as SDL_ttf names it.
struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

// The face at `points`, opened once for the life of the program; throws when the font
// engine cannot start or the font is missing.
TTF_Font* BuiltInFont(int32_t points);

// How wide UTF-8 text is at `points`, in pixels, plain or bold; 0 when the font cannot
// be had. For text laid out in the game's pixels that another part draws.
int32_t TextWidthUtf8(const std::string& text, int32_t points, bool bold = false);
