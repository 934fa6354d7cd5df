// The seahorses: drift and hover, eat the small prey, and feed a grown fish.
#pragma once

#include <cstdint>

#include "creatures/creature.h"

class THorseSprite : public TAnimalSprite {
 public:
  explicit THorseSprite(TSprite* AParent) : TAnimalSprite(AParent, TCreatureKind::Horse) {}
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;
};

void SpawnHorse(THorseSprite* Horse);

// The population, created once and placed again at every game.
extern TPopulation<THorseSprite> Horses;
extern int32_t MaxHorse;
