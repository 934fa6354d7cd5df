// The crab: walks the sea floor in the bottom corners and jumps higher with the level; a
// fully grown fish can eat it while it falls.
#pragma once

#include <cstdint>

#include "engine/image_sprite.h"

class TCrabSprite : public TImageSprite {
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
  int32_t Fast = 0;
  int32_t JumpHeight = 0;
  int32_t JumpPhase = 0;
  int32_t State = 0;
};

void SpawnCrab(TCrabSprite* Crab);
