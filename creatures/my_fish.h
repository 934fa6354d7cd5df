// The player's fish: steered by the input states, grows with the score, dies and comes
// back blinking, and after the last life starts a new game on button 1.
#pragma once

#include <cstdint>

#include "creatures/creature.h"

// Points between two growth thresholds: the fish grows a stage each time the score
// passes the next one.
constexpr int32_t GrowEvery = 200;

class TMyFishSprite : public TAnimalSprite {
 public:
  explicit TMyFishSprite(TSprite* AParent) : TAnimalSprite(AParent, TCreatureKind::MyFish) {}
  void Collide(TSprite* Other, bool& Done) override;
  void Advance(int32_t LagCount) override;

  int32_t Speed = 0;       // the speed's size: the growth stage, more while boosted
  int32_t BoostTicks = 0;  // swim ticks before a boost slows down by one
  int32_t BlinkTicks = 0;  // frames of blinking left
  int32_t SpawnGuard = 0;  // 1 from a spawn until the blinking ends: nothing touches it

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

// The population, created once and placed again at every game.
extern TMyFishSprite* MyFish;
