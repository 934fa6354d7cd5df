// The prey fish: four kinds, one design. Everything that sets a kind apart stands in its
// row of the member table below; the steps after it are written once and read the table.
#include "creatures/prey_fish.h"

#include <array>
#include <type_traits>

#include "game/random.h"

TPopulation<TFishSprite> Fishes{};
TPopulation<TFishSprite1> Fishes1{};
TPopulation<TFishSprite2> Fishes2{};
TPopulation<TAngelFishSprite> AngelFishes{};
int32_t MaxFish = 0, MaxFish1 = 0, MaxFish2 = 0, MaxAngelFish = 0;

namespace {

constexpr int32_t NoVariant = -1;

struct TPreyMember {
  TSwimmerKind Swim;                        // what the shared swimmer steps read
  int32_t VariantCount;                     // colour variants to draw from at placement
  std::array<int32_t, 3> Variants;          // ImageBase of each colour variant
  int32_t Margin;                           // placed this far beyond an edge at least...
  int32_t Range;                            // ... plus Random(Range)
  std::array<int32_t, 3> SpeedXByDraw;      // SpeedX at placement, by Random(3)
  std::array<int32_t, 3> SpeedYByDraw;      // SpeedY at placement, by Random(3)
  int32_t FastVariant;                      // the colour variant that swims fast
  int32_t TurnXChance;                      // horizontal turn when Random(TurnXChance)...
  int32_t TurnXHit;                         // ... draws this
  int32_t TurnXSpeed;                       // new SpeedX: this, to the right or the left
  int32_t TurnYChance;                      // vertical turn when Random(TurnYChance)...
  int32_t TurnYHit;                         // ... draws this
  int32_t RestlessVariant;                  // the colour variant that gets a second chance
  int32_t RestlessChance;                   // the second chance: Random(RestlessChance)...
  int32_t RestlessHit;                      // ... draws this
  std::array<int32_t, 3> TurnYSpeedByDraw;  // new SpeedY, by Random(3)
};

// The small fish.
constexpr TPreyMember FishMember = {
    .Swim =
        {
            // its 26 pictures, 40 x 27
            .LastSwimPicture = 3,  // four swim pictures per facing
            .FacingRight = 0,
            .FacingLeft = 4,
            .EatenImageBase = 24,  // items 24, 25 (29 x 29)
            .EatenShiftX = 0,
            .EatenShiftY = 0,
            .StepPeriod = 2,
            .TopLimit = -50,
        },
    .VariantCount = 3,  // orange, magenta, blue
    .Variants = {0, 8, 16},
    .Margin = 0,
    .Range = 500,
    .SpeedXByDraw = {-1, -1, +1},  // two chances in three to head left
    .SpeedYByDraw = {-1, 0, +1},
    .FastVariant = 8,  // a step every frame instead of every second
    .TurnXChance = 500,
    .TurnXHit = 5,
    .TurnXSpeed = 1,
    .TurnYChance = 190,
    .TurnYHit = 4,
    .RestlessVariant = NoVariant,
    .RestlessChance = 0,
    .RestlessHit = 0,
    .TurnYSpeedByDraw = {+1, 0, -1},
};

// The smallest fish: food for everyone, harm to no one.
constexpr TPreyMember Fish1Member = {
    .Swim =
        {
            // its 26 pictures, 27 x 18
            .LastSwimPicture = 3,
            .FacingRight = 0,
            .FacingLeft = 4,
            .EatenImageBase = 24,  // items 24, 25 (20 x 20)
            .EatenShiftX = 0,
            .EatenShiftY = 0,
            .StepPeriod = 3,
            .TopLimit = -50,
        },
    .VariantCount = 3,  // orange, purple, green
    .Variants = {0, 8, 16},
    .Margin = 10,
    .Range = 250,
    .SpeedXByDraw = {-1, -1, +1},
    .SpeedYByDraw = {-1, 0, +1},
    .FastVariant = 8,  // a step every second frame instead of every third
    .TurnXChance = 270,
    .TurnXHit = 5,
    .TurnXSpeed = 1,
    .TurnYChance = 60,
    .TurnYHit = 4,
    .RestlessVariant = 16,  // the green one changes depth far more often
    .RestlessChance = 15,
    .RestlessHit = 8,
    .TurnYSpeedByDraw = {+1, 0, -1},
};

// The big fish.
constexpr TPreyMember Fish2Member = {
    .Swim =
        {
            // its 18 pictures, 76 x 56
            .LastSwimPicture = 3,
            .FacingRight = 0,
            .FacingLeft = 4,
            .EatenImageBase = 8,  // items 8, 9 (34 x 34), for both variants
            .EatenShiftX = 15,
            .EatenShiftY = 0,
            .StepPeriod = 3,
            .TopLimit = -50,
        },
    .VariantCount = 2,  // purple, golden
    .Variants = {0, 10, 0},
    .Margin = 10,
    .Range = 250,
    .SpeedXByDraw = {-1, +1, +1},  // two chances in three to head right
    .SpeedYByDraw = {-1, 0, +1},
    .FastVariant = 0,  // the purple one
    .TurnXChance = 150,
    .TurnXHit = 7,
    .TurnXSpeed = 1,
    .TurnYChance = 125,
    .TurnYHit = 5,
    .RestlessVariant = NoVariant,
    .RestlessChance = 0,
    .RestlessHit = 0,
    .TurnYSpeedByDraw = {+1, 0, -1},
};

// The angelfish: twice as fast on both axes, and its pictures face the other way round.
constexpr TPreyMember AngelFishMember = {
    .Swim =
        {
            // its 14 pictures, 64 x 64
            .LastSwimPicture = 5,  // six swim pictures per facing
            .FacingRight = 6,      // items 6 to 11 face right...
            .FacingLeft = 0,       // ... and 0 to 5 face left
            .EatenImageBase = 12,  // items 12, 13 (31 x 31)
            .EatenShiftX = 15,
            .EatenShiftY = 10,
            .StepPeriod = 3,
            .TopLimit = -50,
        },
    .VariantCount = 1,  // one colour
    .Variants = {0, 0, 0},
    .Margin = 10,
    .Range = 250,
    .SpeedXByDraw = {-2, -2, +2},
    .SpeedYByDraw = {-2, 0, +2},
    .FastVariant = NoVariant,  // its own Fast, drawn at placement, decides
    .TurnXChance = 170,
    .TurnXHit = 7,
    .TurnXSpeed = 2,
    .TurnYChance = 15,
    .TurnYHit = 5,
    .RestlessVariant = NoVariant,
    .RestlessChance = 0,
    .RestlessHit = 0,
    .TurnYSpeedByDraw = {+2, 0, -2},
};

template <class TPrey>
void SpawnPrey(TPrey& fish, const TPreyMember& member) {
  ShowPicture(fish, 0);
  fish.SetZ(fish.Info().DepthInPlay);
  fish.State = StateSwimming;
  // The angelfish's pace is its own field, drawn with the state before anything else.
  if constexpr (std::is_same_v<TPrey, TAngelFishSprite>) fish.Fast = Random(2);
  fish.PixelExact = true;
  fish.ImageBase = member.VariantCount > 1 ? member.Variants[size_t(Random(member.VariantCount))] : member.Variants[0];
  PlaceBeyondAnEdge(fish, member.Margin, member.Range);
  fish.AnimFrame = 0;
  fish.FacingOffset = 0;
  fish.MoveTick = 0;
  fish.SpeedX = member.SpeedXByDraw[size_t(Random(3))];
  fish.SpeedY = member.SpeedYByDraw[size_t(Random(3))];
}

// Drawn after every movement step: the new course may equal the old one.
template <class TPrey>
void TurnPrey(TPrey& fish, const TPreyMember& member) {
  if (Random(member.TurnXChance) == member.TurnXHit)
    fish.SpeedX = Random(2) == 1 ? member.TurnXSpeed : -member.TurnXSpeed;
  if (Random(member.TurnYChance) == member.TurnYHit ||
      (fish.ImageBase == member.RestlessVariant && Random(member.RestlessChance) == member.RestlessHit))
    fish.SpeedY = member.TurnYSpeedByDraw[size_t(Random(3))];
}

template <class TPrey>
bool SwimsFast(const TPrey& fish, const TPreyMember& member) {
  if constexpr (std::is_same_v<TPrey, TAngelFishSprite>) {
    return fish.Fast == 1;
  } else {
    return fish.ImageBase == member.FastVariant;
  }
}

template <class TPrey, class TSpawn>
void AdvancePrey(TPrey& fish, const TPreyMember& member, int32_t LagCount, TSpawn spawn) {
  SwimmerAdvance(
      fish, member.Swim, LagCount, spawn, [&member](TPrey& f) { TurnPrey(f, member); },
      [&member](const TPrey& f) { return SwimsFast(f, member); });
}

}  // namespace

void SpawnFish(TFishSprite* Fish) { SpawnPrey(*Fish, FishMember); }
void SpawnFish1(TFishSprite1* Fish) { SpawnPrey(*Fish, Fish1Member); }
void SpawnFish2(TFishSprite2* Fish) { SpawnPrey(*Fish, Fish2Member); }
void SpawnAngelFish(TAngelFishSprite* Fish) { SpawnPrey(*Fish, AngelFishMember); }

void TFishSprite::Advance(int32_t LagCount) { AdvancePrey(*this, FishMember, LagCount, SpawnFish); }
void TFishSprite1::Advance(int32_t LagCount) { AdvancePrey(*this, Fish1Member, LagCount, SpawnFish1); }
void TFishSprite2::Advance(int32_t LagCount) { AdvancePrey(*this, Fish2Member, LagCount, SpawnFish2); }
void TAngelFishSprite::Advance(int32_t LagCount) { AdvancePrey(*this, AngelFishMember, LagCount, SpawnAngelFish); }

void TFishSprite::Collide(TSprite* Other, bool& Done) {
  SwimmerCatchTest(*this, Other);
  Done = false;
}
void TFishSprite1::Collide(TSprite* Other, bool& Done) {
  SwimmerCatchTest(*this, Other);
  Done = false;
}
void TFishSprite2::Collide(TSprite* Other, bool& Done) {
  SwimmerCatchTest(*this, Other);
  Done = false;
}
void TAngelFishSprite::Collide(TSprite* Other, bool& Done) {
  SwimmerCatchTest(*this, Other);
  Done = false;
}
