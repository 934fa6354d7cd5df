// A long one: 100,000 play frames of seeded games with all 46 creatures,
// steered by a restless player who feeds, wanders and goes for the shark's
// tail. It plays through deaths, game overs, name entries and new games, and
// must see the big moments of the game along the way. Leave it out of quick
// runs with --gtest_filter=-Soak*.
//
// The big moments are rare for a player this clumsy: the shark is beaten a few
// times in 100,000 frames and a manta is eaten about once (mantas hardly cross
// the screen before the fish is fully grown). What is asserted is what this
// seed and this player reach; a change to the game's rules or draws may call
// for another player seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "components/virtual_keys.h"
#include "creatures/crab.h"
#include "creatures/manta.h"
#include "creatures/my_fish.h"
#include "creatures/prey_fish.h"
#include "creatures/seahorse.h"
#include "creatures/shark.h"
#include "game/game_state.h"
#include "testkit/headless_game.h"
#include "tests/shell_test_support.h"

namespace {

constexpr int64_t PlayFrames = 100000;

// The player: for a random while it either feeds on what it may eat, keeping
// away from what may eat it, or goes for the shark's tail, or holds a random
// set of directions, boosting and stopping now and then. Its dice are its own,
// so the game's draws stay the game's.
class TRestlessPlayer {
 public:
  TRestlessPlayer(THeadlessGame &game, uint64_t seed) : FGame(game), FDice(seed) {}

  // Sets the keys for the next frame; a button pressed for the last frame is
  // let go.
  void Steer(bool button1) {
    if (FButtonHeld) {
      FGame.KeyUp(FButtonHeld);
      FButtonHeld = 0;
    }
    if (button1) Press('Z');
    if (--FFramesLeft <= 0) Decide();
    if (FMode == Hunting && SharkWorthHunting()) {
      HuntTheTail();
    } else if (FMode == Feeding && FindPrey()) {
      SteerTo(FPreyX, FPreyY, false, true);
    } else {
      Hold(VK_LEFT, FWantLeft);
      Hold(VK_RIGHT, FWantRight);
      Hold(VK_UP, FWantUp);
      Hold(VK_DOWN, FWantDown);
    }
  }

  // Every key up, for a frame at least: a press counts only after a frame
  // without it.
  void LetGo() {
    if (FButtonHeld) {
      FGame.KeyUp(FButtonHeld);
      FButtonHeld = 0;
    }
    for (uint16_t key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) Hold(key, false);
  }

  void TypeName() {
    for (char c : {'S', 'O', 'A', 'K'}) FGame.Tap(VK_KEY(c));
    FGame.Tap(VK_RETURN);
  }

 private:
  int32_t Roll(int32_t n) { return int32_t(std::uniform_int_distribution<int32_t>(0, n - 1)(FDice)); }

  void Decide() {
    // Grow first, then go for the shark, which a grown fish beats in fewer
    // bites.
    const int32_t mode = Roll(20);
    // A shark already bitten is worth finishing.
    const int32_t hunting = SharkBites > 0 ? 17 : PlayerSize < 4 ? 5 : 10;
    FMode = mode < hunting ? Hunting : mode < 17 ? Feeding : Wandering;
    FFramesLeft = FMode == Wandering ? 5 + Roll(60) : 100 + Roll(400);
    FWantLeft = Roll(3) == 0;
    FWantRight = Roll(3) == 0;
    FWantUp = Roll(3) == 0;
    FWantDown = Roll(3) == 0;
    const int32_t button = Roll(20);
    if (button == 0) Press('Z');  // boost
    if (button == 1) Press('X');  // stop
  }

  // Only a shark the fish can reach: on the screen, or nearly, and not beaten.
  static bool SharkWorthHunting() {
    return SharkDefeated == 0 && SharkX > -180 && SharkX < ScreenWidth - 50 && SharkY > -40 &&
           SharkY < ScreenHeight - 40;
  }

  // Goes for the tail the way a player would: from behind, keeping clear of the
  // jaws, with a boost to catch up. A bitten shark turns about when its flinch
  // ends, so the fish gets out of its way and waits for the tail on the side
  // where it will then be.
  void HuntTheTail() {
    const double fishHeight = MyFish->Height;
    const bool flinching = SharkFacing >= 16;
    const bool swimsLeft = flinching ? SharkFacing == 24 : SharkFacing == 0;
    const double tailX = swimsLeft ? SharkX + 175 : SharkX + 8;
    const bool behind = swimsLeft ? PlayerX > SharkX + 160 : PlayerX < SharkX + 40;
    const bool clearOfTheBody = PlayerY + fishHeight < SharkY - 10 || PlayerY > SharkY + 83;

    double targetX = tailX, targetY = SharkY + 36 - fishHeight / 2;
    bool hurry = std::abs(PlayerX - tailX) > 40;
    if (flinching || !behind) {
      const bool above = PlayerY + fishHeight / 2 < SharkY + 36;
      targetY = above ? SharkY - fishHeight - 30 : SharkY + 103;
      targetX = clearOfTheBody ? tailX : PlayerX;
      hurry = !clearOfTheBody && !flinching;
    }
    SteerTo(targetX, targetY, hurry, false);
  }

  // Toward a target, and away from whatever could kill the fish at its stage:
  // each danger within reach pushes the harder the nearer it is. The shark's
  // jaws count unless the fish is going for its tail.
  void SteerTo(double targetX, double targetY, bool hurry, bool fearTheJaws) {
    const double fishX = PlayerX + MyFish->Width / 2.0, fishY = PlayerY + MyFish->Height / 2.0;
    FPushX = std::clamp((targetX - PlayerX) / 8, -1.0, 1.0);
    FPushY = std::clamp((targetY - PlayerY) / 8, -1.0, 1.0);
    FDanger = 0;
    if (PlayerSize < 2) Avoid(Fishes, MaxFish, fishX, fishY);
    if (PlayerSize < 3) Avoid(Horses, MaxHorse, fishX, fishY);
    if (PlayerSize < 3) Avoid(AngelFishes, MaxAngelFish, fishX, fishY);
    if (PlayerSize < 4) Avoid(Fishes2, MaxFish2, fishX, fishY);
    Avoid(Mantas, MaxManta, fishX, fishY);
    if (CrabState < 3 && (CrabJump < 6 || PlayerSize < 4)) Avoid(Crabs, MaxCrab, fishX, fishY);
    if (fearTheJaws && SharkDefeated == 0) {
      AvoidPoint(SharkX + 114, SharkY + 36, fishX, fishY, 230);
      AvoidPoint(SharkX + (SharkFacing == 0 || SharkFacing == 16 ? 40 : 190), SharkY + 36, fishX, fishY, 150);
    }
    Hold(VK_LEFT, FPushX < -0.3);
    Hold(VK_RIGHT, FPushX > 0.3);
    Hold(VK_UP, FPushY < -0.3);
    Hold(VK_DOWN, FPushY > 0.3);
    // Something close: flee at full speed.
    hurry = hurry || FDanger > 1.5;
    if (hurry && --FBoostWait <= 0) {
      Press('Z');
      FBoostWait = 25;
    }
  }

  template <class TDanger>
  void Avoid(const TPopulation<TDanger> &population, int32_t maxIndex, double fishX, double fishY) {
    for (int32_t i = 0; i <= maxIndex; ++i) {
      const TDanger &danger = *population[size_t(i)];
      if (danger.Collidable) AvoidPoint(danger.X + danger.Width / 2.0, danger.Y + danger.Height / 2.0, fishX, fishY);
    }
  }

  void AvoidPoint(double x, double y, double fishX, double fishY, double reach = 130) {
    const double dx = fishX - x, dy = fishY - y;
    const double distance = std::max(1.0, std::abs(dx) + std::abs(dy));
    if (distance > reach) return;
    const double strength = 3 * (reach - distance) / reach;
    FDanger = std::max(FDanger, strength);
    FPushX += strength * dx / distance;
    FPushY += strength * dy / distance;
  }

  // The nearest creature on the screen that the fish may eat at its stage,
  // centred on.
  bool FindPrey() {
    FPreyDistance = -1;
    Consider(Fishes1, MaxFish1, 1);
    Consider(Fishes, MaxFish, 2);
    Consider(Horses, MaxHorse, 3);
    Consider(AngelFishes, MaxAngelFish, 3);
    Consider(Fishes2, MaxFish2, 4);
    return FPreyDistance >= 0;
  }

  template <class TPrey>
  void Consider(const TPopulation<TPrey> &population, int32_t maxIndex, int32_t fromStage) {
    if (PlayerSize < fromStage) return;
    for (int32_t i = 0; i <= maxIndex; ++i) {
      const TPrey &prey = *population[size_t(i)];
      if (prey.State >= 3 || !prey.Collidable || prey.X < 0 || prey.X + prey.Width > ScreenWidth || prey.Y < 0 ||
          prey.Y + prey.Height > ScreenHeight)
        continue;
      const double x = prey.X + (prey.Width - MyFish->Width) / 2.0, y = prey.Y + (prey.Height - MyFish->Height) / 2.0;
      if (std::abs(x - SharkX - 114) + std::abs(y - SharkY - 36) < 250) continue;  // too near the shark
      const double distance = std::abs(x - PlayerX) + std::abs(y - PlayerY);
      if (FPreyDistance < 0 || distance < FPreyDistance) {
        FPreyDistance = distance;
        FPreyX = x;
        FPreyY = y;
      }
    }
  }

  void Hold(uint16_t key, bool held) {
    bool &state = FHeld[key];
    if (held == state) return;
    state = held;
    if (held)
      FGame.KeyDown(key);
    else
      FGame.KeyUp(key);
  }

  // Down for one frame: the fish takes the press once.
  void Press(char key) {
    if (FButtonHeld) return;
    FButtonHeld = VK_KEY(key);
    FGame.KeyDown(FButtonHeld);
  }

  THeadlessGame &FGame;
  std::mt19937_64 FDice;
  int32_t FFramesLeft = 0;
  enum TMode { Wandering, Hunting, Feeding } FMode = Wandering;
  double FPreyX = 0, FPreyY = 0, FPreyDistance = -1;
  double FPushX = 0, FPushY = 0, FDanger = 0;
  bool FWantLeft = false, FWantRight = false, FWantUp = false, FWantDown = false;
  uint16_t FButtonHeld = 0;
  int32_t FBoostWait = 0;
  std::array<bool, 256> FHeld{};
};

// What the game went through.
struct TSightings {
  int32_t SharkBitten = 0;
  int32_t SharkBeaten = 0;
  int32_t MantasEaten = 0;
  int32_t CrabJumps = 0;
  int32_t CrabsEaten = 0;
  int32_t FishLost = 0;
  int32_t GameOvers = 0;
  int32_t HighestLevel = 0;
  int32_t HighestStage = 0;
};

}  // namespace

TEST(SoakGame, HundredThousandPlayFramesOfRestlessSteering) {
  TScratchFolder folder;
  THeadlessGame game(20240611);
  TRestlessPlayer player(game, 2);
  TSightings seen;

  int32_t lastSharkState = 0;
  std::array<int32_t, 3> lastMantaState{};
  int32_t lastJumpPhase = 0;
  int32_t lastCrabState = 0;
  int32_t lastLives = 5;
  int32_t lastFishState = 0;

  for (int64_t frame = 0; frame < PlayFrames;) {
    if (TitleShowing == 1) {
      player.LetGo();
      game.Frame();
      game.StartPlay();
      continue;
    }
    bool playAgain = false;
    if (Lives < 0) {
      if (NameEntryState == 1) player.TypeName();
      playAgain = GameOverTicks > 100 || GameOverTicks == 1;
    }
    player.Steer(playAgain);
    game.Frame();
    ++frame;

    // What every frame must keep.
    ASSERT_NE(Shark->SpeedX, 0);
    ASSERT_NE(Shark->Image, nullptr);
    ASSERT_GE(PlayerSize, 1);
    ASSERT_LE(PlayerSize, 4);
    ASSERT_LE(Level, 35);
    ASSERT_GE(CrabJump, 0);
    ASSERT_LE(CrabJump, 6);
    ASSERT_LE(Crabs[0]->JumpHeight, 450);

    // What happened in it.
    if ((Shark->State == 1 || Shark->State == 2000) && lastSharkState != Shark->State) ++seen.SharkBitten;
    if (Shark->State == 2000 && lastSharkState != 2000) ++seen.SharkBeaten;
    lastSharkState = Shark->State;
    for (size_t i = 0; i < lastMantaState.size(); ++i) {
      if (Mantas[i]->State == 1 && lastMantaState[i] != 1) ++seen.MantasEaten;
      lastMantaState[i] = Mantas[i]->State;
    }
    if (Crabs[0]->JumpPhase == 1 && lastJumpPhase == 0) ++seen.CrabJumps;
    lastJumpPhase = Crabs[0]->JumpPhase;
    if (Crabs[0]->State == 2 && lastCrabState != 2) ++seen.CrabsEaten;
    lastCrabState = Crabs[0]->State;
    if (MyFish->State == 4 && lastFishState < 4) ++seen.FishLost;
    lastFishState = MyFish->State;
    if (Lives < 0 && lastLives >= 0) ++seen.GameOvers;
    lastLives = Lives;
    seen.HighestLevel = std::max(seen.HighestLevel, Level);
    seen.HighestStage = std::max(seen.HighestStage, PlayerSize);
  }

  RecordProperty("SharkBitten", seen.SharkBitten);
  RecordProperty("SharkBeaten", seen.SharkBeaten);
  RecordProperty("MantasEaten", seen.MantasEaten);
  RecordProperty("CrabJumps", seen.CrabJumps);
  RecordProperty("CrabsEaten", seen.CrabsEaten);
  RecordProperty("FishLost", seen.FishLost);
  RecordProperty("GameOvers", seen.GameOvers);
  RecordProperty("HighestLevel", seen.HighestLevel);
  RecordProperty("HighestStage", seen.HighestStage);
  std::printf(
      "bitten %d beaten %d mantas %d jumps %d crabs %d lost %d "
      "gameovers %d level %d stage %d\n",
      seen.SharkBitten, seen.SharkBeaten, seen.MantasEaten, seen.CrabJumps, seen.CrabsEaten, seen.FishLost,
      seen.GameOvers, seen.HighestLevel, seen.HighestStage);

  EXPECT_GT(seen.GameOvers, 0);
  EXPECT_GT(seen.SharkBitten, 0);
  EXPECT_GT(seen.SharkBeaten, 0);
  EXPECT_GT(seen.MantasEaten, 0);
  EXPECT_GT(seen.CrabJumps, 0);
  EXPECT_GT(seen.FishLost, 0);
}
