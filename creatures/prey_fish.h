// The four kinds of prey fish: one design with different numbers (the member table at the
// top of prey_fish.cpp). Each is its own class, straight from TImageSprite, so that a
// collision can tell them apart by class alone.
#pragma once

#include <cstdint>

#include "engine/image_sprite.h"

class TFishSprite : public TImageSprite {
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

class TFishSprite1 : public TImageSprite {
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

class TFishSprite2 : public TImageSprite {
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

class TAngelFishSprite : public TImageSprite {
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
  int32_t Fast = 0;  // 1: one more MoveTick per frame; drawn at every placement
  int32_t State = 0;
};

void SpawnFish(TFishSprite* Fish);
void SpawnFish1(TFishSprite1* Fish);
void SpawnFish2(TFishSprite2* Fish);
void SpawnAngelFish(TAngelFishSprite* Fish);
