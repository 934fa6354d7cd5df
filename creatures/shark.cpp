#include "creatures/shark.h"

#include <cmath>

#include "creatures/creature.h"
#include "creatures/my_fish.h"
#include "shell/form.h"
#include "shell/game_state.h"
#include "shell/random.h"

namespace {

// States beyond the eaten-creature numbering: the shark is never eaten, it flinches and
// is beaten.
constexpr int32_t SharkBitten = 1;
constexpr int32_t SharkFlinchBegins = 3;
constexpr int32_t SharkFlinching = 4;  // 4 and up, one more per shark tick
constexpr int32_t SharkFlinchLimit = 1000;
constexpr int32_t SharkBeaten = 2000;
constexpr int32_t SharkSinking = 2001;

// Picture groups of DXImageList1.
constexpr uint16_t GroupSwimLeft = 0;
constexpr uint16_t GroupSwimRight = 8;
constexpr uint16_t GroupBittenLeft = 16;
constexpr uint16_t GroupBittenRight = 24;
constexpr uint16_t GroupBeatenLeft = 32;
constexpr uint16_t GroupBeatenRight = 34;

// Where tail and jaws meet, measured from the shark's left edge: far along when it swims
// left (the tail trails on the right), near when it swims right.
constexpr int32_t TailFromLeftEdgeSwimmingLeft = 154;
constexpr int32_t TailFromLeftEdgeSwimmingRight = 45;

constexpr int32_t BitesToBeat = 14;
constexpr uint16_t PointsPerBite = 25;
constexpr uint16_t PointsForBeating = 40;

constexpr int32_t BiteWave = 3;
constexpr int32_t SinkingWave = 4;  // loops until the shark has sunk out
constexpr int32_t RoarWave = 7;

constexpr int32_t RoarRest = 30;  // shark ticks between two roars

TDXImageList& SharkPictures() { return Form1->DXImageList1; }

void PlayIfAllowed(int32_t wave) {
  if (SoundsAllowed()) PlayWave(wave);
}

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
  if (shark.State >= 10 - Level / 3 && FlinchingState(shark.State)) {
    shark.SpeedX = -shark.SpeedX;
    shark.State = StateSwimming;
  }

  if (shark.AnimFrame > 7 || (shark.AnimFrame > 1 && shark.State > SharkBeaten)) shark.AnimFrame = 0;
}

void Sink(TSharkSprite& shark) {
  shark.MoveTick = 0;
  shark.Y += 1;
  if (shark.Y > ScreenHeight + 10) {
    StopWave(SinkingWave);
    shark.Collidable = false;
  }
}

void MovementStep(TSharkSprite& shark) {
  shark.MoveTick = 0;

  // It never wraps: 150 pixels beyond an edge it turns back.
  if ((shark.X > ScreenWidth + 150 && shark.SpeedX > 0) || (shark.X < -150 && shark.SpeedX < 0))
    shark.SpeedX = -shark.SpeedX;
  if ((shark.Y > ScreenHeight + 150 && shark.SpeedY > 0) || (shark.Y < -150 && shark.SpeedY < 0))
    shark.SpeedY = -shark.SpeedY;

  shark.X += shark.SpeedX;
  shark.Y += shark.SpeedY;

  // A flinching shark still draws for the turns, it just does not act on them.
  if (Random(1000) == 8 && shark.State < SharkFlinchBegins) shark.SpeedX = Random(2) == 1 ? SharkSpeed : -SharkSpeed;
  if (Random(360) == 6 && shark.State < SharkFlinchBegins) shark.SpeedY = DrawDiveSpeedY();

  // The chase compares top-left corners and is not held back by a flinch.
  if (Random(550 - 15 * Level) == 2) {
    if (PlayerX + 30 <= shark.X) shark.SpeedX = -SharkSpeed;
    if (PlayerX - 30 >= shark.X) shark.SpeedX = SharkSpeed;
    if (PlayerY + 20 <= shark.Y) shark.SpeedY = -SharkSpeed;
    if (PlayerY - 20 >= shark.Y) shark.SpeedY = SharkSpeed;
  }

  SharkDistX = int32_t(std::trunc(std::fabs(PlayerX - (shark.X + shark.Width / 2.0))));
  SharkDistY = int32_t(std::trunc(std::fabs(PlayerY - (shark.Y + shark.Height / 2.0))));

  // Random(17) is drawn only when the shark is close and rested.
  if (SharkDistX < 300 && SharkDistY < 200 && shark.RoarTicks == 0 && Random(17) == 7 && shark.X > 0 &&
      shark.X < ScreenWidth && shark.Y > 0 && shark.Y < ScreenHeight) {
    shark.RoarTicks = 1;
    PlayIfAllowed(RoarWave);
  }
}

}  // namespace

void SpawnShark(TSharkSprite* Shark) {
  TSharkSprite& shark = *Shark;
  shark.Image = SharkPictures().Item(0);
  shark.SetZ(DepthInPlay);
  shark.RoarTicks = 0;
  shark.State = StateSwimming;
  shark.PixelExact = true;

  SharkSpeed = 1;
  SharkBites = 0;
  SharkDefeated = 0;

  const int32_t side = Random(2);
  shark.Y = Random(ScreenHeight);
  if (side == 0)
    shark.X = -150 - Random(400);
  else
    shark.X = ScreenWidth + 100 + Random(400);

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
    PlayIfAllowed(BiteWave);
    State = SharkFlinchBegins;
  }
  if (State == SharkBeaten) {
    PlayIfAllowed(SinkingWave);
    State = SharkSinking;
    FacingOffset = FacingOffset > 0 ? GroupBeatenRight : GroupBeatenLeft;
    AnimFrame = 0;
    Image = SharkPictures().Item(FacingOffset);
    Score = uint16_t(Score + PointsForBeating);
    Lives += 1;
  }
  if (State == SharkFlinchBegins) {
    FacingOffset = FacingOffset > 0 ? GroupBittenRight : GroupBittenLeft;
    AnimFrame = 0;
    Image = SharkPictures().Item(FacingOffset);
    State = SharkFlinching;
  }

  if (!Collidable) {
    SpawnShark(this);
    Collidable = true;
    return;
  }

  if (SharkTick >= 10) SharkTickStep(*this);
  if (MoveTick >= 1 && State > SharkBeaten) Sink(*this);
  if (MoveTick >= 1 && State < SharkFlinchLimit) MovementStep(*this);

  if (State < SharkFlinchBegins) {
    if (SpeedX > 0) FacingOffset = GroupSwimRight;
    if (SpeedX < 0) FacingOffset = GroupSwimLeft;
  } else if (State < SharkFlinchLimit) {
    if (SpeedX > 0) FacingOffset = GroupBittenRight;
    if (SpeedX < 0) FacingOffset = GroupBittenLeft;
  }

  SharkSpeed = Level / 10 + 1;

  ShowPicture(*this, SharkPictures(), AnimFrame + FacingOffset);
  PixelExact = true;
  PublishShark(*this);

  CheckCollisions();
  MoveTick += 1;
}

void TSharkSprite::Collide(TSprite* Other, bool& Done) {
  // The fish bites only at the tail; at the front the fish's own hook lets the shark
  // catch it, and exactly on the boundary neither happens.
  const bool atTail = (SharkFacing == 0 && SharkX + TailFromLeftEdgeSwimmingLeft < PlayerX) ||
                      (SharkFacing != 0 && SharkX + TailFromLeftEdgeSwimmingRight > PlayerX);
  if (dynamic_cast<TMyFishSprite*>(Other) && State < SharkFlinchBegins && PlayerState == 0 && atTail) {
    SharkBites += 1 + PlayerSize;
    Score = uint16_t(Score + PointsPerBite);
    State = SharkBitten;
    if (SharkBites >= BitesToBeat) {
      State = SharkBeaten;
      SharkDefeated = 1;
    }
  }
  Done = false;
}
