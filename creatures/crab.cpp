#include "creatures/crab.h"

#include <algorithm>

#include "game/game_state.h"
#include "game/random.h"

TPopulation<TCrabSprite> Crabs{};
int32_t MaxCrab = 0;

namespace {

constexpr int32_t SlowLook = 0;
constexpr int32_t FastLook = 6;
constexpr int32_t EatenPictures = 4;
constexpr int32_t LastWalkPicture = 3;

constexpr int32_t JumpStep = 4;
constexpr int32_t SinkStep = 2;
// The jump rises 12 pixels higher with every level, from 62 at level 1 up to 450.
constexpr int32_t JumpAtLevel0 = 50;
constexpr int32_t JumpPerLevel = 12;
constexpr int32_t HighestJump = 450;
constexpr int32_t FloorDepth = 10;  // the crab's lowest pixels stand below the bottom edge

// The crab keeps to the bottom corners: these are where its walks turn.
constexpr int32_t LeftCornerEnd = 320;
constexpr int32_t RightCornerFrom = 500;

// Placement: 0 to 59 pixels beyond its own width out of either side.
constexpr int32_t EntersWithin = 60;
// Beyond these it is gone, and placed again.
constexpr int32_t GoneBeyondRight = 20;
constexpr int32_t GoneBeyondLeft = 70;
constexpr int32_t StopsBeyondTopAndBottom = 50;

// Chances per movement step: Random(Chance) drawing Hit.
constexpr int32_t JumpChance = 120, JumpHit = 10;
constexpr int32_t NewWayChance = 370, NewWayHit = 17;

constexpr int32_t StepPeriod = 3;  // a frame counts 2 for the fast look and in the air

// Right (+1) when the draw is 0, left otherwise.
int32_t DrawWalkingDirection() { return Random(2) == 0 ? 1 : -1; }

void Gone(TCrabSprite& crab) {
  crab.Collidable = false;
  crab.State = StateGone;
}

void Turns(TCrabSprite& crab) {
  if (crab.X + crab.Width > LeftCornerEnd && crab.X < RightCornerFrom && crab.SpeedX > 0) crab.SpeedX = -1;
  // The bound is the screen's height, not its width: at 800 x 600 it keeps the crab over
  // the right-hand backdrop, and that is how the crab walks.
  if (crab.X < ScreenHeight && crab.X > RightCornerFrom && crab.SpeedX < 0) crab.SpeedX = 1;
}

void StartJump(TCrabSprite& crab) {
  crab.JumpPhase = CrabRising;
  crab.JumpHeight = std::min(JumpPerLevel * Level + JumpAtLevel0, HighestJump);
  PlayIfAllowed(WaveCrabJump);
}

void Fall(TCrabSprite& crab) {
  crab.SpeedX = 0;
  crab.SpeedY = crab.State > StateEatenBegins ? SinkStep : JumpStep;
  if (crab.Y + crab.Height >= ScreenHeight + FloorDepth && crab.State < StateEatenBegins) {
    crab.JumpPhase = CrabWalking;
    crab.SpeedY = 0;
    crab.SpeedX = DrawWalkingDirection();
  }
  // An eaten crab sinks through the floor and out of sight.
  if (crab.State > StateEatenBegins && crab.Y > ScreenHeight + 1) Gone(crab);
}

void MovementStep(TCrabSprite& crab) {
  crab.MoveTick = 0;

  if (crab.X > ScreenWidth + GoneBeyondRight && crab.SpeedX > 0) Gone(crab);
  Turns(crab);
  if (crab.X < -GoneBeyondLeft && crab.SpeedX < 0) Gone(crab);
  if ((crab.Y > ScreenHeight + StopsBeyondTopAndBottom && crab.SpeedY > 0) ||
      (crab.Y < -StopsBeyondTopAndBottom && crab.SpeedY < 0))
    crab.SpeedY = 0;

  // Drawn at every step, jumping or not; a jump starts only with the crab wholly on the
  // screen.
  const int32_t jumpDraw = Random(JumpChance);
  if (crab.JumpPhase == CrabWalking && jumpDraw == JumpHit && crab.X > 1 && crab.X + crab.Width < ScreenWidth)
    StartJump(crab);

  if (crab.JumpPhase == CrabRising) {
    crab.SpeedX = 0;
    crab.SpeedY = -JumpStep;
    if (crab.Y < ScreenHeight - crab.JumpHeight) crab.JumpPhase = CrabRisingPastHeight;
  }
  if (crab.JumpPhase > CrabRising && crab.JumpPhase < CrabFalling) crab.JumpPhase += 1;
  if (crab.JumpPhase == CrabFalling) Fall(crab);

  CrabJump = crab.JumpPhase;

  crab.X += crab.SpeedX;
  crab.Y += crab.SpeedY;

  // In the air this only sticks while rising past the height; the rising and falling
  // steps set the sideways speed back to 0.
  if (Random(NewWayChance) == NewWayHit) crab.SpeedX = DrawWalkingDirection();
}

}  // namespace

void SpawnCrab(TCrabSprite* Crab) {
  TCrabSprite& crab = *Crab;
  CrabState = 0;

  crab.Image = Pictures(crab.Info().Pictures).Item(0);
  crab.SetZ(crab.Info().DepthInPlay);
  crab.State = StateSwimming;
  crab.PixelExact = true;

  const int32_t look = Random(2);
  crab.JumpPhase = CrabWalking;
  crab.JumpHeight = 0;
  crab.Fast = 0;
  crab.ImageBase = SlowLook;
  if (look == 1) {
    crab.Fast = 1;
    crab.ImageBase = FastLook;
  }

  const int32_t pictureWidth = crab.Image ? crab.Image->Width() : 0;
  const int32_t pictureHeight = crab.Image ? crab.Image->Height() : 0;
  const int32_t side = Random(2);
  crab.Y = ScreenHeight + FloorDepth - pictureHeight;
  if (side == 0)
    crab.X = -pictureWidth - Random(EntersWithin);
  else
    crab.X = pictureWidth + ScreenWidth + Random(EntersWithin);

  crab.AnimFrame = 0;
  crab.FacingOffset = 0;
  crab.MoveTick = 0;

  crab.SpeedX = Random(2) == 0 ? -1 : 1;
  crab.SpeedY = 0;

  crab.Width = pictureWidth;
  crab.Height = pictureHeight;
}

void TCrabSprite::Advance(int32_t LagCount) {
  TImageSprite::Advance(LagCount);

  if (State == StateCaught) {
    PlayIfAllowed(WaveCrabEaten);
    Lives += 1;
    State = StateEatenBegins;
  }
  if (State == StateEatenBegins) {
    AnimFrame = 0;
    FacingOffset = 0;
    ImageBase = EatenPictures;
    SetZ(Info().DepthEaten);
    Image = Pictures(Info().Pictures).Item(EatenPictures);
    State = StateEaten;
    JumpPhase = CrabFalling;  // the eaten crab sinks
  }

  if (!Collidable) {
    SpawnCrab(this);
    Collidable = true;
    return;
  }

  // The crab's state does not move on with its pictures: it sinks until it is out of
  // sight, however long that takes.
  if (SwimTick >= SwimTickDue) {
    AnimFrame = uint16_t(AnimFrame + 1);
    if (AnimFrame > LastWalkPicture || (AnimFrame > 1 && State > StateEatenBegins)) AnimFrame = 0;
  }

  if (MoveTick >= StepPeriod) MovementStep(*this);

  FacingOffset = 0;
  ShowPicture(*this, ImageBase + AnimFrame);
  PixelExact = true;
  CrabState = State;

  CheckCollisions();
  // A step every third frame, every second for the fast look and in the air.
  MoveTick += 1;
  if (Fast == 1 || JumpPhase > CrabWalking) MoveTick += 1;
}

void TCrabSprite::Collide(TSprite* Other, bool& Done) {
  Done = false;
  if (WhollyOffScreen(*this)) return;
  // Only a fully grown fish, and only while the crab falls after a jump.
  if (KindOf(Other) == TCreatureKind::MyFish && State < StateEatenBegins && PlayerSize >= Info().EatenFromStage &&
      JumpPhase == CrabFalling) {
    Score = uint16_t(Score + Info().Points);
    State = StateCaught;
  }
}
