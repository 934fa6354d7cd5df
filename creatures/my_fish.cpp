// The player's fish: steered by the input states, grows with the score, raises the level,
// dies and comes back blinking, and after the last life waits off screen until button 1
// starts a new game.
#include "creatures/my_fish.h"

#include "components/dxinput.h"
#include "creatures/crab.h"
#include "creatures/shark.h"
#include "game/game_state.h"
#include "game/world.h"

TMyFishSprite* MyFish = nullptr;

namespace {

// Picture sets by growth stage (index = PlayerSize): swimming, and the dying pair. The
// third stage has no dying pictures of its own and borrows the second's.
constexpr int32_t SwimmingBase[] = {0, 0, 10, 20, 28};
constexpr int32_t DyingBase[] = {0, 8, 18, 18, 36};
constexpr uint16_t FacingRight = 0;
constexpr uint16_t FacingLeft = 4;
constexpr uint16_t LastSwimPicture = 3;

// Life states beyond the shared ones: the fish waits one state longer before it is gone.
constexpr int32_t StateDyingEnds = 7;
constexpr int32_t StateFishGone = 8;

constexpr int32_t GrowthBlink = 100;  // frames of blinking after growing
constexpr int32_t SpawnBlink = 90;    // frames of blinking, and protection, after a spawn
constexpr int32_t HighestLevel = 35;
// Each level takes 50 points more than the one before: 500, 950, 1450 ...
constexpr int32_t LevelStepAtLevel0 = 400;
constexpr int32_t LevelStepPerLevel = 50;
constexpr int32_t StepPeriod = 2;  // MoveTick counts by 2: a step every frame
constexpr int32_t DeathShiftX = 5;
constexpr int32_t HiddenX = -5000;  // where a hidden blink frame puts the fish
constexpr double BlinkUndoBelow = -100;

// Parked after the last life: off the bottom right, out of everyone's way.
constexpr int32_t ParkedRight = 100;
constexpr int32_t ParkedBelow = 50;

TDXInputStates& InputStates() { return World().InputStates(); }

// A press is used up: it returns only after a release and a new press.
bool TakePress(TDXInputState state) {
  if (!InputStates()[state]) return false;
  InputStates()[state] = false;
  return true;
}

}  // namespace

void SpawnMyFish(TMyFishSprite* Fish) {
  Fish->Image = Pictures(Fish->Info().Pictures).Item(0);
  Fish->SetZ(Fish->Info().DepthInPlay);
  Fish->State = StateSwimming;
  Fish->PixelExact = true;
  PlayerSize = FirstStage;
  Fish->Speed = PlayerSize;
  Fish->ImageBase = 0;
  PlayerState = 0;
  SharkBites = 0;
  Fish->BlinkTicks = SpawnBlink;
  Fish->SpawnGuard = 1;
  Fish->X = ScreenWidth / 2;
  Fish->Y = ScreenHeight / 2;
  PlayerX = Fish->X;
  PlayerY = Fish->Y;
  Fish->AnimFrame = 0;
  Fish->FacingOffset = 0;
  Fish->MoveTick = 0;
  Fish->SpeedX = 0;
  Fish->SpeedY = 0;
  if (Fish->Image) {
    Fish->Width = Fish->Image->Width();
    Fish->Height = Fish->Image->Height();
  }
}

void TMyFishSprite::Advance(int32_t LagCount) {
  TImageSprite::Advance(LagCount);
  if (World().PlayAgainAllowed()) {
    TakePress(isButton1);
    World().RestartGame();
  }
  if (Lives <= 0 && State == StateFishGone) {
    Park();
    return;
  }
  PlayerState = int16_t(State);
  ShowCaught();
  GrowAndLevelUp();
  if (!Collidable) {
    SpawnMyFish(this);
    Collidable = true;
    return;
  }
  if (State < StateEatenBegins) ImageBase = SwimmingBase[PlayerSize];
  if (SwimTick >= SwimTickDue) SwimTickStep();
  if (MoveTick >= StepPeriod && State < StateEatenBegins) MovementStep();
  if (State < StateEatenBegins) {
    if (SpeedX > 0) FacingOffset = FacingRight;
    if (SpeedX < 0) FacingOffset = FacingLeft;
  }
  BlinkAndShow();
  // The threshold moves on after the frame that grew; only a growth that still blinks is
  // heard, so a fish at its last stage passes thresholds in silence.
  if (Score >= NextGrowScore) {
    NextGrowScore = uint16_t(NextGrowScore + GrowEvery);
    if (BlinkTicks > 0) PlayIfAllowed(WaveGrowth);
  }
  CheckCollisions();
  MoveTick += StepPeriod;
}

void TMyFishSprite::Park() {
  X = ScreenWidth + ParkedRight;
  Y = ScreenHeight + ParkedBelow;
  Image = Pictures(Info().Pictures).Item(ImageBase + FacingOffset + AnimFrame);
  // The game is over only once the last dying animation has been seen.
  if (Lives == 0) Lives = -1;
}

void TMyFishSprite::ShowCaught() {
  if (State == StateTakenByShark) {
    PlayIfAllowed(WavePlayerEaten);
    State = StateEatenBegins;
  }
  if (State == StateCaught) {
    PlayIfAllowed(WavePlayerEaten);
    State = StateEatenBegins;
  }
  if (State == StateEatenBegins) {
    AnimFrame = 0;
    FacingOffset = 0;
    ImageBase = DyingBase[PlayerSize];
    X += DeathShiftX;
    SetZ(Info().DepthEaten);
    Image = Pictures(Info().Pictures).Item(ImageBase);
    State = StateEaten;
    --Lives;
  }
}

void TMyFishSprite::GrowAndLevelUp() {
  if (Score >= NextGrowScore) {
    ++PlayerSize;
    BlinkTicks = GrowthBlink;
  }
  if (Score >= NextLevelScore) {
    NextLevelScore = uint16_t(NextLevelScore + uint16_t(Level * LevelStepPerLevel + LevelStepAtLevel0));
    ++Level;
    if (Level > HighestLevel) Level = HighestLevel;
  }
  if (PlayerSize > LargestStage) {
    PlayerSize = LargestStage;
    BlinkTicks = 0;
  }
}

void TMyFishSprite::SwimTickStep() {
  // A boost runs down one speed step at a time.
  if (PlayerSize < Speed) --BoostTicks;
  if (BoostTicks <= 0 && PlayerSize < Speed) {
    --Speed;
    Rescale();
    BoostTicks = 1;
  }
  AnimFrame = uint16_t(AnimFrame + 1);
  if (AnimFrame > LastSwimPicture || (AnimFrame > 1 && State > StateEatenBegins)) {
    AnimFrame = 0;
    if (State > StateEatenBegins) ++State;
    if (State == StateDyingEnds) {
      Collidable = false;
      State = StateFishGone;
    }
  }
}

void TMyFishSprite::MovementStep() {
  MoveTick = 0;
  Steer();
  if (TakePress(isButton1)) {
    Speed = PlayerSize + 2;
    BoostTicks = PlayerSize + 1;
    Rescale();
  }
  if (TakePress(isButton2)) {
    SpeedX = 0;
    SpeedY = 0;
  }
  if (X < BlinkUndoBelow) X = PlayerX;
  // The edges are tested before the move, so a fast fish may end a little beyond them.
  if ((PlayerX + Width > ScreenWidth - 1 && SpeedX > 0) || (PlayerX < 1 && SpeedX < 0)) SpeedX = 0;
  if ((Y + Height > ScreenHeight - 1 && SpeedY > 0) || (Y < 1 && SpeedY < 0)) SpeedY = 0;
  X += SpeedX;
  Y += SpeedY;
  PlayerX += SpeedX;
  PlayerY += SpeedY;
}

void TMyFishSprite::Steer() {
  const TDXInputStates& states = InputStates();
  if (!states[isUp] && !states[isDown] && !states[isLeft] && !states[isRight]) return;  // glide on
  const int32_t oldX = SpeedX, oldY = SpeedY;
  SpeedX = 0;
  SpeedY = 0;
  // Right wins over left and down over up when both are held.
  if (states[isLeft]) SpeedX = -Speed;
  if (states[isRight]) SpeedX = Speed;
  if (states[isUp]) SpeedY = -Speed;
  if (states[isDown]) SpeedY = Speed;
  // A new course ends a boost at once.
  if (PlayerSize < Speed && (SpeedX != oldX || SpeedY != oldY)) {
    Speed = PlayerSize;
    BoostTicks = 0;
    Rescale();
  }
}

void TMyFishSprite::Rescale() {
  if (SpeedX < 0) SpeedX = -Speed;
  if (SpeedX > 0) SpeedX = Speed;
  if (SpeedY < 0) SpeedY = -Speed;
  if (SpeedY > 0) SpeedY = Speed;
}

void TMyFishSprite::BlinkAndShow() {
  const bool blinking = BlinkTicks > 0;
  if (blinking) {
    // One frame in six is hidden while the spawn guard is on, one in five after growing.
    X = BlinkTicks % (SpawnGuard + 5) == 0 ? HiddenX : PlayerX;
  }
  ShowPicture(*this, ImageBase + FacingOffset + AnimFrame);
  PixelExact = true;
  if (blinking) {
    --BlinkTicks;
    if (SpawnGuard > 0 && BlinkTicks <= 0) SpawnGuard = 0;
  }
}

void TMyFishSprite::Collide(TSprite* Other, bool& Done) {
  Done = false;
  if (PlayerX + Width < 0 || SpawnGuard > 0 || PlayerX > ScreenWidth || PlayerY + Height < 0 || PlayerY > ScreenHeight)
    return;
  const TCreatureKind other = KindOf(Other);
  if (other == TCreatureKind::Shark && State < StateEatenBegins && SharkDefeated == 0) {
    // Only the front of a swimming shark bites; at its tail end the fish bites instead.
    const bool jaws = SharkFacing < GroupBittenLeft &&
                      ((SharkFacing == GroupSwimLeft && Other->X + TailFromLeftEdgeSwimmingLeft > PlayerX) ||
                       (SharkFacing != GroupSwimLeft && Other->X + TailFromLeftEdgeSwimmingRight < PlayerX));
    if (!jaws) return;
    State = StateTakenByShark;
  }
  // A fully grown fish is safe from a crab that falls after a jump, and eats it.
  if (other == TCreatureKind::Crab && CrabState < CrabEatsBelowState &&
      (CrabJump < CrabFalling || PlayerSize < KindInfo(other).EatenFromStage) && State < StateEatenBegins)
    State = StateCaught;
  // Every other creature kills the fish at the stages below the one from which the fish
  // eats it, the manta at every stage.
  if (other != TCreatureKind::Shark && other != TCreatureKind::Crab && State < StateEatenBegins &&
      PlayerSize < KindInfo(other).KillsBelowStage)
    State = StateCaught;
}
