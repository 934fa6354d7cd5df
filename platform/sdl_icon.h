// The window's icon: the player's fish as the game draws it, grown to stage 3 as on the
// desktop entry's icon, on a square where the picture's key colour is see-through.
#pragma once

#include <SDL.h>

// A square 32-bit picture with alpha, or none when the picture is not built in. The
// caller frees it.
SDL_Surface* CreateFishIcon();

// Title bars and task switchers show the fish; without it they show a generic icon.
void SetFishIcon(SDL_Window* window);
