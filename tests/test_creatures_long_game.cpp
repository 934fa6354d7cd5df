// A long seeded game: 10,000 play frames with the keys pressed and let go at random. Every
// kind of creature must swim, the eaten ones must be eaten and placed again, and the
// player's fish must grow, die and come back. The lives are topped up so that the game
// never ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "components/virtual_keys.h"
#include "creatures/creature.h"
#include "tests/creatures_test_support.h"

namespace {

struct TKindRecord {
  int32_t Moves = 0;     // frames in which one of the kind was seen somewhere new
  int32_t Eaten = 0;     // creatures seen switching to their remains
  int32_t Replaced = 0;  // creatures seen back in play after being gone
};

// The life state of the creatures that have one; -1 for those without.
int32_t StateOf(TImageSprite* creature) {
  if (auto* c = dynamic_cast<TMyFishSprite*>(creature)) return c->State;
  if (auto* c = dynamic_cast<TFishSprite*>(creature)) return c->State;
  if (auto* c = dynamic_cast<TFishSprite1*>(creature)) return c->State;
  if (auto* c = dynamic_cast<TFishSprite2*>(creature)) return c->State;
  if (auto* c = dynamic_cast<TAngelFishSprite*>(creature)) return c->State;
  if (auto* c = dynamic_cast<THorseSprite*>(creature)) return c->State;
  if (auto* c = dynamic_cast<TMantaSprite*>(creature)) return c->State;
  if (auto* c = dynamic_cast<TCrabSprite*>(creature)) return c->State;
  if (auto* c = dynamic_cast<TSharkSprite*>(creature)) return c->State;
  return -1;
}

// The stage from which the player's fish eats a kind; 0 for what it never eats.
int32_t StageThatEats(TCreatureKind kind) {
  switch (kind) {
    case TCreatureKind::Fish1: return 1;
    case TCreatureKind::Fish: return 2;
    case TCreatureKind::AngelFish:
    case TCreatureKind::Horse: return 3;
    case TCreatureKind::Fish2: return 4;
    default: return 0;
  }
}

// The keys that take the player's fish toward the nearest thing on screen it can eat, or
// none when there is nothing.
std::vector<uint16_t> KeysTowardFood(const std::vector<TImageSprite*>& creatures) {
  const TImageSprite* nearest = nullptr;
  double best = 1e18;
  for (const TImageSprite* c : creatures) {
    const int32_t stage = StageThatEats(KindOf(c));
    if (stage == 0 || stage > PlayerSize || !c->Collidable) continue;
    if (c->X + c->Width < 0 || c->X > ScreenWidth || c->Y + c->Height < 0 || c->Y > ScreenHeight) continue;
    const double dx = c->X - PlayerX, dy = c->Y - PlayerY;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = c;
    }
  }
  std::vector<uint16_t> keys;
  if (!nearest) return keys;
  if (nearest->X < PlayerX - 4) keys.push_back(VK_LEFT);
  if (nearest->X > PlayerX + 4) keys.push_back(VK_RIGHT);
  if (nearest->Y < PlayerY - 4) keys.push_back(VK_UP);
  if (nearest->Y > PlayerY + 4) keys.push_back(VK_DOWN);
  return keys;
}

TEST(LongGame, TenThousandSeededFramesOfRandomSteeringKeepEveryCreatureAlive) {
  TScratchFolder folder;
  THeadlessGame game(20240611, true);
  game.StartPlay();
  // Nothing is looked at: neither the sprites nor the backdrop need to be painted.
  game.Form().DXSpriteEngine1.Root->Visible = false;
  game.Form().DXImageList2.Items.clear();
  game.Form().DXImageList3.Items.clear();
  std::mt19937 steering(4242);
  const uint16_t keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_KEY('Z'), VK_KEY('X')};

  std::map<TCreatureKind, TKindRecord> records;
  const std::vector<TImageSprite*> creatures = AllCreatures();
  std::vector<double> lastX(creatures.size()), lastY(creatures.size());
  std::vector<int32_t> lastState(creatures.size());
  std::vector<bool> wasCollidable(creatures.size());
  for (size_t i = 0; i < creatures.size(); ++i) {
    lastX[i] = creatures[i]->X;
    lastY[i] = creatures[i]->Y;
    lastState[i] = StateOf(creatures[i]);
    wasCollidable[i] = creatures[i]->Collidable;
  }
  int32_t largestStage = 0, livesLost = 0, playerSpawns = 0, highestLevel = 0;

  for (int32_t frame = 0; frame < 10000; ++frame) {
    // Every sixth of a second a new hand on the keys: at random, or, two times in three,
    // after the nearest food, so that the fish eats enough to grow now and then.
    if (frame % 8 == 0) {
      for (uint16_t key : keys) game.KeyUp(key);
      if (steering() % 3 != 0) {
        for (uint16_t key : KeysTowardFood(creatures)) game.KeyDown(key);
      } else {
        for (uint16_t key : keys) {
          if (steering() % 3 == 0) game.KeyDown(key);
        }
      }
    }
    if (Lives < 2) Lives = 5;
    const int32_t livesBefore = Lives;
    ASSERT_TRUE(game.Frame());
    ASSERT_EQ(TitleShowing, 0) << "frame " << frame;
    if (Lives < livesBefore) livesLost += livesBefore - Lives;
    if (PlayerSize > largestStage) largestStage = PlayerSize;
    if (Level > highestLevel) highestLevel = Level;
    ASSERT_LE(Level, 35);

    std::map<TCreatureKind, bool> movedThisFrame;
    for (size_t i = 0; i < creatures.size(); ++i) {
      TImageSprite* c = creatures[i];
      const TCreatureKind kind = KindOf(c);
      const int32_t state = StateOf(c);
      // Hidden blink frames put the player's fish far off: only its true place counts.
      const double x = kind == TCreatureKind::MyFish ? PlayerX : c->X;
      if (x != lastX[i] || c->Y != lastY[i]) movedThisFrame[kind] = true;
      if (state >= StateEaten && state <= StateEaten + 2 && lastState[i] < StateEatenBegins) ++records[kind].Eaten;
      if (c->Collidable && !wasCollidable[i]) {
        ++records[kind].Replaced;
        if (kind == TCreatureKind::MyFish) ++playerSpawns;
      }
      lastX[i] = x;
      lastY[i] = c->Y;
      lastState[i] = state;
      wasCollidable[i] = c->Collidable;
    }
    for (const auto& [kind, moved] : movedThisFrame) records[kind].Moves += moved;
  }

  const std::map<TCreatureKind, std::string> names = {
      {TCreatureKind::Horse, "THorseSprite"},         {TCreatureKind::Fish, "TFishSprite"},
      {TCreatureKind::Fish1, "TFishSprite1"},         {TCreatureKind::Fish2, "TFishSprite2"},
      {TCreatureKind::AngelFish, "TAngelFishSprite"},
  };
  for (const auto& [kind, name] : names) {
    SCOPED_TRACE(name);
    EXPECT_GT(records[kind].Moves, 1000);
    EXPECT_GT(records[kind].Eaten, 0);
    EXPECT_GT(records[kind].Replaced, 0);
  }
  EXPECT_GT(records[TCreatureKind::Bubble].Moves, 1000);
  EXPECT_GT(records[TCreatureKind::Bubble].Replaced, 0);
  EXPECT_GT(records[TCreatureKind::Shark].Moves, 1000);
  EXPECT_GT(records[TCreatureKind::Manta].Moves, 100);
  EXPECT_GT(records[TCreatureKind::Crab].Moves, 100);
  EXPECT_GT(records[TCreatureKind::MyFish].Moves, 1000);

  EXPECT_GE(largestStage, 2);
  EXPECT_GT(livesLost, 0);
  EXPECT_GT(playerSpawns, 0);
  EXPECT_GT(Score, 0);
  std::printf("moves/eaten/replaced by kind:");
  for (const auto& [kind, r] : records) std::printf(" %d:%d/%d/%d", int(kind), r.Moves, r.Eaten, r.Replaced);
  std::printf("\nstage %d, lives lost %d, spawns %d, level %d, score %u\n", largestStage, livesLost, playerSpawns,
              highestLevel, unsigned(Score));
}

}  // namespace
