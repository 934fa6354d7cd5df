// The shark: patrols beyond and across the screen, chases and roars now and then, eats
// what touches its front, flinches when its tail is bitten and sinks away when beaten.
#pragma once

#include <cstdint>

#include "engine/image_sprite.h"

class TSharkSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;

  uint16_t AnimFrame = 0;
  uint16_t FacingOffset = 0;
  int32_t SpeedX = 0;
  int32_t SpeedY = 0;
  int32_t MoveTick = 0;
  int32_t State = 0;
  int32_t RoarTicks = 0;
};

void SpawnShark(TSharkSprite* Shark);
