// Scenes for the shark, the mantas and the crab: the whole game on the headless host, in
// play, with every creature taken out of the way until a test brings in the ones it
// needs and places them by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "creatures/crab.h"
#include "creatures/creature.h"
#include "creatures/manta.h"
#include "creatures/my_fish.h"
#include "creatures/shark.h"
#include "engine/sprite.h"
#include "game/game_state.h"
#include "game/random.h"
#include "hosts/headless/headless_host.h"
#include "shell/form.h"
#include "testkit/headless_game.h"
#include "tests/shell_test_support.h"

// The raw 32-bit draw that Random(n) turns into k.
constexpr uint32_t RawDrawFor(int32_t k, int32_t n) {
  return uint32_t(((uint64_t(k) << 32) + uint64_t(n) - 1) / uint64_t(n));
}

// Takes the random generator's place while it lives: hands out the queued raw draws, then
// one fixed raw draw for ever, and counts how often it was asked.
class TDrawSource {
 public:
  explicit TDrawSource(uint32_t fixed = 0) : FState(std::make_shared<TState>()) {
    FState->Fixed = fixed;
    std::shared_ptr<TState> state = FState;
    SetRandomSource([state]() -> std::optional<uint32_t> {
      ++state->Calls;
      if (state->Queued.empty()) return state->Fixed;
      const uint32_t next = state->Queued.front();
      state->Queued.pop_front();
      return next;
    });
  }
  ~TDrawSource() { SetRandomSource(nullptr); }
  TDrawSource(const TDrawSource&) = delete;
  TDrawSource& operator=(const TDrawSource&) = delete;

  // Random(n) of the next draw gives k.
  void Queue(int32_t k, int32_t n) { FState->Queued.push_back(RawDrawFor(k, n)); }
  void SetFixed(uint32_t fixed) { FState->Fixed = fixed; }
  int64_t Calls() const { return FState->Calls; }
  size_t QueuedLeft() const { return FState->Queued.size(); }

 private:
  struct TState {
    std::deque<uint32_t> Queued;
    uint32_t Fixed = 0;
    int64_t Calls = 0;
  };
  std::shared_ptr<TState> FState;
};

class CreatureScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Game = std::make_unique<THeadlessGame>(1, true);
    Game->StartPlay();
    ClearTheStage();
  }
  void TearDown() override { Game.reset(); }

  TForm1& Form() { return Game->Form(); }
  TSpriteEngine& Root() { return *Form().DXSpriteEngine1.Root; }
  TDXImageList& SharkPictures() { return Form().DXImageList1; }
  TDXImageList& MantaPictures() { return Form().DXImageList11; }
  TDXImageList& CrabPictures() { return Form().DXImageList12; }

  // Every creature out of play: no Advance, no collisions, far off to the left.
  void ClearTheStage() {
    for (int32_t i = 0; i < Root().ChildCount(); ++i) {
      TSprite* creature = Root().ChildAt(i);
      creature->Movable = false;
      creature->Collidable = false;
      creature->X = -10000;
    }
  }

  // One play frame. The frame loop's random sound is kept from drawing, so that scripted
  // draws reach the creatures.
  void RunFrame() {
    RandomSoundTick = 0;
    Game->Frame();
  }

  int32_t WaveEvents(TWaveLogEntry::TKind kind, int32_t wave) {
    int32_t count = 0;
    for (const TWaveLogEntry& entry : Game->Host().AudioLog().Log) count += entry.Kind == kind && entry.Wave == wave;
    return count;
  }
  int32_t WavePlays(int32_t wave) { return WaveEvents(TWaveLogEntry::Play, wave); }
  int32_t WaveStops(int32_t wave) { return WaveEvents(TWaveLogEntry::Stop, wave); }

  // The shark in play at (x, y), swimming left (speedX < 0) or right, not moving this frame
  // unless its MoveTick is raised.
  TSharkSprite& PlaceShark(double x, double y, int32_t speedX) {
    TSharkSprite& shark = *Shark;
    shark.Movable = true;
    shark.Collidable = true;
    shark.X = x;
    shark.Y = y;
    shark.SpeedX = speedX;
    shark.SpeedY = 0;
    shark.State = 0;
    shark.RoarTicks = 0;
    shark.MoveTick = 0;
    shark.AnimFrame = 0;
    shark.FacingOffset = speedX > 0 ? 8 : 0;
    ShowPicture(shark, SharkPictures(), shark.FacingOffset);
    shark.PixelExact = true;
    SharkX = x;
    SharkY = y;
    SharkFacing = shark.FacingOffset;
    SharkDefeated = 0;
    SharkBites = 0;
    SharkSpeed = Level / 10 + 1;
    return shark;
  }

  // The player's fish at (x, y) at a growth stage. It stays put and runs no hook of its
  // own: only the other creature's hook decides.
  TMyFishSprite& PlaceStillFish(double x, double y, int32_t stage) {
    static constexpr int32_t SwimmingBase[] = {0, 0, 10, 20, 28};
    TMyFishSprite& fish = *MyFish;
    fish.Movable = false;
    fish.Collidable = true;
    fish.X = PlayerX = x;
    fish.Y = PlayerY = y;
    fish.State = 0;
    PlayerState = 0;
    PlayerSize = stage;
    fish.ImageBase = SwimmingBase[stage];
    fish.FacingOffset = 0;
    fish.AnimFrame = 0;
    ShowPicture(fish, Form().DXImageList8, fish.ImageBase);
    fish.PixelExact = true;
    return fish;
  }

  // The same fish, alive and steerable: its own hook runs too. No key is held, so it
  // stays where it is.
  TMyFishSprite& PlaceLiveFish(double x, double y, int32_t stage) {
    TMyFishSprite& fish = PlaceStillFish(x, y, stage);
    fish.Movable = true;
    fish.SpawnGuard = 0;
    fish.BlinkTicks = 0;
    fish.SpeedX = 0;
    fish.SpeedY = 0;
    fish.Speed = stage;
    fish.MoveTick = 0;
    return fish;
  }

  TScratchFolder Folder;
  std::unique_ptr<THeadlessGame> Game;
};
