#include "creatures/population.h"

#include "creatures/bubble.h"
#include "creatures/crab.h"
#include "creatures/manta.h"
#include "creatures/my_fish.h"
#include "creatures/prey_fish.h"
#include "creatures/seahorse.h"
#include "creatures/shark.h"
#include "game/random.h"

namespace {

// Creates the creature under `root` the first time; every game places it again.
template <class TCreature, class TSpawn>
void Populate(TSprite& root, bool create, TCreature*& slot, TSpawn spawn) {
  if (create) slot = new TCreature(&root);  // owned by the root from here on
  spawn(slot);
}

template <class TCreature, class TSpawn>
void Populate(TSprite& root, bool create, TPopulation<TCreature>& population, int32_t maxIndex, TSpawn spawn) {
  for (int32_t i = 0; i <= maxIndex; ++i) Populate(root, create, population[size_t(i)], spawn);
}

// Half the bubbles after the first start right under the one before, 4 to 13 pixels
// lower and up to 2 pixels to either side, so that the game opens with short columns.
void ChainUnderThePrevious(TBubbleSprite& bubble, const TBubbleSprite& previous) {
  if (Random(2) != 1) return;
  bubble.Y = previous.Y + 4.0 + Random(10);
  if (Random(2) == 1) {
    bubble.X = previous.X + Random(3);
  } else {
    bubble.X = previous.X - Random(3);
  }
}

}  // namespace

void SetPopulationSizes() {
  MaxHorse = 3;
  MaxFish = 8;
  MaxFish1 = 11;
  MaxFish2 = 4;
  MaxAngelFish = 3;
  MaxBubble = 5;
  MaxManta = 2;
  MaxCrab = 0;
}

void PopulateCreatures(TSprite& root, bool create) {
  Populate(root, create, Horses, MaxHorse, SpawnHorse);
  Populate(root, create, Mantas, MaxManta, SpawnManta);
  for (int32_t i = 0; i <= MaxBubble; ++i) {
    Populate(root, create, Bubbles[size_t(i)], SpawnBubble);
    if (i > 0) ChainUnderThePrevious(*Bubbles[size_t(i)], *Bubbles[size_t(i - 1)]);
  }
  Populate(root, create, MyFish, SpawnMyFish);
  Populate(root, create, Fishes, MaxFish, SpawnFish);
  Populate(root, create, Fishes1, MaxFish1, SpawnFish1);
  Populate(root, create, Fishes2, MaxFish2, SpawnFish2);
  Populate(root, create, AngelFishes, MaxAngelFish, SpawnAngelFish);
  Populate(root, create, Crabs, MaxCrab, SpawnCrab);
  Populate(root, create, Shark, SpawnShark);
}

int32_t PopulationTotal() {
  // Each population holds slots 0 to its Max; the player's fish and the shark are one each.
  const int32_t highestSlots[] = {MaxHorse, MaxManta, MaxBubble, MaxFish, MaxFish1, MaxFish2, MaxAngelFish, MaxCrab};
  int32_t total = 2;
  for (const int32_t highest : highestSlots) total += highest + 1;
  return total;
}

void ForgetCreatures() {
  Horses = {};
  Mantas = {};
  Bubbles = {};
  MyFish = nullptr;
  Fishes = {};
  Fishes1 = {};
  Fishes2 = {};
  AngelFishes = {};
  Crabs = {};
  Shark = nullptr;
  MaxHorse = MaxManta = MaxBubble = MaxFish = MaxFish1 = MaxFish2 = MaxAngelFish = MaxCrab = 0;
}
