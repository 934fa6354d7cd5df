// The player's fish: steered by the input states, grows with the score, dies and comes
// back blinking, and after the last life starts a new game on button 1.
#pragma once

#include <cstdint>

#include "engine/image_sprite.h"

class TMyFishSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;

  uint16_t AnimFrame = 0;
  uint16_t FacingOffset = 0;
  int32_t SpeedX = 0;
  int32_t SpeedY = 0;
  int32_t MoveTick = 0;
  int32_t Speed = 0;
  int32_t ImageBase = 0;
  int32_t BoostTicks = 0;
  int32_t BlinkTicks = 0;
  int32_t SpawnGuard = 0;
  int32_t State = 0;

 private:
  // The steps of Advance, in their order.
  void Park();
  void ShowCaught();
  void GrowAndLevelUp();
  void SwimTickStep();
  void MovementStep();
  void Steer();
  void BlinkAndShow();
  // Keeps the direction of each speed component and gives it the current Speed.
  void Rescale();
};

void SpawnMyFish(TMyFishSprite* Fish);
