#include "creatures/manta.h"

#include "creatures/creature.h"
#include "creatures/shark.h"
#include "shell/form.h"
#include "shell/game_state.h"
#include "shell/random.h"

namespace {

constexpr int32_t EatenPictures = 8;  // ImageBase once the shark has taken it
constexpr uint16_t FacingLeft = 0;
constexpr uint16_t FacingRight = 4;
constexpr int32_t LastSwimPicture = 3;
constexpr int32_t EatenShiftX = 65;  // the remains lie where the manta's middle was

// Mantas cross the screen only once the fish is fully grown.
constexpr int32_t CrossingStage = 4;

TDXImageList& MantaPictures() { return Form1->DXImageList11; }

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
  if (manta.X > ScreenWidth + 100 && manta.SpeedX >= 0) {
    if (crossing) manta.SpeedX = -1;
    manta.SpeedY = DrawSpeedY();
  }
  if (manta.X < -200 && manta.SpeedX <= 0) {
    if (crossing) manta.SpeedX = 1;
    manta.SpeedY = DrawSpeedY();
  }
  if (manta.Y > ScreenHeight + 100 && manta.SpeedY > 0) manta.SpeedY = -1;
  if (manta.Y < -100 && manta.SpeedY < 0) manta.SpeedY = 1;

  // Parked beyond the edges while the fish is still small.
  if ((manta.X > ScreenWidth + 50 || manta.X < -200) && !crossing) manta.SpeedX = 0;

  manta.X += manta.SpeedX;
  manta.Y += manta.SpeedY;

  if (Random(6000) == 5) manta.SpeedX = Random(2) == 1 ? 1 : -1;
  if (Random(790) == 4) manta.SpeedY = DrawSpeedY();
}

}  // namespace

void SpawnManta(TMantaSprite* Manta) {
  TMantaSprite& manta = *Manta;
  manta.Image = MantaPictures().Item(0);
  manta.SetZ(DepthInPlay);
  manta.State = StateSwimming;
  manta.PixelExact = true;
  manta.ImageBase = 0;

  const int32_t side = Random(2);
  manta.Y = Random(ScreenHeight);
  if (side == 0)
    manta.X = -150 - Random(500);
  else
    manta.X = ScreenWidth + 100 + Random(500);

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
    SetZ(DepthEaten);
    X += EatenShiftX;
    Image = MantaPictures().Item(EatenPictures);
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

  if (SwimTick >= 10) SwimTickStep(*this);
  if (MoveTick >= 2 && State < StateEatenBegins) MovementStep(*this);

  if (State < StateEatenBegins) {
    if (SpeedX > 0) FacingOffset = FacingRight;
    if (SpeedX < 0) FacingOffset = FacingLeft;
  }

  ShowPicture(*this, MantaPictures(), ImageBase + FacingOffset + AnimFrame);
  PixelExact = true;

  CheckCollisions();
  // Two a frame: a manta takes a movement step in every frame.
  MoveTick += 2;
}

void TMantaSprite::Collide(TSprite* Other, bool& Done) {
  Done = false;
  if (WhollyOffScreen(*this)) return;
  if (dynamic_cast<TSharkSprite*>(Other) && State < StateEatenBegins && SharkDefeated == 0) State = StateTakenByShark;
}
