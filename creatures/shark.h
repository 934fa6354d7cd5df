// The shark: patrols beyond and across the screen, chases and roars now and then, eats
// what touches its front, flinches when its tail is bitten and sinks away when beaten.
#pragma once

#include <cstdint>

#include "creatures/creature.h"

class TSharkSprite : public TAnimalSprite {
 public:
  explicit TSharkSprite(TSprite* AParent) : TAnimalSprite(AParent, TCreatureKind::Shark) {}
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;

  int32_t RoarTicks = 0;  // shark ticks since the last roar; 0: rested, may roar again
};

// The picture groups of the shark's image list; the group it shows is its FacingOffset,
// published as SharkFacing.
constexpr uint16_t GroupSwimLeft = 0;
constexpr uint16_t GroupSwimRight = 8;
constexpr uint16_t GroupBittenLeft = 16;  // from here on the shark flinches or is beaten
constexpr uint16_t GroupBittenRight = 24;
constexpr uint16_t GroupBeatenLeft = 32;
constexpr uint16_t GroupBeatenRight = 34;

// Where jaws end and tail begins, measured from the shark's left edge: far along when it
// swims left (the tail trails on the right), near when it swims right. The fish is caught
// in front of this line and bites behind it.
constexpr int32_t TailFromLeftEdgeSwimmingLeft = 154;
constexpr int32_t TailFromLeftEdgeSwimmingRight = 45;

void SpawnShark(TSharkSprite* TheShark);

// The population, created once and placed again at every game.
extern TSharkSprite* Shark;
