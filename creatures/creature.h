// What every creature shares: life states, depths, the eating sounds, who eats whom, and
// the steps that the seahorse and the prey fish run alike (placement side, per-frame
// skeleton, bounds rule, collision skeleton). Each kind brings only its own numbers.
#pragma once

#include <cstdint>

#include "engine/image_sprite.h"
#include "shell/game_state.h"

class TDXImageList;

// Life states of the creatures that can be eaten.
enum : int32_t {
  StateSwimming = 0,
  StateTakenByShark = 1,  // caught by the shark, not yet shown
  StateCaught = 2,        // caught by the player's fish or another creature, not yet shown
  StateEatenBegins = 3,   // switching to the eaten pictures, within one Advance
  StateEaten = 4,         // 4 and 5: the two eaten pictures alternate
  StateEatenEnds = 6,     // within one Advance
  StateGone = 7,          // Collidable off; the next Advance places the creature again
};

// Depths: the higher is painted over the lower.
constexpr int32_t DepthInPlay = 1;
constexpr int32_t DepthPlayer = 5;
constexpr int32_t DepthEaten = 100;
constexpr int32_t DepthCrab = 400;

// A crab whose published CrabState has reached this is being eaten itself and eats nothing.
constexpr int32_t CrabEatsBelowState = 3;

// The shark-bite sound may start again only after this many frames.
constexpr int32_t EatSoundPause = 45;

// Waves the creatures start.
constexpr int32_t WaveTakenByShark = 2;
constexpr int32_t WaveEaten = 3;
constexpr int32_t WaveGrowth = 5;
constexpr int32_t WavePlayerEaten = 8;

// The swim tick: one frame in eleven, the same frame for every creature.
constexpr uint16_t SwimTickDue = 10;

// While the game-over music plays, nothing else starts a sound.
bool SoundsAllowed();

// Wave 2 for a creature the shark took, rationed by EatSoundDelay.
void PlayTakenBySharkSound();
// Wave 3 for a creature any other eater took; never rationed.
void PlayEatenSound();

// The image list DXImageList`number` of the form.
TDXImageList& CreatureImages(int32_t number);

// Makes item `index` of `list` the sprite's picture and takes its size.
void ShowPicture(TImageSprite& sprite, TDXImageList& list, int32_t index);

// Wholly beyond an edge of the play area: such a creature cannot be caught.
bool WhollyOffScreen(const TImageSprite& sprite);

// ---------------------------------------------------------------------------------------
// Who is who. Collisions are decided by the exact class of the other sprite; no creature
// class derives from another, so one class test names one kind.

enum class TCreatureKind : uint8_t {
  None,  // not a creature
  MyFish,
  Shark,
  Manta,
  Crab,
  Fish,
  Fish1,
  Fish2,
  AngelFish,
  Horse,
  Bubble,
};

TCreatureKind KindOf(const TSprite* sprite);

// A set of creature kinds, such as the eaters of one prey.
using TKindSet = uint32_t;
constexpr TKindSet KindBit(TCreatureKind kind) { return TKindSet(1) << uint32_t(kind); }
template <class... TKinds>
constexpr TKindSet Kinds(TKinds... kinds) {
  return (KindBit(kinds) | ... | TKindSet(0));
}
constexpr bool InKinds(TKindSet set, TCreatureKind kind) { return (set & KindBit(kind)) != 0; }

// ---------------------------------------------------------------------------------------
// The numbers that set one kind of swimmer (the seahorse and the four prey fish) apart.
// The shared steps below read nothing else.

struct TSwimmerKind {
  int32_t ImageList;        // DXImageList number of the kind's pictures
  int32_t LastSwimPicture;  // the swim cycle shows AnimFrame 0 to this, per facing
  uint16_t FacingRight;     // FacingOffset while SpeedX > 0
  uint16_t FacingLeft;      // FacingOffset while SpeedX < 0
  int32_t EatenImageBase;   // ImageBase of the two eaten pictures
  int32_t EatenShiftX;      // the remains sit this far right of where the creature was
  int32_t EatenShiftY;      // ... and this far down
  int32_t StepPeriod;       // frames between two movement steps (fast swimmers: fewer)
  int32_t TopLimit;         // rising stops above this Y
  TKindSet EatenBy;         // eaters besides the shark and the player's fish (state 2)
  int32_t PlayerSizeToEat;  // the player's fish eats it from this growth stage on
  uint16_t Points;          // what the player's fish earns for it
};

// Every swimmer stops just beyond these edges and waits for a turn to bring it back.
constexpr double SwimBoundRight = 50;  // beyond ScreenWidth
constexpr double SwimBoundLeft = -100;
constexpr double SwimBoundBottom = 50;  // beyond ScreenHeight

// Placement beyond an edge: side Random(2), then Y, then how far out. Returns the side
// drawn (1: right).
int32_t PlaceBeyondAnEdge(TSprite& sprite, int32_t margin, int32_t range);

// The collision skeleton: the on-screen guard, then the shark, the eaters and the player's
// fish, each of which may set State. Adds the points when the player's fish is the eater.
void SwimmerCatchTest(const TImageSprite& self, int32_t& State, TSprite* Other, const TSwimmerKind& kind);

// Steps 2 to 4 of the per-frame skeleton: a catch found by Collide is heard and shown
// from the creature's next Advance on.
template <class TCreature>
void ShowCatch(TCreature& c, const TSwimmerKind& kind) {
  if (c.State == StateTakenByShark) {
    PlayTakenBySharkSound();
    c.State = StateEatenBegins;
  }
  if (c.State == StateCaught) {
    PlayEatenSound();
    c.State = StateEatenBegins;
  }
  if (c.State == StateEatenBegins) {
    c.AnimFrame = 0;
    c.FacingOffset = 0;
    c.ImageBase = kind.EatenImageBase;
    c.X += kind.EatenShiftX;
    c.Y += kind.EatenShiftY;
    c.SetZ(DepthEaten);
    ShowPicture(c, CreatureImages(kind.ImageList), c.ImageBase);
    c.State = StateEaten;
  }
}

// Step 6: the picture cycle moves on once per swim tick; the eaten pictures run twice
// through their pair and the creature is gone.
template <class TCreature>
void AnimationStep(TCreature& c, int32_t lastSwimPicture) {
  if (SwimTick < SwimTickDue) return;
  c.AnimFrame = uint16_t(c.AnimFrame + 1);
  if (c.AnimFrame > lastSwimPicture || (c.AnimFrame > 1 && c.State > StateEatenBegins)) {
    c.AnimFrame = 0;
    if (c.State > StateEatenBegins) ++c.State;
    if (c.State == StateEatenEnds) {
      c.Collidable = false;
      c.State = StateGone;
    }
  }
}

// The bounds rule: a swimmer that has swum off stops on that axis just beyond the edge.
template <class TCreature>
void BoundsRule(TCreature& c, double topLimit) {
  if ((c.X > ScreenWidth + SwimBoundRight && c.SpeedX > 0) || (c.X < SwimBoundLeft && c.SpeedX < 0)) c.SpeedX = 0;
  if ((c.Y > ScreenHeight + SwimBoundBottom && c.SpeedY > 0) || (c.Y < topLimit && c.SpeedY < 0)) c.SpeedY = 0;
}

// Step 8: the facing follows the horizontal motion; standing still keeps the last one.
template <class TCreature>
void FaceTheWaySwum(TCreature& c, const TSwimmerKind& kind) {
  if (c.State >= StateEatenBegins) return;
  if (c.SpeedX > 0) c.FacingOffset = kind.FacingRight;
  if (c.SpeedX < 0) c.FacingOffset = kind.FacingLeft;
}

// Step 9: the picture of the moment, and its size.
template <class TCreature>
void ShowCurrentPicture(TCreature& c, int32_t imageList) {
  ShowPicture(c, CreatureImages(imageList), c.AnimFrame + c.FacingOffset + c.ImageBase);
  c.PixelExact = true;
}

// The whole per-frame skeleton of a swimmer. `spawn` is the kind's placement routine,
// `turn` its turning rule (drawn after each movement step), `fast` tells whether this one
// swims faster (one more MoveTick per frame).
template <class TCreature, class TSpawn, class TTurn, class TFast>
void SwimmerAdvance(TCreature& c, const TSwimmerKind& kind, int32_t LagCount, TSpawn spawn, TTurn turn, TFast fast) {
  c.TImageSprite::Advance(LagCount);
  ShowCatch(c, kind);
  if (!c.Collidable) {
    spawn(&c);
    c.Collidable = true;
    return;
  }
  AnimationStep(c, kind.LastSwimPicture);
  if (c.MoveTick >= kind.StepPeriod && c.State < StateEatenBegins) {
    c.MoveTick = 0;
    BoundsRule(c, kind.TopLimit);
    c.X += c.SpeedX;
    c.Y += c.SpeedY;
    turn(c);
  }
  FaceTheWaySwum(c, kind);
  ShowCurrentPicture(c, kind.ImageList);
  c.CheckCollisions();
  c.MoveTick += fast(c) ? 2 : 1;
}
