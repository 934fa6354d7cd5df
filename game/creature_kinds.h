// The kinds of creature, and every fact about a kind that more than one place of the game
// needs: its class, its pictures, its depths, what the player's fish earns for it, from
// which growth stage the fish eats it and below which one it kills the fish, who else
// eats it, and how the help page's chart shows it. One row per kind, one commented field per line; the food chain, the
// replay tool, the invariant checks and the random player all read these rows.
//
// How a kind moves (its speeds, chances and picture layout) is not here: that belongs to
// the kind alone and stands in a table at the top of its own file in creatures/.
#pragma once

#include <array>
#include <cstddef>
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

// The pictures that show a kind on the help page's chart: items of its image list.
struct TChartPictures {
  std::array<int32_t, 3> Items{};
  int32_t Count = 0;
};

struct TCreatureKindInfo {
  TCreatureKind Kind;
  const char* ClassName;         // the class of its sprites, as the replay trace names it
  TImageListName Pictures;       // the image list its pictures come from
  int32_t DepthInPlay;           // Z while swimming
  int32_t DepthEaten;            // Z while its remains show
  uint16_t Points;               // what the player's fish earns for eating it (a shark: a bite)
  int32_t EatenFromStage;        // the fish eats it from this growth stage on
  bool EatenOnlyWhileFalling;    // ... and only while it falls after a jump
  int32_t KillsBelowStage;       // it kills the fish at every growth stage below this
  bool TakenByShark;             // the shark's jaws catch it
  TKindSet EatenBy;              // the other creatures that eat it
  const char* ChartName;         // what a player knows it by, on the help page; "" for none
  const char* ChartNote;         // a word more there about it, or ""
  TChartPictures ChartPictures;  // one of each colour it comes in, swimming right
};

namespace creature_kinds {
using enum TCreatureKind;

// Depths: the higher is painted over the lower. The remains of an eaten creature lie over
// every swimmer, the player's fish over the prey, and the crab over everything.
inline constexpr int32_t DepthSwimming = 1;
inline constexpr int32_t DepthPlayer = 5;
inline constexpr int32_t DepthRemains = 100;
inline constexpr int32_t DepthCrab = 400;

inline constexpr std::array<TCreatureKindInfo, CreatureKindCount> CreatureKinds = {{
    {
        .Kind = None,
        .ClassName = "",
        .Pictures = TImageListName(0),
        .DepthInPlay = 0,
        .DepthEaten = 0,
        .Points = 0,
        .EatenFromStage = NotEatenByTheFish,
        .EatenOnlyWhileFalling = false,
        .KillsBelowStage = HarmlessToTheFish,
        .TakenByShark = false,
        .EatenBy = 0,
        .ChartName = "",
        .ChartNote = "",
        .ChartPictures = {},
    },
    {
        // The seahorse drifts and hovers, eats the small prey and feeds a grown fish.
        .Kind = Horse,
        .ClassName = "THorseSprite",
        .Pictures = HorsePictures,
        .DepthInPlay = DepthSwimming,
        .DepthEaten = DepthRemains,
        .Points = 40,
        .EatenFromStage = 3,
        .EatenOnlyWhileFalling = false,
        .KillsBelowStage = 3,
        .TakenByShark = true,
        .EatenBy = Kinds(Fish2, Manta, Crab),
        .ChartName = "seahorse",
        .ChartNote = "",
        .ChartPictures = {{0}, 1},
    },
    {
        // The manta waits beyond the edges until the fish is fully grown; deadly to every
        // fish, eaten only by the shark.
        .Kind = Manta,
        .ClassName = "TMantaSprite",
        .Pictures = MantaPictures,
        .DepthInPlay = DepthSwimming,
        .DepthEaten = DepthRemains,
        .Points = 0,
        .EatenFromStage = NotEatenByTheFish,
        .EatenOnlyWhileFalling = false,
        .KillsBelowStage = KillsAtEveryStage,
        .TakenByShark = true,
        .EatenBy = 0,
        .ChartName = "manta",
        .ChartNote = "only the shark eats it",
        .ChartPictures = {{4}, 1},
    },
    {
        // Bubbles are scenery: they touch nothing and nothing eats them.
        .Kind = Bubble,
        .ClassName = "TBubbleSprite",
        .Pictures = BubblePictures,
        .DepthInPlay = DepthSwimming,
        .DepthEaten = DepthSwimming,
        .Points = 0,
        .EatenFromStage = NotEatenByTheFish,
        .EatenOnlyWhileFalling = false,
        .KillsBelowStage = HarmlessToTheFish,
        .TakenByShark = false,
        .EatenBy = 0,
        .ChartName = "",
        .ChartNote = "",
        .ChartPictures = {},
    },
    {
        // The player's fish: what kills it is the other kinds' KillsBelowStage, and the
        // shark's only by its jaws.
        .Kind = MyFish,
        .ClassName = "TMyFishSprite",
        .Pictures = MyFishPictures,
        .DepthInPlay = DepthPlayer,
        .DepthEaten = DepthRemains,
        .Points = 0,
        .EatenFromStage = NotEatenByTheFish,
        .EatenOnlyWhileFalling = false,
        .KillsBelowStage = HarmlessToTheFish,
        .TakenByShark = true,
        .EatenBy = 0,
        .ChartName = "",
        .ChartNote = "",
        .ChartPictures = {},
    },
    {
        // The small fish.
        .Kind = Fish,
        .ClassName = "TFishSprite",
        .Pictures = FishPictures,
        .DepthInPlay = DepthSwimming,
        .DepthEaten = DepthRemains,
        .Points = 30,
        .EatenFromStage = 2,
        .EatenOnlyWhileFalling = false,
        .KillsBelowStage = 2,
        .TakenByShark = true,
        .EatenBy = Kinds(Fish2, Manta, Horse, AngelFish, Crab),
        .ChartName = "small striped fish",
        .ChartNote = "",
        .ChartPictures = {{0, 8, 16}, 3},
    },
    {
        // The smallest fish: food for everyone, harm to no one.
        .Kind = Fish1,
        .ClassName = "TFishSprite1",
        .Pictures = Fish1Pictures,
        .DepthInPlay = DepthSwimming,
        .DepthEaten = DepthRemains,
        .Points = 20,
        .EatenFromStage = FirstStage,
        .EatenOnlyWhileFalling = false,
        .KillsBelowStage = HarmlessToTheFish,
        .TakenByShark = true,
        .EatenBy = Kinds(Fish2, Manta, Fish, Horse, AngelFish, Crab),
        .ChartName = "smallest fish",
        .ChartNote = "harmless",
        .ChartPictures = {{0, 8, 16}, 3},
    },
    {
        // The big fish: only the fully grown fish eats it.
        .Kind = Fish2,
        .ClassName = "TFishSprite2",
        .Pictures = Fish2Pictures,
        .DepthInPlay = DepthSwimming,
        .DepthEaten = DepthRemains,
        .Points = 45,
        .EatenFromStage = LargestStage,
        .EatenOnlyWhileFalling = false,
        .KillsBelowStage = LargestStage,
        .TakenByShark = true,
        .EatenBy = Kinds(Manta, Crab),
        .ChartName = "big fish",
        .ChartNote = "",
        .ChartPictures = {{0, 10}, 2},
    },
    {
        .Kind = AngelFish,
        .ClassName = "TAngelFishSprite",
        .Pictures = AngelFishPictures,
        .DepthInPlay = DepthSwimming,
        .DepthEaten = DepthRemains,
        .Points = 40,
        .EatenFromStage = 3,
        .EatenOnlyWhileFalling = false,
        .KillsBelowStage = 3,
        .TakenByShark = true,
        .EatenBy = Kinds(Fish2, Manta, Horse, Crab),
        .ChartName = "angelfish",
        .ChartNote = "",
        .ChartPictures = {{6}, 1},
    },
    {
        // The crab kills the fish at every stage, but a fully grown fish that meets it
        // falling after a jump is safe from it and eats it, for a life besides the points.
        .Kind = Crab,
        .ClassName = "TCrabSprite",
        .Pictures = CrabPictures,
        .DepthInPlay = DepthCrab,
        .DepthEaten = DepthCrab,
        .Points = 50,
        .EatenFromStage = LargestStage,
        .EatenOnlyWhileFalling = true,
        .KillsBelowStage = KillsAtEveryStage,
        .TakenByShark = false,
        .EatenBy = 0,
        .ChartName = "crab",
        .ChartNote = "* only as it falls after a jump: an extra life",
        .ChartPictures = {{0, 6}, 2},
    },
    {
        // The shark is never eaten: its front kills the fish, its tail can be bitten, and
        // enough bites beat it. It never changes its depth.
        .Kind = Shark,
        .ClassName = "TSharkSprite",
        .Pictures = SharkPictures,
        .DepthInPlay = DepthSwimming,
        .DepthEaten = DepthSwimming,
        .Points = 25,
        .EatenFromStage = NotEatenByTheFish,
        .EatenOnlyWhileFalling = false,
        .KillsBelowStage = KillsAtEveryStage,
        .TakenByShark = false,
        .EatenBy = 0,
        .ChartName = "shark",
        .ChartNote = "bite its tail; beaten, it gives an extra life",
        .ChartPictures = {{8}, 1},
    },
}};

// The rows stand in the order of the kinds, so that a kind is its own index.
constexpr bool RowsInKindOrder() {
  for (size_t i = 0; i < CreatureKinds.size(); ++i) {
    if (size_t(CreatureKinds[i].Kind) != i) return false;
  }
  return true;
}
static_assert(RowsInKindOrder());

}  // namespace creature_kinds

using creature_kinds::CreatureKinds;

// The row of a kind; None has a row of its own that is no creature.
constexpr const TCreatureKindInfo& KindInfo(TCreatureKind kind) {
  const size_t index = size_t(kind);
  return index < CreatureKinds.size() ? CreatureKinds[index] : CreatureKinds[0];
}
