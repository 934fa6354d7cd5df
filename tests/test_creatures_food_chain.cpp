// Who eats whom: each case puts one eater and one creature it may eat on top of each
// other, runs one frame and reads what the touched creature's own hook decided.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "creatures/creature.h"
#include "tests/creatures_test_support.h"

namespace {

using K = TCreatureKind;

struct TChainCase {
  K Eaten;
  K Eater;
  int32_t Size;           // PlayerSize during the frame
  int32_t ExpectedState;  // the eaten creature's State after the frame
  int32_t Points;         // added to Score
};

// Rows of the food chain, eaten first: the shark takes (state 1), the other eaters eat
// (state 2), the player's fish eats from a stage on and pays, the rest leave it alone.
const std::vector<TChainCase> FoodChainCases = {
    // The smallest fish: everybody's food, from the first stage on.
    {K::Fish1, K::Shark, 1, 1, 0},
    {K::Fish1, K::MyFish, 1, 2, 20},
    {K::Fish1, K::MyFish, 4, 2, 20},
    {K::Fish1, K::Manta, 1, 2, 0},
    {K::Fish1, K::Crab, 1, 2, 0},
    {K::Fish1, K::Fish2, 1, 2, 0},
    {K::Fish1, K::Horse, 1, 2, 0},
    {K::Fish1, K::AngelFish, 1, 2, 0},
    {K::Fish1, K::Fish, 1, 2, 0},
    {K::Fish1, K::Fish1, 1, 0, 0},
    {K::Fish1, K::Bubble, 1, 0, 0},
    // The small fish.
    {K::Fish, K::Shark, 1, 1, 0},
    {K::Fish, K::MyFish, 1, 0, 0},
    {K::Fish, K::MyFish, 2, 2, 30},
    {K::Fish, K::MyFish, 4, 2, 30},
    {K::Fish, K::Manta, 1, 2, 0},
    {K::Fish, K::Crab, 1, 2, 0},
    {K::Fish, K::Fish2, 1, 2, 0},
    {K::Fish, K::Horse, 1, 2, 0},
    {K::Fish, K::AngelFish, 1, 2, 0},
    {K::Fish, K::Fish, 1, 0, 0},
    {K::Fish, K::Fish1, 1, 0, 0},
    {K::Fish, K::Bubble, 1, 0, 0},
    // The angelfish.
    {K::AngelFish, K::Shark, 1, 1, 0},
    {K::AngelFish, K::MyFish, 2, 0, 0},
    {K::AngelFish, K::MyFish, 3, 2, 40},
    {K::AngelFish, K::Manta, 1, 2, 0},
    {K::AngelFish, K::Crab, 1, 2, 0},
    {K::AngelFish, K::Fish2, 1, 2, 0},
    {K::AngelFish, K::Horse, 1, 2, 0},
    {K::AngelFish, K::AngelFish, 1, 0, 0},
    {K::AngelFish, K::Fish, 1, 0, 0},
    {K::AngelFish, K::Fish1, 1, 0, 0},
    // The seahorse.
    {K::Horse, K::Shark, 1, 1, 0},
    {K::Horse, K::MyFish, 2, 0, 0},
    {K::Horse, K::MyFish, 3, 2, 40},
    {K::Horse, K::Manta, 1, 2, 0},
    {K::Horse, K::Crab, 1, 2, 0},
    {K::Horse, K::Fish2, 1, 2, 0},
    {K::Horse, K::Horse, 1, 0, 0},
    {K::Horse, K::AngelFish, 1, 0, 0},
    {K::Horse, K::Fish, 1, 0, 0},
    {K::Horse, K::Fish1, 1, 0, 0},
    // The big fish: only the fully grown player's fish eats it.
    {K::Fish2, K::Shark, 1, 1, 0},
    {K::Fish2, K::MyFish, 3, 0, 0},
    {K::Fish2, K::MyFish, 4, 2, 45},
    {K::Fish2, K::Manta, 1, 2, 0},
    {K::Fish2, K::Crab, 1, 2, 0},
    {K::Fish2, K::Fish2, 1, 0, 0},
    {K::Fish2, K::Horse, 1, 0, 0},
    {K::Fish2, K::AngelFish, 1, 0, 0},
    {K::Fish2, K::Fish, 1, 0, 0},
    // The player's fish: every prey kills it below the stage at which it eats that prey.
    {K::MyFish, K::Shark, 4, 1, 0},
    {K::MyFish, K::Manta, 4, 2, 0},
    {K::MyFish, K::Crab, 4, 2, 0},
    {K::MyFish, K::Fish2, 3, 2, 0},
    {K::MyFish, K::Fish2, 4, 0, 0},
    {K::MyFish, K::Horse, 2, 2, 0},
    {K::MyFish, K::Horse, 3, 0, 0},
    {K::MyFish, K::AngelFish, 2, 2, 0},
    {K::MyFish, K::AngelFish, 3, 0, 0},
    {K::MyFish, K::Fish, 1, 2, 0},
    {K::MyFish, K::Fish, 2, 0, 0},
    {K::MyFish, K::Fish1, 1, 0, 0},
    {K::MyFish, K::Bubble, 1, 0, 0},
};

const char* KindName(K kind) {
  switch (kind) {
    case K::MyFish: return "TMyFishSprite";
    case K::Shark: return "TSharkSprite";
    case K::Manta: return "TMantaSprite";
    case K::Crab: return "TCrabSprite";
    case K::Fish: return "TFishSprite";
    case K::Fish1: return "TFishSprite1";
    case K::Fish2: return "TFishSprite2";
    case K::AngelFish: return "TAngelFishSprite";
    case K::Horse: return "THorseSprite";
    case K::Bubble: return "TBubbleSprite";
    case K::None: break;
  }
  return "none";
}

class FoodChain : public SmallCreatureScene {
 protected:
  // A creature of the kind: the first of its population, or the second when the first is
  // already in the scene.
  static TImageSprite* CreatureOf(K kind, int32_t index) {
    switch (kind) {
      case K::MyFish: return MyFish;
      case K::Shark: return Shark;
      case K::Manta: return Mantas[size_t(index)];
      case K::Crab: return Crabs[0];
      case K::Fish: return Fishes[size_t(index)];
      case K::Fish1: return Fishes1[size_t(index)];
      case K::Fish2: return Fishes2[size_t(index)];
      case K::AngelFish: return AngelFishes[size_t(index)];
      case K::Horse: return Horses[size_t(index)];
      case K::Bubble: return Bubbles[size_t(index)];
      case K::None: break;
    }
    return nullptr;
  }

  static int32_t& StateOf(TImageSprite* creature) {
    if (auto* c = dynamic_cast<TMyFishSprite*>(creature)) return c->State;
    if (auto* c = dynamic_cast<TFishSprite*>(creature)) return c->State;
    if (auto* c = dynamic_cast<TFishSprite1*>(creature)) return c->State;
    if (auto* c = dynamic_cast<TFishSprite2*>(creature)) return c->State;
    if (auto* c = dynamic_cast<TAngelFishSprite*>(creature)) return c->State;
    if (auto* c = dynamic_cast<THorseSprite*>(creature)) return c->State;
    throw std::logic_error("not an eaten kind of this table");
  }

  // The eaten creature in the water, still, showing the picture its Advance will show.
  void BringEaten(TImageSprite* eaten, int32_t size) {
    if (eaten == MyFish) {
      BringPlayer(400, 300, size);
      const int32_t swimming[] = {0, 0, 10, 20, 28};
      MyFish->ImageBase = swimming[size];
      ShowPicture(*MyFish, Form().DXImageList8, MyFish->ImageBase);
      return;
    }
    if (auto* c = dynamic_cast<TFishSprite*>(eaten)) ShowSwimming(BringStill(*c, 400, 300), Form().DXImageList5);
    if (auto* c = dynamic_cast<TFishSprite1*>(eaten)) ShowSwimming(BringStill(*c, 400, 300), Form().DXImageList6);
    if (auto* c = dynamic_cast<TFishSprite2*>(eaten)) ShowSwimming(BringStill(*c, 400, 300), Form().DXImageList9);
    if (auto* c = dynamic_cast<TAngelFishSprite*>(eaten)) ShowSwimming(BringStill(*c, 400, 300), Form().DXImageList10);
    if (auto* c = dynamic_cast<THorseSprite*>(eaten)) ShowSwimming(BringStill(*c, 400, 300), Form().DXImageList4);
  }
  template <class TCreature>
  static void ShowSwimming(TCreature& c, TDXImageList& list) {
    ShowPicture(c, list, c.AnimFrame + c.FacingOffset + c.ImageBase);
  }

  // Moves `eaten` about the eater's centre until their opaque pixels meet.
  static bool PutOnto(TImageSprite& eaten, TImageSprite& eater) {
    const double cx = eater.X + eater.Width / 2.0, cy = eater.Y + eater.Height / 2.0;
    for (int32_t reach = 0; reach <= 16; reach += 2) {
      for (int32_t dy = -reach; dy <= reach; dy += 2) {
        for (int32_t dx = -reach; dx <= reach; dx += 2) {
          eaten.X = int32_t(cx + dx - eaten.Width / 2);
          eaten.Y = int32_t(cy + dy - eaten.Height / 2);
          if (RectsOverlap(eaten.BoundsRect(), eater.BoundsRect()) && eaten.Overlaps(&eater) && eater.Overlaps(&eaten))
            return true;
        }
      }
    }
    return false;
  }
};

TEST_F(FoodChain, EveryPairOfTheTableEndsAsTheTableSays) {
  for (const TChainCase& c : FoodChainCases) {
    SCOPED_TRACE(std::string(KindName(c.Eaten)) + " touched by " + KindName(c.Eater) + " at PlayerSize " +
                 std::to_string(c.Size));
    ClearScene();
    Score = 0;
    TImageSprite* eaten = CreatureOf(c.Eaten, 0);
    TImageSprite* eater = CreatureOf(c.Eater, c.Eater == c.Eaten ? 1 : 0);
    // The eater only stands there to be touched; what it is decides, not what it does.
    if (eater == MyFish) {
      BringPlayer(400, 300, c.Size);
      MyFish->Movable = false;
    } else {
      Bring(*eater, 400, 300, false);
    }
    BringEaten(eaten, c.Size);
    PlayerSize = c.Size;
    ASSERT_TRUE(PutOnto(*eaten, *eater));
    if (eaten == MyFish) {
      PlayerX = MyFish->X;
      PlayerY = MyFish->Y;
      // Swimming left, with the fish at the front half: within reach of the jaws.
      SharkFacing = 0;
    }

    Game->Frame();

    EXPECT_EQ(StateOf(eaten), c.ExpectedState);
    EXPECT_EQ(Score, c.Points);
  }
}

// A creature that touches the player's fish and the shark in one pass: the player is paid,
// and the shark, visited last, decides that the shark's sound follows.
TEST_F(FoodChain, TouchingThePlayerAndTheSharkInOnePassPaysAndSoundsLikeTheShark) {
  Bring(*Shark, 400, 300, false);
  BringPlayer(400, 300, 1);
  MyFish->Movable = false;
  TFishSprite1& fish = BringStill(*Fishes1[0], 400, 300);
  ASSERT_TRUE(PutOnto(fish, *Shark));
  ASSERT_TRUE(PutOnto(*MyFish, fish));
  Score = 100;
  EatSoundDelay = 0;

  Game->Frame();
  EXPECT_EQ(Score, 120);
  EXPECT_EQ(fish.State, StateTakenByShark);

  Game->Frame();
  EXPECT_EQ(WavePlays(WaveTakenByShark), 1);
  EXPECT_EQ(WavePlays(WaveEaten), 0);
  EXPECT_EQ(fish.State, StateEaten);
}

// Only the front of a swimming shark catches the player's fish.
TEST_F(FoodChain, TheSharksJawsReachOnlySoFar) {
  struct TJawCase {
    uint16_t Facing;
    double PlayerX;
    int32_t Expected;
  };
  const TJawCase cases[] = {
      {0, 253, StateTakenByShark}, {0, 254, StateSwimming},   // swimming left, X 100
      {8, 146, StateTakenByShark}, {8, 145, StateSwimming},   // swimming right
      {16, 200, StateSwimming},    {24, 200, StateSwimming},  // flinching: catches nothing
      {32, 200, StateSwimming},                               // beaten
  };
  for (const TJawCase& c : cases) {
    SCOPED_TRACE("SharkFacing " + std::to_string(c.Facing) + ", PlayerX " + std::to_string(c.PlayerX));
    ClearScene();
    Bring(*Shark, 0, 0, false);
    Shark->X = 100;
    Shark->Y = 250;
    SharkFacing = c.Facing;
    // The fish itself lies on the shark's middle; only the published PlayerX moves.
    BringPlayer(Shark->X + 115, 286, 1);
    ASSERT_TRUE(PutOnto(*MyFish, *Shark));
    MyFish->MoveTick = 0;
    PlayerX = c.PlayerX;
    PlayerY = MyFish->Y;
    Game->Frame();
    EXPECT_EQ(MyFish->State, c.Expected);
  }
}

TEST_F(FoodChain, NothingIsCaughtByABeatenShark) {
  Bring(*Shark, 400, 300, false);
  TFishSprite& fish = BringStill(*Fishes[0], 400, 300);
  ASSERT_TRUE(PutOnto(fish, *Shark));
  SharkDefeated = 1;
  Game->Frame();
  EXPECT_EQ(fish.State, StateSwimming);
}

TEST_F(FoodChain, ACrabThatIsBeingEatenEatsNothing) {
  for (int32_t crabState : {0, 2, 3, 4}) {
    SCOPED_TRACE(crabState);
    ClearScene();
    Bring(*Crabs[0], 400, 300, false);
    TFishSprite& fish = BringStill(*Fishes[0], 400, 300);
    ASSERT_TRUE(PutOnto(fish, *Crabs[0]));
    CrabState = crabState;
    Game->Frame();
    EXPECT_EQ(fish.State, crabState < 3 ? StateCaught : StateSwimming);
  }
}

// A fully grown fish is safe from a crab that falls after a jump; any other crab kills.
TEST_F(FoodChain, AFallingCrabSparesOnlyAFullyGrownFish) {
  struct TCrabCase {
    int32_t Size, Jump, CrabState, Expected;
  };
  const TCrabCase cases[] = {
      {4, 6, 0, StateSwimming}, {4, 5, 0, StateCaught}, {4, 0, 0, StateCaught},
      {3, 6, 0, StateCaught},   {1, 6, 0, StateCaught}, {1, 0, 3, StateSwimming},
  };
  for (const TCrabCase& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.Size) + ", jump " + std::to_string(c.Jump));
    ClearScene();
    Bring(*Crabs[0], 400, 300, false);
    BringPlayer(400, 300, c.Size);
    ASSERT_TRUE(PutOnto(*MyFish, *Crabs[0]));
    PlayerX = MyFish->X;
    PlayerY = MyFish->Y;
    MyFish->MoveTick = 0;
    CrabJump = c.Jump;
    CrabState = c.CrabState;
    Game->Frame();
    EXPECT_EQ(MyFish->State, c.Expected);
  }
}

}  // namespace
