// What every creature shares: its kind, the fields of an animal, the life states, the
// eating sounds, and the steps that the seahorse and the prey fish run alike (placement
// side, per-frame skeleton, bounds rule, collision skeleton). The facts about each kind
// stand in the kind table (game/creature_kinds.h); each kind's file brings only how it
// moves.
#pragma once

#include <array>
#include <cstdint>

#include "assets/sound_catalogue.h"
#include "engine/image_sprite.h"
#include "game/creature_kinds.h"
#include "game/game_state.h"

class TDXImageList;

// Every creature of the scene: an image sprite of a kind. The kind is a field, not a
// hook: a creature class overrides Advance and Collide and adds no hook of its own, so one
// class is one kind and a class test names it exactly.
class TCreatureSprite : public TImageSprite {
 public:
  TCreatureSprite(TSprite* AParent, TCreatureKind AKind) : TImageSprite(AParent), Kind(AKind) {}

  const TCreatureKind Kind;
  const TCreatureKindInfo& Info() const { return KindInfo(Kind); }
};

// The fields every creature but the bubble has.
class TAnimalSprite : public TCreatureSprite {
 public:
  using TCreatureSprite::TCreatureSprite;

  uint16_t AnimFrame = 0;     // step within the picture cycle
  uint16_t FacingOffset = 0;  // picture offset of the current facing
  int32_t SpeedX = 0;         // pixels per movement step; negative: left
  int32_t SpeedY = 0;         // negative: up
  int32_t MoveTick = 0;       // frames counted toward the next movement step
  int32_t ImageBase = 0;      // first picture of the current set (colour variant, remains)
  int32_t State = 0;          // life state, below
};

// A population of one kind: slots 0 to its Max variable hold creatures, created once and
// placed again at every game.
constexpr int32_t PopulationCapacity = 50;
template <typename T>
using TPopulation = std::array<T*, PopulationCapacity>;

// The kind of a sprite; None for anything that is not a creature.
TCreatureKind KindOf(const TSprite* sprite);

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

// A crab whose published CrabState has reached this is being eaten itself and eats nothing.
constexpr int32_t CrabEatsBelowState = StateEatenBegins;

// The shark-bite sound may start again only after this many frames.
constexpr int32_t EatSoundPause = 45;

// The swim tick: one frame in eleven, the same frame for every creature.
constexpr uint16_t SwimTickDue = 10;

// A wave, unless the game-over music keeps every other sound quiet.
void PlayIfAllowed(TWave wave);
// Wave 2 for a creature the shark took, rationed by EatSoundDelay.
void PlayTakenBySharkSound();
// Wave 3 for a creature any other eater took; never rationed.
void PlayEatenSound();

// The pictures of an image list.
TDXImageList& Pictures(TImageListName list);

// Makes item `index` of `list` the sprite's picture and takes its size.
void ShowPicture(TImageSprite& sprite, TDXImageList& list, int32_t index);
// The same from the creature's own image list.
void ShowPicture(TCreatureSprite& creature, int32_t index);

// Wholly beyond an edge of the play area: such a creature cannot be caught.
bool WhollyOffScreen(const TImageSprite& sprite);

// ---------------------------------------------------------------------------------------
// The numbers that set one kind of swimmer (the seahorse and the four prey fish) apart in
// how it moves and shows. The shared steps below read nothing else, and the kind table.

struct TSwimmerKind {
  int32_t LastSwimPicture;  // the swim cycle shows AnimFrame 0 to this, per facing
  uint16_t FacingRight;     // FacingOffset while SpeedX > 0
  uint16_t FacingLeft;      // FacingOffset while SpeedX < 0
  int32_t EatenImageBase;   // ImageBase of the two eaten pictures
  int32_t EatenShiftX;      // the remains sit this far right of where the creature was
  int32_t EatenShiftY;      // ... and this far down
  int32_t StepPeriod;       // frames between two movement steps (fast swimmers: fewer)
  int32_t TopLimit;         // rising stops above this Y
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
void SwimmerCatchTest(TAnimalSprite& self, TSprite* Other);

// Steps 2 to 4 of the per-frame skeleton: a catch found by Collide is heard and shown
// from the creature's next Advance on.
void ShowCatch(TAnimalSprite& c, const TSwimmerKind& kind);
// Step 6: the picture cycle moves on once per swim tick; the eaten pictures run twice
// through their pair and the creature is gone.
void AnimationStep(TAnimalSprite& c, int32_t lastSwimPicture);
// The bounds rule: a swimmer that has swum off stops on that axis just beyond the edge.
void BoundsRule(TAnimalSprite& c, double topLimit);
// Step 8: the facing follows the horizontal motion; standing still keeps the last one.
void FaceTheWaySwum(TAnimalSprite& c, const TSwimmerKind& kind);
// Step 9: the picture of the moment, and its size.
void ShowCurrentPicture(TAnimalSprite& c);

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
  ShowCurrentPicture(c);
  c.CheckCollisions();
  c.MoveTick += fast(c) ? 2 : 1;
}
