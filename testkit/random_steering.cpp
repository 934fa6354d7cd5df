#include "testkit/random_steering.h"

#include <algorithm>
#include <cmath>

#include "components/virtual_keys.h"
#include "creatures/creature.h"
#include "engine/sprite.h"
#include "game/game_state.h"
#include "shell/form.h"
#include "testkit/headless_game.h"
#include "testkit/replay_state.h"

namespace {

// The steering keys of every binding: arrows, the H J K L keys and the keypad.
struct TCourseKeys {
  uint16_t Up, Down, Left, Right;
};
constexpr TCourseKeys CourseKeySets[] = {
    {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT},
    {VK_KEY('K'), VK_KEY('J'), VK_KEY('H'), VK_KEY('L')},
    {VK_NUMPAD8, VK_NUMPAD2, VK_NUMPAD4, VK_NUMPAD6},
};

constexpr int32_t UntilTheCourseChanges = -1;

// What the fish may hunt: a kind it eats at this stage whenever it meets one (not the
// crab, which it eats only as it falls after a jump).
bool Meal(const TCreatureKindInfo& kind) { return PlayerSize >= kind.EatenFromStage && !kind.EatenOnlyWhileFalling; }
// What it should flee: a kind that kills it at this stage, the big hunters at every one.
bool Danger(const TCreatureKindInfo& kind) { return PlayerSize < kind.KillsBelowStage; }

// Closer than this on an axis counts as level with the prey on that axis.
constexpr double CloseEnough = 12;
// A danger this close, centre to centre, is fled rather than ignored.
constexpr double TooClose = 130;

int32_t Sign(double d) { return std::abs(d) < CloseEnough ? 0 : d < 0 ? -1 : 1; }

// Flees the nearest danger if one is too close, else heads for the nearest creature the
// fish may eat; as a direction on each axis (-1, 0 or 1). Leaves both as they are when
// there is neither.
void SeekOrFlee(THeadlessGame& game, int32_t& across, int32_t& upDown) {
  const TSprite& root = *game.Form().DXSpriteEngine1.Root;
  const TSprite* fish = nullptr;
  for (int32_t i = 0; i < root.ChildCount() && !fish; ++i) {
    if (KindOf(root.ChildAt(i)) == TCreatureKind::MyFish) fish = root.ChildAt(i);
  }
  if (!fish) return;
  const double fishX = PlayerX + fish->Width / 2.0, fishY = PlayerY + fish->Height / 2.0;
  double nearestMeal = -1, nearestDanger = -1;
  double mealX = 0, mealY = 0, dangerX = 0, dangerY = 0;
  for (int32_t i = 0; i < root.ChildCount(); ++i) {
    const TSprite* c = root.ChildAt(i);
    if (!c->Collidable || CreatureState(c) > 0) continue;
    const TCreatureKindInfo& kind = KindInfo(KindOf(c));
    const double dx = c->X + c->Width / 2.0 - fishX, dy = c->Y + c->Height / 2.0 - fishY;
    const double distance = std::hypot(dx, dy);
    if (Danger(kind) && (nearestDanger < 0 || distance < nearestDanger)) {
      nearestDanger = distance;
      dangerX = dx;
      dangerY = dy;
    }
    const bool onScreen = c->X >= 0 && c->X <= ScreenWidth && c->Y >= 0 && c->Y <= ScreenHeight;
    if (Meal(kind) && onScreen && (nearestMeal < 0 || distance < nearestMeal)) {
      nearestMeal = distance;
      mealX = dx;
      mealY = dy;
    }
  }
  if (nearestDanger >= 0 && nearestDanger < TooClose) {
    across = -Sign(dangerX);
    upDown = -Sign(dangerY);
  } else if (nearestMeal >= 0) {
    across = Sign(mealX);
    upDown = Sign(mealY);
  }
}

}  // namespace

TRandomSteering::TRandomSteering(uint64_t seed) : FState(seed) {}

// SplitMix64: tiny, and the same on every machine.
uint64_t TRandomSteering::Next() {
  uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t TRandomSteering::Below(uint32_t n) { return uint32_t(((Next() >> 32) * n) >> 32); }

void TRandomSteering::ReleaseExpired(THeadlessGame& game) {
  for (THeldKey& held : FHeld) {
    if (held.FramesLeft > 0 && --held.FramesLeft == 0) game.KeyUp(held.Key);
  }
  std::erase_if(FHeld, [](const THeldKey& held) { return held.FramesLeft == 0; });
}

void TRandomSteering::Hold(THeadlessGame& game, uint16_t key, int32_t frames) {
  game.KeyDown(key);
  FHeld.push_back(THeldKey{key, frames});
}

void TRandomSteering::TypeName(THeadlessGame& game) {
  if (OneIn(5)) {
    // Mostly letters, digits and the space bar; now and then any key at all.
    const uint16_t key = OneIn(8) ? uint16_t(1 + Below(254)) : uint16_t(VK_SPACE + Below(VK_KEY('Z') - VK_SPACE + 1));
    game.Tap(key);
  }
  if (OneIn(25)) game.Tap(VK_BACK);
  if (OneIn(300)) game.Tap(VK_ESCAPE);  // ignored while a name is typed
  if (OneIn(60)) game.Tap(VK_RETURN);
}

void TRandomSteering::ChangeCourse(THeadlessGame& game) {
  for (const THeldKey& held : FHeld) {
    if (held.FramesLeft == UntilTheCourseChanges) game.KeyUp(held.Key);
  }
  std::erase_if(FHeld, [](const THeldKey& held) { return held.FramesLeft == UntilTheCourseChanges; });
  if (FStickUsed) {
    game.JoystickAxis(0, 0);
    game.JoystickAxis(1, 0);
    FStickUsed = false;
  }

  int32_t across = int32_t(Below(3)) - 1;  // -1 left, 0 neither, 1 right
  int32_t upDown = int32_t(Below(3)) - 1;
  // Mostly a player with a plan, fleeing what is near and hunting what it may eat; the
  // draws above are made either way, so that the plan does not shift later draws.
  if (int32_t(Below(4)) < FPlanning) SeekOrFlee(game, across, upDown);
  if (OneIn(4)) {
    // The stick, pushed by anything from a nudge inside the dead zone to all the way.
    game.JoystickAxis(0, across * int32_t(Below(1001)));
    game.JoystickAxis(1, upDown * int32_t(Below(1001)));
    FStickUsed = true;
    return;
  }
  const TCourseKeys& keys = CourseKeySets[Below(3)];
  if (across < 0) Hold(game, keys.Left, UntilTheCourseChanges);
  if (across > 0) Hold(game, keys.Right, UntilTheCourseChanges);
  if (upDown < 0) Hold(game, keys.Up, UntilTheCourseChanges);
  if (upDown > 0) Hold(game, keys.Down, UntilTheCourseChanges);
  // Now and then both ways at once, which the game settles by itself.
  if (OneIn(20)) Hold(game, keys.Left, UntilTheCourseChanges);
}

int32_t TRandomSteering::BeforeFrame(THeadlessGame& game) {
  ReleaseExpired(game);
  if (FButtonFramesLeft > 0 && --FButtonFramesLeft == 0) game.JoystickButton(1, false);
  if (Paused == 1) {
    if (OneIn(20)) game.Tap(VK_KEY('P'));
    return 1;
  }
  if (NameEntryState == 1) {
    TypeName(game);
    return 1;
  }
  if (TitleShowing == 1) {
    // Some games are played with a plan, some half-heartedly, some aimlessly: the aimless
    // ones end soon and reach the game over, the careful ones grow the fish.
    if (OneIn(20)) FPlanning = int32_t(Below(5));
    if (OneIn(150)) game.Tap(VK_KEY('O'));
    if (OneIn(150)) game.Tap(VK_KEY('V'));
    if (OneIn(25)) {
      if (OneIn(4)) {
        game.JoystickButton(1, true);
        FButtonFramesLeft = 1 + int32_t(Below(3));
      } else {
        Hold(game, OneIn(2) ? VK_KEY('Z') : VK_SPACE, 1 + int32_t(Below(3)));
      }
    }
  } else {
    if (OneIn(6)) ChangeCourse(game);
    if (OneIn(40)) Hold(game, OneIn(2) ? VK_KEY('Z') : VK_SPACE, 1 + int32_t(Below(4)));
    if (OneIn(250)) Hold(game, OneIn(2) ? VK_KEY('X') : VK_RETURN, 1 + int32_t(Below(4)));
    if (OneIn(20000)) game.Tap(VK_ESCAPE);  // gives up: back to the title
  }
  if (OneIn(1500)) game.Tap(VK_KEY('P'));
  return OneIn(400) ? 2 + int32_t(Below(3)) : 1;
}
