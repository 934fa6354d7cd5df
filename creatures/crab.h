// The crab: walks the sea floor in the bottom corners and jumps higher with the level; a
// fully grown fish can eat it while it falls.
#pragma once

#include <cstdint>

#include "creatures/creature.h"

class TCrabSprite : public TAnimalSprite {
 public:
  explicit TCrabSprite(TSprite* AParent) : TAnimalSprite(AParent, TCreatureKind::Crab) {}
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;

  int32_t Fast = 0;        // 1: the fast look, a step every second frame
  int32_t JumpHeight = 0;  // how high above the bottom edge this jump rises
  int32_t JumpPhase = 0;   // published as CrabJump, below
};

// Jump phases, published as CrabJump.
constexpr int32_t CrabWalking = 0;
constexpr int32_t CrabRising = 1;
constexpr int32_t CrabRisingPastHeight = 2;  // 2 to 5: three more steps up
constexpr int32_t CrabFalling = 6;

void SpawnCrab(TCrabSprite* Crab);

// The population, created once and placed again at every game.
extern TPopulation<TCrabSprite> Crabs;
extern int32_t MaxCrab;
