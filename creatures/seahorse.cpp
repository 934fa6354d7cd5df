// The seahorse: a swimmer like the prey fish, but on each axis it toggles between
// drifting one pixel a step and hovering still.
#include "creatures/seahorse.h"

#include <array>

#include "game/random.h"

TPopulation<THorseSprite> Horses{};
int32_t MaxHorse = 0;

namespace {

constexpr TSwimmerKind HorseKind = {
    .LastSwimPicture = 1,  // two swim pictures per facing
    .FacingRight = 0,
    .FacingLeft = 2,
    .EatenImageBase = 4,  // items 4, 5 (31 x 31)
    .EatenShiftX = 0,
    .EatenShiftY = 12,  // the remains sit lower than the tall seahorse's top
    .StepPeriod = 2,    // there is no fast seahorse
    .TopLimit = -100,   // it may rise further out than the prey fish
};

constexpr int32_t PlacedPictures = 2;  // placement shows swim picture 0 or 1
constexpr int32_t HorseMargin = 0;
constexpr int32_t HorseRange = 500;
constexpr std::array<int32_t, 3> HorseSpeedXByDraw = {-1, +1, +1};
constexpr std::array<int32_t, 3> HorseSpeedYByDraw = {-1, 0, +1};
constexpr int32_t ToggleXChance = 100;  // toggle when Random(ToggleXChance) draws ToggleHit
constexpr int32_t ToggleYChance = 80;
constexpr int32_t ToggleHit = 5;

// Moving turns still; still starts moving, either way.
void Toggle(int32_t& speed) {
  if (speed != 0) {
    speed = 0;
  } else {
    speed = Random(2) == 1 ? 1 : -1;
  }
}

void ToggleDrift(THorseSprite& horse) {
  if (Random(ToggleXChance) == ToggleHit) Toggle(horse.SpeedX);
  if (Random(ToggleYChance) == ToggleHit) Toggle(horse.SpeedY);
}

}  // namespace

void SpawnHorse(THorseSprite* Horse) {
  Horse->Image = Pictures(Horse->Info().Pictures).Item(Random(PlacedPictures));
  Horse->SetZ(Horse->Info().DepthInPlay);
  Horse->State = StateSwimming;
  Horse->PixelExact = true;
  Horse->ImageBase = 0;
  PlaceBeyondAnEdge(*Horse, HorseMargin, HorseRange);
  Horse->AnimFrame = 0;
  Horse->FacingOffset = 0;
  Horse->MoveTick = 0;
  Horse->SpeedX = HorseSpeedXByDraw[size_t(Random(3))];
  Horse->SpeedY = HorseSpeedYByDraw[size_t(Random(3))];
  if (Horse->Image) {
    Horse->Width = Horse->Image->Width();
    Horse->Height = Horse->Image->Height();
  }
}

void THorseSprite::Advance(int32_t LagCount) {
  SwimmerAdvance(*this, HorseKind, LagCount, SpawnHorse, ToggleDrift, [](const THorseSprite&) { return false; });
}

void THorseSprite::Collide(TSprite* Other, bool& Done) {
  SwimmerCatchTest(*this, Other);
  Done = false;
}
