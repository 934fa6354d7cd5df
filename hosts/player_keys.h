// The player's keys as the game hears them. A key the player bound to one of the game's
// actions reaches the game as a key the game itself binds to that action: one of the
// game's own keys goes as itself (K stays K), any other as the action's usual key (W
// chosen for up goes as the Up arrow). One of the game's own keys that the player gave
// to another action, or to none, is not heard at all. Keys bound to the host's actions
// (the help, full screen, the volume, a picture) never reach the game.
//
// While a name is typed every key that types goes as itself, whatever it is bound to, so
// that the name gets the letter the player pressed; while a recorded game is watched the
// keys go as themselves to the one watching. With the default bindings every key the
// game hears goes as itself, as it always did.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "components/host.h"
#include "files/bindings.h"

struct TKeyOutcome {
  // One of the host's own actions, to be done now.
  std::optional<TAction> HostAction;
  // The key event the game hears.
  std::optional<THostEvent> Event;
};

class TKeyTranslator {
 public:
  explicit TKeyTranslator(TBindings bindings = DefaultBindings()) : FBindings(std::move(bindings)) {}

  const TBindings& Bindings() const { return FBindings; }
  void SetScreen(TGameScreen screen) { FScreen = screen; }
  TGameScreen Screen() const { return FScreen; }

  // A key (its virtual-key code `key`) goes down, or repeats while held; `id` tells apart
  // two keys of one code, such as the two Enter keys.
  TKeyOutcome Press(int32_t id, uint16_t key, bool repeat);
  // It is let go: the game lets go of what its press gave it, once no other key held
  // gave it the same.
  TKeyOutcome Release(int32_t id);
  // The game has let go of every key (the window lost the keyboard, the help came up):
  // the keys held now are forgotten, and neither their repeats nor their releases reach
  // it.
  void Forget() { FHeld.clear(); }

 private:
  // What the game is to hear for a fresh press of `key`: a key code, or 0 for nothing.
  uint16_t CodeFor(uint16_t key, std::optional<TAction> action) const;

  TBindings FBindings;
  TGameScreen FScreen = TGameScreen::Title;
  // Keys held, by id: what the game heard of the press (0: nothing).
  std::map<int32_t, uint16_t> FHeld;
};

// Whether the game types something for this key while a name is typed: Backspace, Enter,
// and the codes from the space bar to Z.
bool TypesInAName(uint16_t key);
