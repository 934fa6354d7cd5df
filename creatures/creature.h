// What every creature shares: life states, depths, the eating sounds and the small steps
// each kind repeats (setting a picture, the on-screen guard).
#pragma once

#include <cstdint>

#include "engine/image_sprite.h"

class TDXImageList;

// Life states of the creatures that can be eaten.
enum : int32_t {
  StateSwimming = 0,
  StateTakenByShark = 1,  // caught by the shark, not yet shown
  StateCaught = 2,        // caught by the player's fish or another creature, not yet shown
  StateEatenBegins = 3,   // switching to the eaten pictures, within one Advance
  StateEaten = 4,         // 4 and 5: the two eaten pictures alternate
  StateEatenEnds = 6,     // within one Advance
  StateGone = 7,          // Collidable off; the next Advance places the creature again
};

// Depths: the higher is painted over the lower.
constexpr int32_t DepthInPlay = 1;
constexpr int32_t DepthPlayer = 5;
constexpr int32_t DepthEaten = 100;
constexpr int32_t DepthCrab = 400;

// The shark-bite sound may start again only after this many frames.
constexpr int32_t EatSoundPause = 45;

// While the game-over music plays, nothing else starts a sound.
bool SoundsAllowed();

// Wave 2 for a creature the shark took, rationed by EatSoundDelay.
void PlayTakenBySharkSound();

// Makes item `index` of `list` the sprite's picture and takes its size.
void ShowPicture(TImageSprite& sprite, TDXImageList& list, int32_t index);

// Wholly beyond an edge of the play area: such a creature cannot be caught.
bool WhollyOffScreen(const TImageSprite& sprite);
