// The 46 creatures of a game, created once under the engine's root and placed anew at
// every game, in the order that is also the order of their per-frame hooks.
#pragma once

class TSprite;

// Creates the creatures when `create` is true (the first game only), then runs every
// creature's placement routine.
void PopulateCreatures(TSprite& root, bool create);
