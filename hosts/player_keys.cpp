#include "hosts/player_keys.h"

#include <algorithm>

#include "components/virtual_keys.h"

namespace {

// The key the game hears for one of its actions when the player chose a key of their own
// for it: one the game binds to that action, and for steering and the buttons one that
// types no letter.
uint16_t UsualKey(TAction action) {
  switch (action) {
    case TAction::Up: return VK_UP;
    case TAction::Down: return VK_DOWN;
    case TAction::Left: return VK_LEFT;
    case TAction::Right: return VK_RIGHT;
    case TAction::Button1: return VK_SPACE;
    case TAction::Button2: return VK_RETURN;
    case TAction::Pause: return VK_KEY('P');
    case TAction::Quit: return VK_ESCAPE;
    default: return 0;
  }
}

// The volume keys slide the volume while held; the host's other keys act once a press.
bool Repeats(TAction action) { return action == TAction::VolumeDown || action == TAction::VolumeUp; }

bool OneOfTheGamesOwnKeys(uint16_t key) {
  for (int32_t a = 0; a < ActionCount; ++a) {
    const auto& own = GamesOwnKeys(TAction(a));
    if (std::find(own.begin(), own.end(), key) != own.end()) return true;
  }
  return false;
}

}  // namespace

bool TypesInAName(uint16_t key) { return key == VK_BACK || key == VK_RETURN || (key >= VK_SPACE && key <= 'Z'); }

uint16_t TKeyTranslator::CodeFor(uint16_t key, std::optional<TAction> action) const {
  if (FScreen == TGameScreen::Watching || (FScreen == TGameScreen::NameEntry && TypesInAName(key))) return key;
  if (action) {
    const auto& own = GamesOwnKeys(*action);
    return std::find(own.begin(), own.end(), key) != own.end() ? key : UsualKey(*action);
  }
  // The player gave it to nothing, or to another action: the game must not act on it.
  return OneOfTheGamesOwnKeys(key) ? 0 : key;
}

TKeyOutcome TKeyTranslator::Press(int32_t id, uint16_t key, bool repeat) {
  TKeyOutcome outcome;
  const std::optional<TAction> action = FBindings.ActionOfKey(key);
  const bool typed = FScreen == TGameScreen::NameEntry && TypesInAName(key);
  if (action && !GamesAction(*action) && !typed) {
    if (!repeat || Repeats(*action)) outcome.HostAction = action;
    if (!repeat) FHeld[id] = 0;
    return outcome;
  }
  uint16_t code = 0;
  if (repeat) {
    // A key held from before the game let go of everything repeats into nothing.
    const auto held = FHeld.find(id);
    if (held == FHeld.end()) return outcome;
    code = held->second;
  } else {
    code = CodeFor(key, action);
    FHeld[id] = code;
  }
  if (code != 0) outcome.Event = THostEvent::OfKey(true, code, repeat);
  return outcome;
}

TKeyOutcome TKeyTranslator::Release(int32_t id) {
  TKeyOutcome outcome;
  const auto held = FHeld.find(id);
  if (held == FHeld.end()) return outcome;
  const uint16_t code = held->second;
  FHeld.erase(held);
  if (code == 0) return outcome;
  for (const auto& [other, sent] : FHeld) {
    if (sent == code) return outcome;
  }
  outcome.Event = THostEvent::OfKey(false, code);
  return outcome;
}
