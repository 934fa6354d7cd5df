#include "creatures/manta.h"

#include "game/game_state.h"
#include "game/random.h"

TPopulation<TMantaSprite> Mantas{};
int32_t MaxManta = 0;

namespace {

constexpr int32_t EatenPictures = 8;  // ImageBase once the shark has taken it
constexpr uint16_t FacingLeft = 0;
constexpr uint16_t FacingRight = 4;
constexpr int32_t LastSwimPicture = 3;
constexpr int32_t EatenShiftX = 65;  // the remains lie where the manta's middle was

// Mantas cross the screen only once the fish is fully grown.
constexpr int32_t CrossingStage = LargestStage;

// Placement: from the left, 150 to 649 pixels out; from the right, 100 to 599.
constexpr int32_t EntersLeftFrom = 150;
constexpr int32_t EntersRightFrom = 100;
constexpr int32_t EntersWithin = 500;

// Beyond these margins a manta turns back or waits.
constexpr int32_t TurnBeyondRight = 100;
constexpr int32_t TurnBeyondLeft = 200;
constexpr int32_t TurnBeyondTopAndBottom = 100;
constexpr int32_t WaitsBeyondRight = 50;

// Chances per movement step: Random(Chance) drawing Hit.
constexpr int32_t TurnChance = 6000, TurnHit = 5;
constexpr int32_t NewCourseChance = 790, NewCourseHit = 4;

constexpr int32_t StepPeriod = 2;  // MoveTick counts by 2: a step every frame

// The vertical course as a manta sets off: up, level or down by one draw of Random(3).
int32_t DrawStartingSpeedY() {
  switch (Random(3)) {
    case 0: return -1;
    case 1: return 0;
    default: return 1;
  }
}

// A new vertical course on the way: the same draw, read the other way round.
int32_t DrawSpeedY() {
  switch (Random(3)) {
    case 0: return 1;
    case 1: return 0;
    default: return -1;
  }
}

// Within the screen's columns but sticking out above or below.
bool Overhangs(const TMantaSprite& manta) {
  const bool withinColumns = manta.X + manta.Width >= 0 && manta.X <= ScreenWidth;
  return withinColumns && (manta.Y < 0 || manta.Y + manta.Height > ScreenHeight);
}

void SwimTickStep(TMantaSprite& manta) {
  manta.AnimFrame = uint16_t(manta.AnimFrame + 1);
  if (manta.AnimFrame > LastSwimPicture || (manta.AnimFrame > 1 && manta.State > StateEatenBegins)) {
    manta.AnimFrame = 0;
    if (manta.State > StateEatenBegins) manta.State += 1;
    if (manta.State == StateEatenEnds) {
      manta.Collidable = false;
      manta.State = StateGone;
    }
  }
}

void MovementStep(TMantaSprite& manta) {
  const bool crossing = PlayerSize == CrossingStage;
  manta.MoveTick = 0;

  // Beyond the margins it turns back towards the screen, but only a fully grown fish's
  // mantas really do; the others just get a new vertical course.
  if (manta.X > ScreenWidth + TurnBeyondRight && manta.SpeedX >= 0) {
    if (crossing) manta.SpeedX = -1;
    manta.SpeedY = DrawSpeedY();
  }
  if (manta.X < -TurnBeyondLeft && manta.SpeedX <= 0) {
    if (crossing) manta.SpeedX = 1;
    manta.SpeedY = DrawSpeedY();
  }
  if (manta.Y > ScreenHeight + TurnBeyondTopAndBottom && manta.SpeedY > 0) manta.SpeedY = -1;
  if (manta.Y < -TurnBeyondTopAndBottom && manta.SpeedY < 0) manta.SpeedY = 1;

  // Parked beyond the edges while the fish is still small.
  if ((manta.X > ScreenWidth + WaitsBeyondRight || manta.X < -TurnBeyondLeft) && !crossing) manta.SpeedX = 0;

  manta.X += manta.SpeedX;
  manta.Y += manta.SpeedY;

  if (Random(TurnChance) == TurnHit) manta.SpeedX = Random(2) == 1 ? 1 : -1;
  if (Random(NewCourseChance) == NewCourseHit) manta.SpeedY = DrawSpeedY();
}

}  // namespace

void SpawnManta(TMantaSprite* Manta) {
  TMantaSprite& manta = *Manta;
  manta.Image = Pictures(manta.Info().Pictures).Item(0);
  manta.SetZ(manta.Info().DepthInPlay);
  manta.State = StateSwimming;
  manta.PixelExact = true;
  manta.ImageBase = 0;

  const int32_t side = Random(2);
  manta.Y = Random(ScreenHeight);
  if (side == 0)
    manta.X = -EntersLeftFrom - Random(EntersWithin);
  else
    manta.X = ScreenWidth + EntersRightFrom + Random(EntersWithin);

  manta.AnimFrame = 0;
  manta.FacingOffset = 0;
  manta.MoveTick = 0;

  manta.SpeedX = Random(3) == 2 ? 1 : -1;
  manta.SpeedY = DrawStartingSpeedY();

  if (manta.Image) {
    manta.Width = manta.Image->Width();
    manta.Height = manta.Image->Height();
  }
}

void TMantaSprite::Advance(int32_t LagCount) {
  TImageSprite::Advance(LagCount);

  if (State == StateTakenByShark) {
    PlayTakenBySharkSound();
    State = StateEatenBegins;
  }
  if (State == StateEatenBegins) {
    AnimFrame = 0;
    FacingOffset = 0;
    ImageBase = EatenPictures;
    SetZ(Info().DepthEaten);
    X += EatenShiftX;
    Image = Pictures(Info().Pictures).Item(EatenPictures);
    State = StateEaten;
  }

  // Below the last stage a manta never shows cut off at the top or bottom: it leaves and
  // comes back from beyond an edge instead.
  if (Overhangs(*this) && PlayerSize != CrossingStage) Collidable = false;

  if (!Collidable) {
    SpawnManta(this);
    Collidable = true;
    return;
  }

  if (SwimTick >= SwimTickDue) SwimTickStep(*this);
  if (MoveTick >= StepPeriod && State < StateEatenBegins) MovementStep(*this);

  if (State < StateEatenBegins) {
    if (SpeedX > 0) FacingOffset = FacingRight;
    if (SpeedX < 0) FacingOffset = FacingLeft;
  }

  ShowPicture(*this, ImageBase + FacingOffset + AnimFrame);
  PixelExact = true;

  CheckCollisions();
  MoveTick += StepPeriod;
}

void TMantaSprite::Collide(TSprite* Other, bool& Done) {
  Done = false;
  if (WhollyOffScreen(*this)) return;
  if (KindOf(Other) == TCreatureKind::Shark && Info().TakenByShark && State < StateEatenBegins && SharkDefeated == 0)
    State = StateTakenByShark;
}
