// Small creature scenes on the headless game: play has started, every creature is set
// aside (not moving, not collidable, far off), and a test brings back the few it needs,
// places them, runs a frame or a few and reads the outcome.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "creatures/bubble.h"
#include "creatures/crab.h"
#include "creatures/creature.h"
#include "creatures/manta.h"
#include "creatures/my_fish.h"
#include "creatures/prey_fish.h"
#include "creatures/seahorse.h"
#include "creatures/shark.h"
#include "game/game_state.h"
#include "game/random.h"
#include "shell/form.h"
#include "testkit/headless_game.h"
#include "tests/shell_test_support.h"

// Every creature of the game, in the order of their per-frame hooks.
inline std::vector<TImageSprite*> AllCreatures() {
  std::vector<TImageSprite*> all;
  for (int32_t i = 0; i <= MaxHorse; ++i) all.push_back(Horses[size_t(i)]);
  for (int32_t i = 0; i <= MaxManta; ++i) all.push_back(Mantas[size_t(i)]);
  for (int32_t i = 0; i <= MaxBubble; ++i) all.push_back(Bubbles[size_t(i)]);
  all.push_back(MyFish);
  for (int32_t i = 0; i <= MaxFish; ++i) all.push_back(Fishes[size_t(i)]);
  for (int32_t i = 0; i <= MaxFish1; ++i) all.push_back(Fishes1[size_t(i)]);
  for (int32_t i = 0; i <= MaxFish2; ++i) all.push_back(Fishes2[size_t(i)]);
  for (int32_t i = 0; i <= MaxAngelFish; ++i) all.push_back(AngelFishes[size_t(i)]);
  for (int32_t i = 0; i <= MaxCrab; ++i) all.push_back(Crabs[size_t(i)]);
  all.push_back(Shark);
  return all;
}

class SmallCreatureScene : public ::testing::Test {
 public:
  void SetUp() override {
    Game = std::make_unique<THeadlessGame>(7, true);
    StartPlay();
  }
  void TearDown() override { Game.reset(); }

  TForm1& Form() { return Game->Form(); }

  // From the title into play with an empty scene. One play frame runs with everyone set
  // aside, so that the input states have seen button 1 let go again.
  void StartPlay() {
    Game->StartPlay();
    ClearScene();
    Game->Frame();
    ClearScene();
  }

  // Nobody moves, nobody can be touched, everyone is far away.
  void ClearScene() {
    for (TImageSprite* creature : AllCreatures()) SetAside(*creature);
    // No swim tick in the next frame unless a test asks for one.
    SwimTick = 0;
    SharkDefeated = 0;
    CrabState = 0;
    CrabJump = 0;
  }
  static void SetAside(TImageSprite& creature) {
    creature.Movable = false;
    creature.Collidable = false;
    creature.X = -10000;
    creature.Y = -10000;
  }

  // Brings a creature into the scene with its centre at (cx, cy). `moving` creatures get
  // their Advance; the others stand still and are only touched.
  template <class TCreature>
  TCreature& Bring(TCreature& creature, double cx, double cy, bool moving) {
    creature.Movable = moving;
    creature.Collidable = true;
    creature.X = cx - creature.Width / 2;
    creature.Y = cy - creature.Height / 2;
    return creature;
  }

  // A swimmer that stands still in the water: no speed, no step due this frame.
  template <class TCreature>
  TCreature& BringStill(TCreature& creature, double cx, double cy) {
    Bring(creature, cx, cy, true);
    creature.SpeedX = 0;
    creature.SpeedY = 0;
    creature.MoveTick = 0;
    creature.State = 0;
    return creature;
  }

  // A swimmer with its top-left at (400, 300), in play and still, of the given colour
  // variant, showing its first swim picture.
  template <class TCreature>
  TCreature& Prepare(TCreature& c, int32_t imageBase, int32_t speedX = 0) {
    c.Movable = true;
    c.Collidable = true;
    c.X = 400;
    c.Y = 300;
    c.SpeedX = speedX;
    c.SpeedY = 0;
    c.MoveTick = 0;
    c.State = 0;
    c.AnimFrame = 0;
    c.FacingOffset = 0;
    c.ImageBase = imageBase;
    c.SetZ(c.Info().DepthInPlay);
    c.Image = ListOf(c).Item(imageBase);
    c.Width = c.Image->Width();
    c.Height = c.Image->Height();
    return c;
  }
  TDXImageList& ListOf(const THorseSprite&) { return Form().DXImageList4; }
  TDXImageList& ListOf(const TFishSprite&) { return Form().DXImageList5; }
  TDXImageList& ListOf(const TFishSprite1&) { return Form().DXImageList6; }
  TDXImageList& ListOf(const TFishSprite2&) { return Form().DXImageList9; }
  TDXImageList& ListOf(const TAngelFishSprite&) { return Form().DXImageList10; }

  // The player's fish, at its centre (cx, cy), past its spawn protection.
  TMyFishSprite& BringPlayer(double cx, double cy, int32_t size) {
    Bring(*MyFish, cx, cy, true);
    PlayerX = MyFish->X;
    PlayerY = MyFish->Y;
    PlayerSize = size;
    MyFish->Speed = size;
    MyFish->BlinkTicks = 0;
    MyFish->SpawnGuard = 0;
    MyFish->SpeedX = 0;
    MyFish->SpeedY = 0;
    MyFish->MoveTick = 0;
    MyFish->State = 0;
    return *MyFish;
  }

  int32_t WavePlays(int32_t wave) {
    int32_t count = 0;
    for (const TWaveLogEntry& entry : Game->Host().AudioLog().Log) {
      if (entry.Kind == TWaveLogEntry::Play && entry.Wave == wave) ++count;
    }
    return count;
  }

  TScratchFolder Folder;
  std::unique_ptr<THeadlessGame> Game;
};

// Counts the draws that reach the generator once the scripted ones are used up; each
// such draw answers the middle of its range.
class TDrawCounter {
 public:
  TDrawCounter() {
    SetRandomSource([this]() -> std::optional<uint32_t> {
      ++Count;
      return 0x80000000u;
    });
  }
  ~TDrawCounter() { SetRandomSource(nullptr); }
  TDrawCounter(const TDrawCounter&) = delete;
  TDrawCounter& operator=(const TDrawCounter&) = delete;

  // True when no scripted draw is left over: the next draw reaches the counter.
  bool ScriptUsedUp() {
    const int32_t before = Count;
    Random(2);
    return Count == before + 1;
  }

  int32_t Count = 0;
};
