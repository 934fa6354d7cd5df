// The bubbles: scenery that rises from below the screen, often in short columns.
#pragma once

#include <cstdint>

#include "creatures/creature.h"

// Not an animal: a bubble has no picture cycle and no life state.
class TBubbleSprite : public TCreatureSprite {
 public:
  explicit TBubbleSprite(TSprite* AParent) : TCreatureSprite(AParent, TCreatureKind::Bubble) {}
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;

  int32_t SpeedY = 0;
  int32_t MoveTick = 0;
  int32_t MoveDelay = 0;
};

void SpawnBubble(TBubbleSprite* Bubble);

// The population, created once and placed again at every game.
extern TPopulation<TBubbleSprite> Bubbles;
extern int32_t MaxBubble;
