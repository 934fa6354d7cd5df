// The bubbles: scenery that rises from below the screen, often in short columns.
#pragma once

#include <cstdint>

#include "engine/image_sprite.h"

class TBubbleSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;

  int32_t SpeedY = 0;
  int32_t MoveTick = 0;
  int32_t MoveDelay = 0;
};

void SpawnBubble(TBubbleSprite* Bubble);
