// The prey fish and the seahorse: placement draws, steps, turns, toggles, the bounds rule,
// the eaten pictures and the eating sounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "creatures/creature.h"
#include "tests/creatures_test_support.h"

namespace {

// What a placement leaves, read the same way for every swimmer.
struct TPlaced {
  int32_t ImageBase;
  double X, Y;
  int32_t SpeedX, SpeedY;
  int32_t Width, Height;
  int32_t Z;
  int32_t State;
};

// Copies the nine placement fields from any swimmer class that has members by these names, so one
// expected row can be compared across five unrelated sprite classes.
template <class TCreature>
TPlaced ReadPlaced(const TCreature& c) {
  return TPlaced{c.ImageBase, c.X, c.Y, c.SpeedX, c.SpeedY, c.Width, c.Height, c.Z, c.State};
}

// Kind labels the trace, Draws is fed to ScriptRandom before Spawn runs one spawn routine on the
// first creature of that kind, and Expected is the TPlaced that spawn must leave.
struct TPlacementCase {
  std::string Kind;
  std::vector<int32_t> Draws;  // every draw of the placement, in order
  std::function<TPlaced()> Spawn;
  TPlaced Expected;
};

using Placement = SmallCreatureScene;

TEST_F(Placement, EveryDrawInItsOrderDecidesWhereAndHowASwimmerStarts) {
  // Worked rows: for TFishSprite the draws {2, 1, 123, 77, 2, 0} give ImageBase 16, the right side
  // with X = 800 + 77 = 877, Y 123, SpeedX +1 and SpeedY -1; a left-side draw gives X = -(10 +
  // offset), as in the TFishSprite1 row at -259.
  const std::vector<TPlacementCase> cases = {
      // variant, side, Y, how far out, SpeedX, SpeedY
      {"TFishSprite",
       {2, 1, 123, 77, 2, 0},
       [] {
         SpawnFish(Fishes[0]);
         return ReadPlaced(*Fishes[0]);
       },
       {16, 800 + 77, 123, +1, -1, 40, 27, 1, 0}},
      {"TFishSprite1",
       {1, 0, 599, 249, 0, 2},
       [] {
         SpawnFish1(Fishes1[0]);
         return ReadPlaced(*Fishes1[0]);
       },
       {8, -(10 + 249), 599, -1, +1, 27, 18, 1, 0}},
      {"TFishSprite2",
       {1, 1, 0, 0, 1, 1},
       [] {
         SpawnFish2(Fishes2[0]);
         return ReadPlaced(*Fishes2[0]);
       },
       {10, 800 + 10, 0, +1, 0, 76, 56, 1, 0}},
      // Fast, side, Y, how far out, SpeedX, SpeedY: one colour, so no variant draw.
      {"TAngelFishSprite",
       {1, 0, 10, 5, 2, 0},
       [] {
         SpawnAngelFish(AngelFishes[0]);
         return ReadPlaced(*AngelFishes[0]);
       },
       {0, -(10 + 5), 10, +2, -2, 64, 64, 1, 0}},
      // Picture, side, Y, how far out, SpeedX, SpeedY.
      {"THorseSprite",
       {1, 1, 50, 499, 0, 2},
       [] {
         SpawnHorse(Horses[0]);
         return ReadPlaced(*Horses[0]);
       },
       {0, 800 + 499, 50, -1, +1, 37, 59, 1, 0}},
  };
  for (const TPlacementCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    TDrawCounter counter;
    ScriptRandom(c.Draws);
    const TPlaced placed = c.Spawn();
    // Count at 0 together with a used-up script ties each placement to exactly the listed draws:
    // one draw more or fewer, or a reordering, changes a field or fails these two checks.
    EXPECT_EQ(counter.Count, 0);
    EXPECT_TRUE(counter.ScriptUsedUp());
    EXPECT_EQ(placed.ImageBase, c.Expected.ImageBase);
    EXPECT_EQ(placed.X, c.Expected.X);
    EXPECT_EQ(placed.Y, c.Expected.Y);
    EXPECT_EQ(placed.SpeedX, c.Expected.SpeedX);
    EXPECT_EQ(placed.SpeedY, c.Expected.SpeedY);
    EXPECT_EQ(placed.Width, c.Expected.Width);
    EXPECT_EQ(placed.Height, c.Expected.Height);
    EXPECT_EQ(placed.Z, c.Expected.Z);
    EXPECT_EQ(placed.State, c.Expected.State);
  }
}

// The angelfish's first draw becomes Fast directly, and the seahorse's first draw picks item 0 or
// 1 of DXImageList4; one counter spans all four spawns so every scripted draw must be consumed.
TEST_F(Placement, TheAngelfishDrawsItsSpeedAndTheSeahorseItsPicture) {
  TDrawCounter counter;
  ScriptRandom({0, 0, 10, 5, 2, 0});
  SpawnAngelFish(AngelFishes[0]);
  EXPECT_EQ(AngelFishes[0]->Fast, 0);
  ScriptRandom({1, 0, 10, 5, 2, 0});
  SpawnAngelFish(AngelFishes[0]);
  EXPECT_EQ(AngelFishes[0]->Fast, 1);

  for (int32_t picture : {0, 1}) {
    ScriptRandom({picture, 0, 10, 5, 2, 0});
    SpawnHorse(Horses[0]);
    EXPECT_EQ(Horses[0]->Image, Form().DXImageList4.Item(picture));
  }
  EXPECT_TRUE(counter.ScriptUsedUp());
}

// ---------------------------------------------------------------------------------------

using Swimming = SmallCreatureScene;

// Frames between two movement steps, by kind and colour: the fast ones count MoveTick
// twice as quickly.
TEST_F(Swimming, EachKindStepsAtItsOwnPace) {
  // Bring prepares the creature with the given variant and hands it back, and Interval is the
  // number of frames expected between two changes of its X.
  struct TPaceCase {
    std::string Kind;
    std::function<TImageSprite&(Swimming&)> Bring;
    int32_t Interval;
  };
  // Example: TFishSprite1 variant 0 with Interval 3 must first step on frame 4, then on frames 7
  // and 10; TFishSprite variant 8 with Interval 1 steps on every frame from frame 2.
  const std::vector<TPaceCase> cases = {
      {"TFishSprite variant 0", [](Swimming& s) -> TImageSprite& { return s.Prepare(*Fishes[0], 0, 1); }, 2},
      {"TFishSprite variant 8", [](Swimming& s) -> TImageSprite& { return s.Prepare(*Fishes[0], 8, 1); }, 1},
      {"TFishSprite variant 16", [](Swimming& s) -> TImageSprite& { return s.Prepare(*Fishes[0], 16, 1); }, 2},
      {"TFishSprite1 variant 0", [](Swimming& s) -> TImageSprite& { return s.Prepare(*Fishes1[0], 0, 1); }, 3},
      {"TFishSprite1 variant 8", [](Swimming& s) -> TImageSprite& { return s.Prepare(*Fishes1[0], 8, 1); }, 2},
      {"TFishSprite2 variant 0", [](Swimming& s) -> TImageSprite& { return s.Prepare(*Fishes2[0], 0, 1); }, 2},
      {"TFishSprite2 variant 10", [](Swimming& s) -> TImageSprite& { return s.Prepare(*Fishes2[0], 10, 1); }, 3},
      {"TAngelFishSprite slow",
       [](Swimming& s) -> TImageSprite& {
         AngelFishes[0]->Fast = 0;
         return s.Prepare(*AngelFishes[0], 0, 1);
       },
       3},
      {"TAngelFishSprite fast",
       [](Swimming& s) -> TImageSprite& {
         AngelFishes[0]->Fast = 1;
         return s.Prepare(*AngelFishes[0], 0, 1);
       },
       2},
      {"THorseSprite", [](Swimming& s) -> TImageSprite& { return s.Prepare(*Horses[0], 0, 1); }, 2},
  };
  for (const TPaceCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    ClearScene();
    TDrawCounter noTurns;  // every chance draws the middle of its range: nobody turns
    TImageSprite& fish = c.Bring(*this);
    std::vector<int32_t> stepFrames;
    // Twelve frames give the slowest pace, 3, exactly three steps (frames 4, 7, 10), which is the
    // least the assertion below accepts.
    for (int32_t frame = 1; frame <= 12; ++frame) {
      const double before = fish.X;
      Game->Frame();
      // A step is seen only as a change of X, so a turn to a SpeedX of 0 would hide steps; the
      // middle-of-range draws keep every swimmer on its course.
      if (fish.X != before) stepFrames.push_back(frame);
    }
    ASSERT_GE(stepFrames.size(), 3u);
    // The first step comes once MoveTick has reached the period from 0.
    EXPECT_EQ(stepFrames[0], c.Interval + 1);
    // Every gap after the first must equal Interval, so a pace that drifts or skips a step fails
    // here even when the first step is on time.
    for (size_t i = 1; i < stepFrames.size(); ++i) EXPECT_EQ(stepFrames[i] - stepFrames[i - 1], c.Interval);
  }
}

// Bounds used below: X beyond 850 or -100, Y beyond 650, and Y above -50 for prey but -100 for the
// seahorse; the bound is strict, so a swimmer exactly at 850 still steps to 851.
TEST_F(Swimming, ABoundStopsASwimmerJustBeyondTheEdgeOnThatAxisOnly) {
  struct TBoundCase {
    std::string What;
    bool Horse;
    double X, Y;
    int32_t SpeedX, SpeedY;
    int32_t ExpectedSpeedX, ExpectedSpeedY;
  };
  // Only the speed on the axis past its bound is zeroed, and only when heading further out: past
  // the right bound with SpeedY +1 keeps SpeedY, and heading back from 900 keeps SpeedX -1.
  const std::vector<TBoundCase> cases = {
      {"past the right bound", false, 851, 300, +1, +1, 0, +1},
      {"at the right bound", false, 850, 300, +1, 0, +1, 0},
      {"past the right bound, heading back", false, 900, 300, -1, 0, -1, 0},
      {"past the left bound", false, -101, 300, -1, -1, 0, -1},
      {"at the left bound", false, -100, 300, -1, 0, -1, 0},
      {"past the bottom bound", false, 300, 651, -1, +1, -1, 0},
      {"past the prey's top bound", false, 300, -51, +1, -1, +1, 0},
      {"within the seahorse's top bound", true, 300, -51, 0, -1, 0, -1},
      {"past the seahorse's top bound", true, 300, -101, 0, -1, 0, 0},
  };
  for (const TBoundCase& c : cases) {
    SCOPED_TRACE(c.What);
    ClearScene();
    TDrawCounter noTurns;
    // Generic lambda so the same checks run on THorseSprite and TFishSprite1, which share these
    // members by name only.
    const auto check = [&](auto& swimmer) {
      Prepare(swimmer, 0);
      swimmer.X = c.X;
      swimmer.Y = c.Y;
      swimmer.SpeedX = c.SpeedX;
      swimmer.SpeedY = c.SpeedY;
      swimmer.MoveTick = 10;  // a step is due
      Game->Frame();
      EXPECT_EQ(swimmer.SpeedX, c.ExpectedSpeedX);
      EXPECT_EQ(swimmer.SpeedY, c.ExpectedSpeedY);
      // The new position is the start plus the corrected speed, so the bound check runs before the
      // step: a fish at 851 stays at 851 instead of reaching 852.
      EXPECT_EQ(swimmer.X, c.X + c.ExpectedSpeedX);
      EXPECT_EQ(swimmer.Y, c.Y + c.ExpectedSpeedY);
    };
    if (c.Horse) {
      check(*Horses[0]);
    } else {
      check(*Fishes1[0]);
    }
  }
}

TEST_F(Swimming, TurnsAreDrawnAfterEachStepInTheirOrder) {
  struct TTurnCase {
    std::string What;
    int32_t Variant;
    std::vector<int32_t> Draws;
    int32_t ExpectedSpeedX, ExpectedSpeedY;
  };
  // TFishSprite1: horizontal Random(270) = 5 then Random(2); vertical Random(60) = 4, or
  // for the green one a second chance Random(15) = 8, then Random(3).
  const std::vector<TTurnCase> cases = {
      {"no turn", 0, {0, 0}, -1, 0},
      {"turns right", 0, {5, 1, 0}, +1, 0},
      {"turns left", 0, {5, 0, 0}, -1, 0},
      {"turns down", 0, {0, 4, 0}, -1, +1},
      {"turns up", 0, {0, 4, 2}, -1, -1},
      {"the green one misses both chances", 16, {0, 0, 7}, -1, 0},
      {"the green one takes its second chance", 16, {0, 3, 8, 2}, -1, -1},
      {"the first chance spares the second", 16, {0, 4, 0}, -1, +1},
  };
  // Example: the green one's {0, 3, 8, 2} misses the horizontal chance (0, not 5), misses the
  // first vertical chance (3, not 4), takes the second (8), and Random(3) = 2 makes it rise with
  // SpeedY -1.
  for (const TTurnCase& c : cases) {
    SCOPED_TRACE(c.What);
    ClearScene();
    TDrawCounter counter;
    TFishSprite1& fish = Prepare(*Fishes1[0], c.Variant);
    fish.SpeedX = -1;
    fish.SpeedY = 0;
    // With MoveTick at 3 the step is due on this frame, so the turn draws that follow the step are
    // taken within it.
    fish.MoveTick = 3;
    ScriptRandom(c.Draws);
    Game->Frame();
    EXPECT_EQ(counter.Count, 0);
    EXPECT_TRUE(counter.ScriptUsedUp());
    // X is 399 in every case, even where SpeedX becomes +1: the step uses the speed from before
    // the turn draws.
    EXPECT_EQ(fish.X, 400 - 1);
    EXPECT_EQ(fish.SpeedX, c.ExpectedSpeedX);
    EXPECT_EQ(fish.SpeedY, c.ExpectedSpeedY);
  }
}

TEST_F(Swimming, TheSeahorseTogglesBetweenDriftingAndHovering) {
  struct TToggleCase {
    std::string What;
    int32_t SpeedX, SpeedY;
    std::vector<int32_t> Draws;  // Random(100) [Random(2)], Random(80) [Random(2)]
    int32_t ExpectedSpeedX, ExpectedSpeedY;
  };
  // A 5 from Random(100) flips the horizontal motion and a 5 from Random(80) the vertical: a
  // moving axis stops, a still axis starts in the direction of the following Random(2), where 1
  // gives + and 0 gives -. "Both at once" starts right and stops its descent.
  const std::vector<TToggleCase> cases = {
      {"no toggle", 1, -1, {0, 0}, 1, -1},
      {"drifting stops", 1, 0, {5, 0}, 0, 0},
      {"hovering starts right", 0, 0, {5, 1, 0}, +1, 0},
      {"hovering starts left", 0, 0, {5, 0, 0}, -1, 0},
      {"rising stops", 0, -1, {0, 5}, 0, 0},
      {"hovering starts down", 0, 0, {0, 5, 1}, 0, +1},
      {"hovering starts up", 0, 0, {0, 5, 0}, 0, -1},
      {"both at once", 0, 1, {5, 1, 5}, +1, 0},
  };
  for (const TToggleCase& c : cases) {
    SCOPED_TRACE(c.What);
    ClearScene();
    TDrawCounter counter;
    THorseSprite& horse = Prepare(*Horses[0], 0);
    horse.SpeedX = c.SpeedX;
    horse.SpeedY = c.SpeedY;
    // MoveTick 2 matches the seahorse's pace of 2, so this frame takes one step before drawing the
    // toggles.
    horse.MoveTick = 2;
    ScriptRandom(c.Draws);
    Game->Frame();
    EXPECT_TRUE(counter.ScriptUsedUp());
    // The step is taken with the old speeds; the toggle counts from the next one.
    EXPECT_EQ(horse.X, 400 + c.SpeedX);
    EXPECT_EQ(horse.Y, 300 + c.SpeedY);
    EXPECT_EQ(horse.SpeedX, c.ExpectedSpeedX);
    EXPECT_EQ(horse.SpeedY, c.ExpectedSpeedY);
  }
}

TEST_F(Swimming, FacingFollowsTheWaySwumAndStandingStillKeepsIt) {
  struct TFacingCase {
    std::string Kind;
    std::function<uint16_t(Swimming&, int32_t speedX, uint16_t before)> Face;
    uint16_t Right, Left;
  };
  // Prepares the creature, sets SpeedX and a starting FacingOffset, runs one frame and returns the
  // FacingOffset left by that frame.
  const auto face = [](auto& c, Swimming& s, int32_t speedX, uint16_t before) {
    s.Prepare(c, 0);
    c.SpeedX = speedX;
    c.FacingOffset = before;
    s.Game->Frame();
    return c.FacingOffset;
  };
  // FacingOffset values per kind: 0 right and 4 left for the three prey fish, 6 right and 0 left
  // for the angelfish, 0 right and 2 left for the seahorse.
  const std::vector<TFacingCase> cases = {
      {"TFishSprite", [&](Swimming& s, int32_t v, uint16_t b) { return face(*Fishes[0], s, v, b); }, 0, 4},
      {"TFishSprite1", [&](Swimming& s, int32_t v, uint16_t b) { return face(*Fishes1[0], s, v, b); }, 0, 4},
      {"TFishSprite2", [&](Swimming& s, int32_t v, uint16_t b) { return face(*Fishes2[0], s, v, b); }, 0, 4},
      {"TAngelFishSprite", [&](Swimming& s, int32_t v, uint16_t b) { return face(*AngelFishes[0], s, v, b); }, 6, 0},
      {"THorseSprite", [&](Swimming& s, int32_t v, uint16_t b) { return face(*Horses[0], s, v, b); }, 0, 2},
  };
  for (const TFacingCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    ClearScene();
    TDrawCounter noTurns;
    // Starting from the opposite offset proves the frame sets it, and the two SpeedX 0 calls prove
    // a still swimmer keeps whichever offset it had.
    EXPECT_EQ(c.Face(*this, +1, c.Left), c.Right);
    EXPECT_EQ(c.Face(*this, -1, c.Right), c.Left);
    EXPECT_EQ(c.Face(*this, 0, c.Right), c.Right);
    EXPECT_EQ(c.Face(*this, 0, c.Left), c.Left);
  }
}

TEST_F(Swimming, TheAngelfishFacesRightWithItsSecondSetOfPictures) {
  TDrawCounter noTurns;
  TAngelFishSprite& fish = Prepare(*AngelFishes[0], 0);
  fish.SpeedX = +2;
  std::vector<TPictureCollectionItem*> shown;
  for (int32_t tick = 0; tick < 7; ++tick) {
    // Forcing SwimTick to SwimTickDue makes every frame a swim tick, so each frame advances the
    // picture once.
    SwimTick = SwimTickDue;
    Game->Frame();
    shown.push_back(fish.Image);
  }
  // Six swim pictures, 6 to 11, then round again.
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(shown[size_t(i)], Form().DXImageList10.Item(6 + (i + 1) % 6)) << i;
}

// ---------------------------------------------------------------------------------------

using Eaten = SmallCreatureScene;

// From the catch to the re-placement: the eaten pair, shifted, over the other swimmers,
// twice round, then gone, then placed again.
TEST_F(Eaten, ACaughtSwimmerShowsItsRemainsTwiceThenComesBack) {
  // Catch prepares the creature and sets State 2, Creature and State read it back, List picks the
  // image list holding the remains, EatenBase is their first item and ShiftX/ShiftY how far they
  // stand from where it was caught.
  struct TEatenCase {
    std::string Kind;
    std::function<void(SmallCreatureScene&)> Catch;
    std::function<TImageSprite&()> Creature;
    std::function<int32_t()> State;
    TDXImageList& (*List)(TForm1&);
    int32_t EatenBase;
    int32_t ShiftX, ShiftY;
  };
  // Example: the TFishSprite2 variant 10 remains are DXImageList9 item 8 at (415, 300); the
  // angelfish's are DXImageList10 item 12 at (415, 310).
  const std::vector<TEatenCase> cases = {
      {"TFishSprite", [](SmallCreatureScene& s) { s.Prepare(*Fishes[0], 16).State = 2; },
       []() -> TImageSprite& { return *Fishes[0]; }, [] { return Fishes[0]->State; },
       [](TForm1& f) -> TDXImageList& { return f.DXImageList5; }, 24, 0, 0},
      {"TFishSprite1", [](SmallCreatureScene& s) { s.Prepare(*Fishes1[0], 8).State = 2; },
       []() -> TImageSprite& { return *Fishes1[0]; }, [] { return Fishes1[0]->State; },
       [](TForm1& f) -> TDXImageList& { return f.DXImageList6; }, 24, 0, 0},
      {"TFishSprite2 variant 10", [](SmallCreatureScene& s) { s.Prepare(*Fishes2[0], 10).State = 2; },
       []() -> TImageSprite& { return *Fishes2[0]; }, [] { return Fishes2[0]->State; },
       [](TForm1& f) -> TDXImageList& { return f.DXImageList9; }, 8, 15, 0},
      {"TAngelFishSprite", [](SmallCreatureScene& s) { s.Prepare(*AngelFishes[0], 0).State = 2; },
       []() -> TImageSprite& { return *AngelFishes[0]; }, [] { return AngelFishes[0]->State; },
       [](TForm1& f) -> TDXImageList& { return f.DXImageList10; }, 12, 15, 10},
      {"THorseSprite", [](SmallCreatureScene& s) { s.Prepare(*Horses[0], 0).State = 2; },
       []() -> TImageSprite& { return *Horses[0]; }, [] { return Horses[0]->State; },
       [](TForm1& f) -> TDXImageList& { return f.DXImageList4; }, 4, 0, 12},
  };
  for (const TEatenCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    ClearScene();
    TDrawCounter draws;
    c.Catch(*this);
    TImageSprite& creature = c.Creature();
    const int32_t wavesBefore = WavePlays(WaveEaten);

    Game->Frame();  // no swim tick: only the switch to the remains
    EXPECT_EQ(WavePlays(WaveEaten), wavesBefore + 1);
    EXPECT_EQ(c.State(), StateEaten);
    EXPECT_EQ(creature.Image, c.List(Form()).Item(c.EatenBase));
    EXPECT_EQ(creature.X, 400 + c.ShiftX);
    EXPECT_EQ(creature.Y, 300 + c.ShiftY);
    EXPECT_EQ(creature.Z, 100);  // over every swimmer
    EXPECT_EQ(creature.Width, c.List(Form()).Item(c.EatenBase)->Width());

    // Four swim ticks: the pair alternates twice, and the creature is gone.
    const int32_t expectedItems[] = {1, 0, 1, 0};
    // States 4, 5, 5 then StateGone over four forced swim ticks; the picture is checked only on
    // the first three ticks, as items base + 1, base, base + 1.
    const int32_t expectedStates[] = {4, 5, 5, StateGone};
    for (int32_t tick = 0; tick < 4; ++tick) {
      SwimTick = SwimTickDue;
      Game->Frame();
      EXPECT_EQ(c.State(), expectedStates[tick]) << tick;
      if (tick < 3) {
        EXPECT_EQ(creature.Image, c.List(Form()).Item(c.EatenBase + expectedItems[tick])) << tick;
      }
    }
    EXPECT_FALSE(creature.Collidable);
    // Standing still in between: the remains do not move.
    EXPECT_EQ(creature.X, 400 + c.ShiftX);

    // This frame forces no swim tick, yet the gone creature is placed again, takes Z 1 back and
    // can be caught again.
    Game->Frame();  // placed again beyond an edge, back in play at once
    EXPECT_TRUE(creature.Collidable);
    EXPECT_EQ(c.State(), StateSwimming);
    EXPECT_EQ(creature.Z, 1);
    EXPECT_TRUE(creature.X <= 0 || creature.X >= 800);
  }
}

// Of creatures taken by the shark, only one in any 45 frames is heard.
TEST_F(Eaten, TheSharksBiteSoundIsRationed) {
  // The shark and both fish start overlapping, so one frame takes both, and the next turns both
  // into remains in the same frame.
  Bring(*Shark, 400, 300, false);
  TFishSprite1& first = BringStill(*Fishes1[0], 400, 300);
  TFishSprite1& second = BringStill(*Fishes1[1], 420, 300);
  EatSoundDelay = 0;
  Game->Frame();
  ASSERT_EQ(first.State, StateTakenByShark);
  ASSERT_EQ(second.State, StateTakenByShark);

  Game->Frame();
  // Two creatures eaten in one frame give one sound: the first sets EatSoundDelay and the second
  // finds it nonzero.
  EXPECT_EQ(WavePlays(WaveTakenByShark), 1);
  EXPECT_EQ(first.State, StateEaten);
  EXPECT_EQ(second.State, StateEaten);
  EXPECT_EQ(second.Image, Form().DXImageList6.Item(24));
  // Set to 45 by the first, and counted down once by the frame loop since.
  EXPECT_EQ(EatSoundDelay, EatSoundPause - 1);

  struct TDelayCase {
    int32_t Delay;
    int32_t GameOverTicks;
    bool Heard;
  };
  // Delay 1 silences the bite; with delay 0, GameOverTicks 9 silences it while 8 does not.
  const TDelayCase cases[] = {{1, 0, false}, {0, 0, true}, {0, 9, false}, {0, 8, true}};
  for (const TDelayCase& c : cases) {
    SCOPED_TRACE("EatSoundDelay " + std::to_string(c.Delay) + ", GameOverTicks " + std::to_string(c.GameOverTicks));
    TFishSprite1& third = Prepare(*Fishes1[2], 0);
    third.State = StateTakenByShark;
    EatSoundDelay = c.Delay;
    GameOverTicks = c.GameOverTicks;
    const int32_t before = WavePlays(WaveTakenByShark);
    Game->Frame();
    EXPECT_EQ(WavePlays(WaveTakenByShark), before + (c.Heard ? 1 : 0));
    // The creature reaches StateEaten whether or not its sound plays.
    EXPECT_EQ(third.State, StateEaten);
  }
}

TEST_F(Eaten, DuringTheGameOverMusicCreaturesAreEatenInSilence) {
  TFishSprite& fish = Prepare(*Fishes[0], 0);
  fish.State = StateCaught;
  GameOverTicks = 9;
  Game->Frame();
  EXPECT_EQ(fish.State, StateEaten);
  // GameOverTicks 9 keeps WaveEaten silent, but the eaten state still follows.
  EXPECT_EQ(WavePlays(WaveEaten), 0);
}

// Wholly beyond an edge nothing catches a creature; touching the edge from outside is not
// yet wholly beyond it.
TEST_F(Eaten, OnlyACreatureAtLeastTouchingTheScreenCanBeCaught) {
  struct TEdgeCase {
    std::string What;
    double X, Y;  // of the eaten fish, 27 x 18
    bool Caught;
  };
  // Example: at X -27 the fish's right edge X + Width is 0, touching the screen, so it is caught;
  // at -28 it is wholly off and stays swimming.
  const std::vector<TEdgeCase> cases = {
      {"X + Width = 0", -27, 300, true},    {"X + Width = -1", -28, 300, false},
      {"X = ScreenWidth", 800, 300, true},  {"X = ScreenWidth + 1", 801, 300, false},
      {"Y + Height = 0", 400, -18, true},   {"Y + Height = -1", 400, -19, false},
      {"Y = ScreenHeight", 400, 600, true}, {"Y = ScreenHeight + 1", 400, 601, false},
  };
  for (const TEdgeCase& c : cases) {
    SCOPED_TRACE(c.What);
    ClearScene();
    TDrawCounter noTurns;
    TFishSprite1& fish = Prepare(*Fishes1[0], 0);
    fish.X = c.X;
    fish.Y = c.Y;
    // The big fish lies right over it, wherever that is.
    TFishSprite2& eater = Prepare(*Fishes2[0], 0);
    // Held in place so the frame's step cannot move the big fish off its prey before the catch is
    // checked.
    eater.Movable = false;
    // 13 and 9 are about half the fish's 27 x 18, and 38 and 28 half the big fish's 76 x 56, so
    // both centres coincide wherever the case puts the fish.
    eater.X = c.X + 13 - 38;
    eater.Y = c.Y + 9 - 28;
    // Overlap is asserted first so that an uncaught result comes from the edge rule and not from a
    // miss.
    ASSERT_TRUE(fish.Overlaps(&eater));
    Game->Frame();
    EXPECT_EQ(fish.State, c.Caught ? StateCaught : StateSwimming);
  }
}

TEST_F(Eaten, TheScoreWrapsAt65536) {
  BringPlayer(400, 300, 1);
  MyFish->Movable = false;
  TFishSprite1& fish = BringStill(*Fishes1[0], 400 + 5, 300 + 2);
  ASSERT_TRUE(fish.Overlaps(MyFish));
  Score = 65530;
  Game->Frame();
  EXPECT_EQ(fish.State, StateCaught);
  // The catch adds 20 here: 65530 + 20 = 65550, and 65550 - 65536 = 14, so the score keeps only
  // its low 16 bits.
  EXPECT_EQ(Score, 14);
}

}  // namespace
