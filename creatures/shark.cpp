#include "creatures/shark.h"

#include <cmath>

#include "game/game_state.h"
#include "game/random.h"
#include "game/world.h"

TSharkSprite* Shark = nullptr;

namespace {

// States beyond the eaten-creature numbering: the shark is never eaten, it flinches and
// is beaten.
constexpr int32_t SharkBitten = 1;
constexpr int32_t SharkFlinchBegins = 3;
constexpr int32_t SharkFlinching = 4;  // 4 and up, one more per shark tick
constexpr int32_t SharkFlinchLimit = 1000;
constexpr int32_t SharkBeaten = 2000;
constexpr int32_t SharkSinking = 2001;

constexpr int32_t BitesToBeat = 14;
constexpr uint16_t PointsForBeating = 40;

// Placement: from the left, 150 to 549 pixels out; from the right, 100 to 499.
constexpr int32_t EntersLeftFrom = 150;
constexpr int32_t EntersRightFrom = 100;
constexpr int32_t EntersWithin = 400;

constexpr uint16_t SharkTickDue = 10;
constexpr int32_t StepPeriod = 1;
constexpr uint16_t LastSwimPicture = 7;
constexpr uint16_t LastBeatenPicture = 1;
constexpr int32_t RoarRest = 30;  // shark ticks between two roars
// A flinch lasts until the state reaches this, less a third of the level.
constexpr int32_t FlinchEndsAt = 10;
constexpr int32_t LevelsPerFasterFlinch = 3;

constexpr int32_t TurnBackBeyond = 150;  // it never wraps: this far beyond an edge it turns
constexpr int32_t SinksOutBelow = 10;    // beaten, it is gone this far below the bottom

// Chances per movement step: Random(Chance) drawing Hit.
constexpr int32_t TurnChance = 1000, TurnHit = 8;
constexpr int32_t DiveChance = 360, DiveHit = 6;
// The chase grows likelier with the level: Random(550 - 15 * Level) drawing 2.
constexpr int32_t ChaseChanceAtLevel0 = 550, ChaseChancePerLevel = 15, ChaseHit = 2;
constexpr int32_t ChaseSlackX = 30;  // closer than this on an axis, it keeps its course
constexpr int32_t ChaseSlackY = 20;
// It roars when the fish is this close to its middle, on screen, rested, and Random(17)
// draws 7.
constexpr int32_t RoarReachX = 300;
constexpr int32_t RoarReachY = 200;
constexpr int32_t RoarChance = 17, RoarHit = 7;

constexpr int32_t LevelsPerSpeedStep = 10;

// Up, level or down by one draw of Random(3), as the shark sets off.
int32_t DrawStartingSpeedY() {
  switch (Random(3)) {
    case 0: return -1;
    case 1: return 0;
    default: return 1;
  }
}

// A random dive or climb: the draw reads the other way round from the start.
int32_t DrawDiveSpeedY() {
  switch (Random(3)) {
    case 0: return SharkSpeed;
    case 1: return 0;
    default: return -SharkSpeed;
  }
}

void PublishShark(const TSharkSprite& shark) {
  SharkX = shark.X;
  SharkY = shark.Y;
  SharkFacing = shark.FacingOffset;
}

bool FlinchingState(int32_t state) { return state > SharkFlinchBegins && state < SharkFlinchLimit; }

void SharkTickStep(TSharkSprite& shark) {
  shark.AnimFrame = uint16_t(shark.AnimFrame + 1);

  if (shark.RoarTicks > 0) shark.RoarTicks += 1;
  if (shark.RoarTicks > RoarRest) shark.RoarTicks = 0;

  if (FlinchingState(shark.State)) shark.State += 1;

  // The higher the level, the sooner the shark recovers. At high levels the bound drops
  // below the first flinching state, so the shark turns at its first tick.
  if (shark.State >= FlinchEndsAt - Level / LevelsPerFasterFlinch && FlinchingState(shark.State)) {
    shark.SpeedX = -shark.SpeedX;
    shark.State = StateSwimming;
  }

  if (shark.AnimFrame > LastSwimPicture || (shark.AnimFrame > LastBeatenPicture && shark.State > SharkBeaten))
    shark.AnimFrame = 0;
}

void Sink(TSharkSprite& shark) {
  shark.MoveTick = 0;
  shark.Y += 1;
  if (shark.Y > ScreenHeight + SinksOutBelow) {
    StopWave(WaveSharkSinking);
    shark.Collidable = false;
  }
}

void MovementStep(TSharkSprite& shark) {
  shark.MoveTick = 0;

  if ((shark.X > ScreenWidth + TurnBackBeyond && shark.SpeedX > 0) || (shark.X < -TurnBackBeyond && shark.SpeedX < 0))
    shark.SpeedX = -shark.SpeedX;
  if ((shark.Y > ScreenHeight + TurnBackBeyond && shark.SpeedY > 0) || (shark.Y < -TurnBackBeyond && shark.SpeedY < 0))
    shark.SpeedY = -shark.SpeedY;

  shark.X += shark.SpeedX;
  shark.Y += shark.SpeedY;

  // A flinching shark still draws for the turns, it just does not act on them.
  if (Random(TurnChance) == TurnHit && shark.State < SharkFlinchBegins)
    shark.SpeedX = Random(2) == 1 ? SharkSpeed : -SharkSpeed;
  if (Random(DiveChance) == DiveHit && shark.State < SharkFlinchBegins) shark.SpeedY = DrawDiveSpeedY();

  // The chase compares top-left corners and is not held back by a flinch.
  if (Random(ChaseChanceAtLevel0 - ChaseChancePerLevel * Level) == ChaseHit) {
    if (PlayerX + ChaseSlackX <= shark.X) shark.SpeedX = -SharkSpeed;
    if (PlayerX - ChaseSlackX >= shark.X) shark.SpeedX = SharkSpeed;
    if (PlayerY + ChaseSlackY <= shark.Y) shark.SpeedY = -SharkSpeed;
    if (PlayerY - ChaseSlackY >= shark.Y) shark.SpeedY = SharkSpeed;
  }

  SharkDistX = int32_t(std::trunc(std::fabs(PlayerX - (shark.X + shark.Width / 2.0))));
  SharkDistY = int32_t(std::trunc(std::fabs(PlayerY - (shark.Y + shark.Height / 2.0))));

  // The roar's draw is made only when the shark is close and rested.
  if (SharkDistX < RoarReachX && SharkDistY < RoarReachY && shark.RoarTicks == 0 && Random(RoarChance) == RoarHit &&
      shark.X > 0 && shark.X < ScreenWidth && shark.Y > 0 && shark.Y < ScreenHeight) {
    shark.RoarTicks = 1;
    PlayIfAllowed(WaveRoar);
  }
}

}  // namespace

void SpawnShark(TSharkSprite* TheShark) {
  TSharkSprite& shark = *TheShark;
  shark.Image = Pictures(shark.Info().Pictures).Item(0);
  shark.SetZ(shark.Info().DepthInPlay);
  shark.RoarTicks = 0;
  shark.State = StateSwimming;
  shark.PixelExact = true;

  SharkSpeed = 1;
  SharkBites = 0;
  SharkDefeated = 0;

  const int32_t side = Random(2);
  shark.Y = Random(ScreenHeight);
  if (side == 0)
    shark.X = -EntersLeftFrom - Random(EntersWithin);
  else
    shark.X = ScreenWidth + EntersRightFrom + Random(EntersWithin);

  shark.AnimFrame = 0;
  shark.FacingOffset = 0;
  shark.MoveTick = 0;
  PublishShark(shark);

  // Two times in three it sets off rightward, whichever side it enters from.
  shark.SpeedX = Random(3) == 0 ? -1 : 1;
  shark.SpeedY = DrawStartingSpeedY();

  if (shark.Image) {
    shark.Width = shark.Image->Width();
    shark.Height = shark.Image->Height();
  }
}

void TSharkSprite::Advance(int32_t LagCount) {
  TImageSprite::Advance(LagCount);

  if (State == SharkBitten) {
    PlayIfAllowed(WaveEaten);
    State = SharkFlinchBegins;
  }
  if (State == SharkBeaten) {
    PlayIfAllowed(WaveSharkSinking);
    State = SharkSinking;
    FacingOffset = FacingOffset > 0 ? GroupBeatenRight : GroupBeatenLeft;
    AnimFrame = 0;
    Image = Pictures(Info().Pictures).Item(FacingOffset);
    Score = uint16_t(Score + PointsForBeating);
    Lives += 1;
  }
  if (State == SharkFlinchBegins) {
    FacingOffset = FacingOffset > 0 ? GroupBittenRight : GroupBittenLeft;
    AnimFrame = 0;
    Image = Pictures(Info().Pictures).Item(FacingOffset);
    State = SharkFlinching;
  }

  if (!Collidable) {
    SpawnShark(this);
    Collidable = true;
    return;
  }

  if (SharkTick >= SharkTickDue) SharkTickStep(*this);
  // A step in every frame, swimming or sinking.
  if (MoveTick >= StepPeriod && State > SharkBeaten) Sink(*this);
  if (MoveTick >= StepPeriod && State < SharkFlinchLimit) MovementStep(*this);

  if (State < SharkFlinchBegins) {
    if (SpeedX > 0) FacingOffset = GroupSwimRight;
    if (SpeedX < 0) FacingOffset = GroupSwimLeft;
  } else if (State < SharkFlinchLimit) {
    if (SpeedX > 0) FacingOffset = GroupBittenRight;
    if (SpeedX < 0) FacingOffset = GroupBittenLeft;
  }

  SharkSpeed = Level / LevelsPerSpeedStep + 1;

  ShowPicture(*this, AnimFrame + FacingOffset);
  PixelExact = true;
  PublishShark(*this);

  CheckCollisions();
  MoveTick += 1;
}

void TSharkSprite::Collide(TSprite* Other, bool& Done) {
  // The fish bites only at the tail; at the front the fish's own hook lets the shark
  // catch it, and exactly on the boundary neither happens.
  const bool atTail = (SharkFacing == GroupSwimLeft && SharkX + TailFromLeftEdgeSwimmingLeft < PlayerX) ||
                      (SharkFacing != GroupSwimLeft && SharkX + TailFromLeftEdgeSwimmingRight > PlayerX);
  if (KindOf(Other) == TCreatureKind::MyFish && State < SharkFlinchBegins && PlayerState == StateSwimming && atTail) {
    SharkBites += 1 + PlayerSize;
    Score = uint16_t(Score + Info().Points);
    State = SharkBitten;
    if (SharkBites >= BitesToBeat) {
      State = SharkBeaten;
      SharkDefeated = 1;
    }
  }
  Done = false;
}
