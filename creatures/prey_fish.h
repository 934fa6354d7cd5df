// The four kinds of prey fish: one design with different numbers (see prey_fish.cpp).
#pragma once

#include <cstdint>

#include "engine/image_sprite.h"

#define MAROVANE_PREY_FIELDS    \
  uint16_t AnimFrame = 0;       \
  uint16_t FacingOffset = 0;    \
  int32_t SpeedX = 0;           \
  int32_t SpeedY = 0;           \
  int32_t MoveTick = 0;         \
  int32_t ImageBase = 0;

class TFishSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;
  MAROVANE_PREY_FIELDS
  int32_t State = 0;
};

class TFishSprite1 : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;
  MAROVANE_PREY_FIELDS
  int32_t State = 0;
};

class TFishSprite2 : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;
  MAROVANE_PREY_FIELDS
  int32_t State = 0;
};

class TAngelFishSprite : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;
  MAROVANE_PREY_FIELDS
  int32_t Fast = 0;
  int32_t State = 0;
};

#undef MAROVANE_PREY_FIELDS

void SpawnFish(TFishSprite* Fish);
void SpawnFish1(TFishSprite1* Fish);
void SpawnFish2(TFishSprite2* Fish);
void SpawnAngelFish(TAngelFishSprite* Fish);
