#include "creatures/crab.h"

#include <algorithm>

#include "creatures/creature.h"
#include "creatures/my_fish.h"
#include "shell/form.h"
#include "shell/game_state.h"
#include "shell/random.h"

namespace {

constexpr int32_t SlowLook = 0;
constexpr int32_t FastLook = 6;
constexpr int32_t EatenPictures = 4;
constexpr int32_t LastWalkPicture = 3;

// Jump phases.
constexpr int32_t Walking = 0;
constexpr int32_t Rising = 1;
constexpr int32_t RisingPastHeight = 2;  // 2 to 5: three more steps up
constexpr int32_t Falling = 6;

constexpr int32_t JumpStep = 4;
constexpr int32_t SinkStep = 2;
constexpr int32_t HighestJump = 450;
constexpr int32_t FloorDepth = 10;  // the crab's lowest pixels stand below the bottom edge

// The crab keeps to the bottom corners: these are where its walks turn.
constexpr int32_t LeftCornerEnd = 320;
constexpr int32_t RightCornerFrom = 500;

constexpr uint16_t PointsWhenEaten = 50;
constexpr int32_t JumpWave = 9;
constexpr int32_t EatenWave = 10;

TDXImageList& CrabPictures() { return Form1->DXImageList12; }

void PlayIfAllowed(int32_t wave) {
  if (SoundsAllowed()) PlayWave(wave);
}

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
  crab.JumpPhase = Rising;
  crab.JumpHeight = std::min(12 * Level + 50, HighestJump);
  PlayIfAllowed(JumpWave);
}

void Fall(TCrabSprite& crab) {
  crab.SpeedX = 0;
  crab.SpeedY = crab.State > StateEatenBegins ? SinkStep : JumpStep;
  if (crab.Y + crab.Height >= ScreenHeight + FloorDepth && crab.State < StateEatenBegins) {
    crab.JumpPhase = Walking;
    crab.SpeedY = 0;
    crab.SpeedX = DrawWalkingDirection();
  }
  // An eaten crab sinks through the floor and out of sight.
  if (crab.State > StateEatenBegins && crab.Y > ScreenHeight + 1) Gone(crab);
}

void MovementStep(TCrabSprite& crab) {
  crab.MoveTick = 0;

  if (crab.X > ScreenWidth + 20 && crab.SpeedX > 0) Gone(crab);
  Turns(crab);
  if (crab.X < -70 && crab.SpeedX < 0) Gone(crab);
  if ((crab.Y > ScreenHeight + 50 && crab.SpeedY > 0) || (crab.Y < -50 && crab.SpeedY < 0)) crab.SpeedY = 0;

  // Drawn at every step, jumping or not; a jump starts only with the crab wholly on the
  // screen.
  const int32_t jumpDraw = Random(120);
  if (crab.JumpPhase == Walking && jumpDraw == 10 && crab.X > 1 && crab.X + crab.Width < ScreenWidth) StartJump(crab);

  if (crab.JumpPhase == Rising) {
    crab.SpeedX = 0;
    crab.SpeedY = -JumpStep;
    if (crab.Y < ScreenHeight - crab.JumpHeight) crab.JumpPhase = RisingPastHeight;
  }
  if (crab.JumpPhase > Rising && crab.JumpPhase < Falling) crab.JumpPhase += 1;
  if (crab.JumpPhase == Falling) Fall(crab);

  CrabJump = crab.JumpPhase;

  crab.X += crab.SpeedX;
  crab.Y += crab.SpeedY;

  // In the air this only sticks while rising past the height; the rising and falling
  // steps set the sideways speed back to 0.
  if (Random(370) == 17) crab.SpeedX = DrawWalkingDirection();
}

}  // namespace

void SpawnCrab(TCrabSprite* Crab) {
  TCrabSprite& crab = *Crab;
  CrabState = 0;

  crab.Image = CrabPictures().Item(0);
  crab.SetZ(DepthCrab);
  crab.State = StateSwimming;
  crab.PixelExact = true;

  const int32_t look = Random(2);
  crab.JumpPhase = Walking;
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
    crab.X = -pictureWidth - Random(60);
  else
    crab.X = pictureWidth + ScreenWidth + Random(60);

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
    PlayIfAllowed(EatenWave);
    Lives += 1;
    State = StateEatenBegins;
  }
  if (State == StateEatenBegins) {
    AnimFrame = 0;
    FacingOffset = 0;
    ImageBase = EatenPictures;
    SetZ(DepthCrab);
    Image = CrabPictures().Item(EatenPictures);
    State = StateEaten;
    JumpPhase = Falling;  // the eaten crab sinks
  }

  if (!Collidable) {
    SpawnCrab(this);
    Collidable = true;
    return;
  }

  // The crab's state does not move on with its pictures: it sinks until it is out of
  // sight, however long that takes.
  if (SwimTick >= 10) {
    AnimFrame = uint16_t(AnimFrame + 1);
    if (AnimFrame > LastWalkPicture || (AnimFrame > 1 && State > StateEatenBegins)) AnimFrame = 0;
  }

  if (MoveTick >= 3) MovementStep(*this);

  FacingOffset = 0;
  ShowPicture(*this, CrabPictures(), ImageBase + AnimFrame);
  PixelExact = true;
  CrabState = State;

  CheckCollisions();
  // A step every third frame, every second for the fast look and in the air.
  MoveTick += 1;
  if (Fast == 1 || JumpPhase > Walking) MoveTick += 1;
}

void TCrabSprite::Collide(TSprite* Other, bool& Done) {
  Done = false;
  if (WhollyOffScreen(*this)) return;
  // Only a fully grown fish, and only while the crab falls after a jump.
  if (dynamic_cast<TMyFishSprite*>(Other) && State < StateEatenBegins && PlayerSize == 4 && JumpPhase == Falling) {
    Score = uint16_t(Score + PointsWhenEaten);
    State = StateCaught;
  }
}
