// The 46 creatures of a game: created once in their order under the engine's root, placed
// at every game, and the bubbles chained into short columns at the start.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "creatures/creature.h"
#include "creatures/population.h"
#include "tests/creatures_test_support.h"

namespace {

class Population : public ::testing::Test {
 protected:
  void SetUp() override { Game = std::make_unique<THeadlessGame>(3, true); }
  void TearDown() override { Game.reset(); }
  TForm1& Form() { return Game->Form(); }
  TSpriteEngine& Root() { return *Form().DXSpriteEngine1.Root; }

  TScratchFolder Folder;
  std::unique_ptr<THeadlessGame> Game;
};

// Every draw answers the same raw value, so that Random(n) is the same share of every n.
class TConstantDraws {
 public:
  explicit TConstantDraws(uint32_t raw) {
    SetRandomSource([raw]() -> std::optional<uint32_t> { return raw; });
  }
  ~TConstantDraws() { SetRandomSource(nullptr); }
  TConstantDraws(const TConstantDraws&) = delete;
  TConstantDraws& operator=(const TConstantDraws&) = delete;
};

TEST_F(Population, FortySixCreaturesInTheOrderOfTheirHooks) {
  const std::vector<TImageSprite*> expected = AllCreatures();
  ASSERT_EQ(expected.size(), 46u);
  ASSERT_EQ(Root().ChildCount(), 46);
  EXPECT_EQ(Root().SpriteTotal, 46);
  for (int32_t i = 0; i < 46; ++i) EXPECT_EQ(Root().ChildAt(i), expected[size_t(i)]) << i;
  // Each population by its own class.
  EXPECT_EQ(KindOf(Root().ChildAt(0)), TCreatureKind::Horse);
  EXPECT_EQ(KindOf(Root().ChildAt(4)), TCreatureKind::Manta);
  EXPECT_EQ(KindOf(Root().ChildAt(7)), TCreatureKind::Bubble);
  EXPECT_EQ(KindOf(Root().ChildAt(13)), TCreatureKind::MyFish);
  EXPECT_EQ(KindOf(Root().ChildAt(14)), TCreatureKind::Fish);
  EXPECT_EQ(KindOf(Root().ChildAt(23)), TCreatureKind::Fish1);
  EXPECT_EQ(KindOf(Root().ChildAt(35)), TCreatureKind::Fish2);
  EXPECT_EQ(KindOf(Root().ChildAt(40)), TCreatureKind::AngelFish);
  EXPECT_EQ(KindOf(Root().ChildAt(44)), TCreatureKind::Crab);
  EXPECT_EQ(KindOf(Root().ChildAt(45)), TCreatureKind::Shark);
}

// The kind table names each creature's class: the replay trace and the tools know the
// creatures by those names, so a row that names another class would mislead them all.
TEST_F(Population, EveryCreatureIsOfTheClassItsKindNames) {
  for (int32_t i = 0; i < Root().ChildCount(); ++i) {
    const TSprite* creature = Root().ChildAt(i);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(*creature).name(), nullptr, nullptr, &status), &std::free);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(std::string(KindInfo(KindOf(creature)).ClassName), name.get()) << "creature " << i;
  }
}

// A new game creates nothing: the same objects are placed again by their own routines.
TEST_F(Population, ANewGamePlacesTheSameCreaturesAfresh) {
  Game->StartPlay();
  const std::vector<TImageSprite*> before = AllCreatures();
  for (TImageSprite* creature : before) {
    creature->X = 123;
    creature->Y = 456;
  }
  MyFish->Collidable = true;
  Form().RestartGame();

  EXPECT_EQ(AllCreatures(), before);
  EXPECT_EQ(Root().ChildCount(), 46);
  EXPECT_EQ(Root().SpriteTotal, 46);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_FALSE(before[i]->X == 123 && before[i]->Y == 456) << "creature " << i;
  }
  EXPECT_EQ(MyFish->X, 400);
  EXPECT_EQ(MyFish->Y, 300);
  for (int32_t i = 0; i <= MaxBubble; ++i) EXPECT_GT(Bubbles[size_t(i)]->Y, 600 + 3);
  for (int32_t i = 0; i <= MaxFish1; ++i) {
    const double x = Fishes1[size_t(i)]->X;
    EXPECT_TRUE(x <= -10 || x >= 810) << x;
  }
  EXPECT_EQ(TitleShowing, 1);
}

// The chained placement: with every Random(2) at 1, each bubble goes right under the one
// before; with every draw at 0, none does.
TEST_F(Population, TheBubblesStartInShortColumnsByTheirDraws) {
  struct TChainCase {
    uint32_t Raw;
    double X0, Y0;        // where SpawnBubble puts every bubble
    double StepX, StepY;  // how each chained one stands from the one before
  };
  const TChainCase cases[] = {
      {0xFFFFFFFFu, 50 + 899, 600 + 10 + 249, +2, 4 + 9},  // every draw n - 1
      {0x80000000u, 50 + 450, 600 + 10 + 125, +1, 4 + 5},  // every draw n / 2
      {0, 50, 600 + 10, 0, 0},                             // never chained
  };
  for (const TChainCase& c : cases) {
    SCOPED_TRACE(c.Raw);
    {
      TConstantDraws draws(c.Raw);
      Form().RestartGame();
    }
    for (int32_t i = 0; i <= MaxBubble; ++i) {
      EXPECT_EQ(Bubbles[size_t(i)]->X, c.X0 + c.StepX * i) << i;
      EXPECT_EQ(Bubbles[size_t(i)]->Y, c.Y0 + c.StepY * i) << i;
    }
  }
}

// Chained to the left, a bubble stands 0 to 2 pixels left of the one before. The
// seahorses and mantas are left out so that the bubbles' draws come first.
TEST_F(Population, AChainedBubbleMayStandToTheLeft) {
  MaxHorse = -1;
  MaxManta = -1;
  ScriptRandom({
      0, 100, 200,              // bubble 0: MoveDelay, below the bottom, from the left
      1, 50,  300, 1, 7, 0, 2,  // bubble 1: placed, chained, 4 + 7 down, left by 2
      0, 60,  400, 1, 0, 0, 0,  // bubble 2: placed, chained, 4 down, left by 0
      0, 70,  500, 0,           // bubble 3: placed, not chained
      0, 80,  600, 0,           // bubble 4
      1, 90,  700, 1, 9, 1, 2,  // bubble 5: chained, 13 down, right by 2
  });
  PopulateCreatures(*Form().DXSpriteEngine1.Root, false);
  ClearRandomScript();
  const double expected[6][2] = {
      {250, 710}, {248, 721}, {248, 725}, {550, 680}, {650, 690}, {652, 703},
  };
  for (int32_t i = 0; i <= MaxBubble; ++i) {
    EXPECT_EQ(Bubbles[size_t(i)]->X, expected[i][0]) << i;
    EXPECT_EQ(Bubbles[size_t(i)]->Y, expected[i][1]) << i;
  }
}

}  // namespace
