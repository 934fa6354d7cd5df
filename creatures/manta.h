// The mantas: wait beyond the edges until the player's fish is fully grown, then cross the
// screen; deadly to every fish, eaten only by the shark.
#pragma once

#include <cstdint>

#include "creatures/creature.h"

class TMantaSprite : public TAnimalSprite {
 public:
  explicit TMantaSprite(TSprite* AParent) : TAnimalSprite(AParent, TCreatureKind::Manta) {}
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;
};

void SpawnManta(TMantaSprite* Manta);

// The population, created once and placed again at every game.
extern TPopulation<TMantaSprite> Mantas;
extern int32_t MaxManta;
