#include "creatures/population.h"

// The creatures join here as their kinds are written.
void PopulateCreatures(TSprite& /*root*/, bool /*create*/) {}
