// The 46 creatures of a game, created once under the engine's root and placed anew at
// every game, in the order that is also the order of their per-frame hooks.
#pragma once

#include <cstdint>

class TSprite;

// How many of each kind a game has: the Max variables, each the highest slot in use.
void SetPopulationSizes();

// Creates the creatures when `create` is true (the first game only), then runs every
// creature's placement routine.
void PopulateCreatures(TSprite& root, bool create);

// How many creatures the populations hold in all.
int32_t PopulationTotal();

// Every slot empty and every population size 0, as before the first game: for tests and
// tools that build the game more than once in one process.
void ForgetCreatures();
