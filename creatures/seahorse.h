// The seahorses: drift and hover, eat the small prey, and feed a grown fish.
#pragma once

#include <cstdint>

#include "engine/image_sprite.h"

class THorseSprite : public TImageSprite {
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

void SpawnHorse(THorseSprite* Horse);
