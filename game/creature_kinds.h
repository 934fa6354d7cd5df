// The kinds of creature, and every fact about a kind that more than one place of the game
// needs: its class, its pictures, its depths, what the player's fish earns for it, from
// which growth stage the fish eats it and below which one it kills the fish, and who
// else eats it. One row per kind, one commented field per line; the food chain, the
// replay tool, the invariant checks and the random player all read these rows.
//
// How a kind moves (its speeds, chances and picture layout) is not here: that belongs to
// the kind alone and stands in a table at the top of its own file in creatures/.
#pragma once

#include <cstdint>

#include "assets/image_catalogue.h"

// In the order the creatures are created, which is also the order of their per-frame
// hooks.
enum class TCreatureKind : uint8_t {
  None,  // not a creature
  Horse,
  Manta,
  Bubble,
  MyFish,
  Fish,
  Fish1,
  Fish2,
  AngelFish,
  Crab,
  Shark,
};
constexpr int32_t CreatureKindCount = 11;  // None included

// A set of creature kinds, such as the eaters of one prey.
using TKindSet = uint32_t;
constexpr TKindSet KindBit(TCreatureKind kind) { return TKindSet(1) << uint32_t(kind); }
template <class... TKinds>
constexpr TKindSet Kinds(TKinds... kinds) {
  return (KindBit(kinds) | ... | TKindSet(0));
}
constexpr bool InKinds(TKindSet set, TCreatureKind kind) { return (set & KindBit(kind)) != 0; }

// Growth stages of the player's fish run from 1 to 4; a stage beyond the last one is never
// reached, and no stage lies below the first.
constexpr int32_t FirstStage = 1;
constexpr int32_t LargestStage = 4;
constexpr int32_t NotEatenByTheFish = LargestStage + 1;  // for EatenFromStage
constexpr int32_t KillsAtEveryStage = LargestStage + 1;  // for KillsBelowStage
constexpr int32_t HarmlessToTheFish = FirstStage;        // for KillsBelowStage

struct TCreatureKindInfo {
  TCreatureKind Kind;
  const char* ClassName;       // the class of its sprites, as the replay trace names it
  TImageListName Pictures;     // the image list its pictures come from
  int32_t DepthInPlay;         // Z while swimming
  int32_t DepthEaten;          // Z while its remains show
  uint16_t Points;             // what the player's fish earns for eating it (a shark: a bite)
  int32_t EatenFromStage;      // the fish eats it from this growth stage on
  bool EatenOnlyWhileFalling;  // ... and only while it falls after a jump
  int32_t KillsBelowStage;     // it kills the fish at every growth stage below this
  bool TakenByShark;           // the shark's jaws catch it
  TKindSet EatenBy;            // the other creatures that eat it
};

// The row of a kind; None has a row of its own that is no creature.
const TCreatureKindInfo& KindInfo(TCreatureKind kind);
