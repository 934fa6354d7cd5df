// The mantas: wait beyond the edges until the player's fish is fully grown, then cross the
// screen; deadly to every fish, eaten only by the shark.
#pragma once

#include <cstdint>

#include "engine/image_sprite.h"

class TMantaSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;

  uint16_t AnimFrame = 0;
  uint16_t FacingOffset = 0;
  int32_t SpeedX = 0;
  int32_t SpeedY = 0;
  int32_t MoveTick = 0;
  int32_t ImageBase = 0;
  int32_t State = 0;
};

void SpawnManta(TMantaSprite* Manta);
