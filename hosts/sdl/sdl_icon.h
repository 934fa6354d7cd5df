// The window's icon: a picture of the game's own on a square, see-through where the
// picture shows its key colour.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>

#include "components/types.h"

// A square 32-bit picture with alpha from a 24-bit bitmap file and its key colour, or none
// when the bitmap cannot be read. The caller frees it.
SDL_Surface* CreateIcon(std::span<const uint8_t> bitmap, TColor key);

// Title bars and task switchers show the picture; without one they show a generic icon.
void SetWindowIcon(SDL_Window* window, std::span<const uint8_t> bitmap, TColor key);
