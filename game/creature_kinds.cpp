#include "game/creature_kinds.h"

#include <array>
#include <cstddef>

namespace {

using enum TCreatureKind;

// Depths: the higher is painted over the lower. The remains of an eaten creature lie over
// every swimmer, the player's fish over the prey, and the crab over everything.
constexpr int32_t DepthSwimming = 1;
constexpr int32_t DepthPlayer = 5;
constexpr int32_t DepthRemains = 100;
constexpr int32_t DepthCrab = 400;

constexpr std::array<TCreatureKindInfo, CreatureKindCount> KindTable = {{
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
    },
}};

// The rows stand in the order of the kinds, so that a kind is its own index.
constexpr bool RowsInKindOrder() {
  for (size_t i = 0; i < KindTable.size(); ++i) {
    if (size_t(KindTable[i].Kind) != i) return false;
  }
  return true;
}
static_assert(RowsInKindOrder());

}  // namespace

const TCreatureKindInfo& KindInfo(TCreatureKind kind) {
  const size_t index = size_t(kind);
  return index < KindTable.size() ? KindTable[index] : KindTable[0];
}
