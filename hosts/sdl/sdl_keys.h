// SDL key codes turned into the Windows virtual-key codes the game knows.
#pragma once

#include <SDL.h>

#include <cstdint>

// 0 for keys the game has no code for.
uint16_t VirtualKeyFromSdl(SDL_Keycode key);
