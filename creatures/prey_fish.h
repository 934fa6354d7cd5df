// The four kinds of prey fish: one design with different numbers (the member table at the
// top of prey_fish.cpp). Each is its own class, so that a collision can tell them apart
// by class alone.
#pragma once

#include <cstdint>

#include "creatures/creature.h"

class TFishSprite : public TAnimalSprite {
 public:
  explicit TFishSprite(TSprite* AParent) : TAnimalSprite(AParent, TCreatureKind::Fish) {}
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;
};

class TFishSprite1 : public TAnimalSprite {
 public:
  explicit TFishSprite1(TSprite* AParent) : TAnimalSprite(AParent, TCreatureKind::Fish1) {}
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;
};

class TFishSprite2 : public TAnimalSprite {
 public:
  explicit TFishSprite2(TSprite* AParent) : TAnimalSprite(AParent, TCreatureKind::Fish2) {}
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;
};

class TAngelFishSprite : public TAnimalSprite {
 public:
  explicit TAngelFishSprite(TSprite* AParent) : TAnimalSprite(AParent, TCreatureKind::AngelFish) {}
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;

  int32_t Fast = 0;  // 1: one more MoveTick per frame; drawn at every placement
};

void SpawnFish(TFishSprite* Fish);
void SpawnFish1(TFishSprite1* Fish);
void SpawnFish2(TFishSprite2* Fish);
void SpawnAngelFish(TAngelFishSprite* Fish);

// The population, created once and placed again at every game.
extern TPopulation<TFishSprite> Fishes;
extern TPopulation<TFishSprite1> Fishes1;
extern TPopulation<TFishSprite2> Fishes2;
extern TPopulation<TAngelFishSprite> AngelFishes;
extern int32_t MaxFish, MaxFish1, MaxFish2, MaxAngelFish;
