// A game controller's buttons as the game hears them, so that a pad alone plays the
// whole game. The buttons bound to the game's two buttons (A and B) are its buttons 1 and
// 2; the pause button (Start) is the P key; the leave button (Back) is Escape, but only
// once held for a moment, so that a slip throws no game away, and a short press of it
// shows the help; the leave button held with the pause button pressed switches between
// full screen and a window. While a name is typed, a letter picker types it: up and
// down choose the letter, right or button 1 types it, left or button 2 rubs out, and the
// pause button stores the name, each as the key a keyboard would send.
//
// Everything here turns into events the game already knows; the game never learns that
// they came from a pad. Time is the host's, in milliseconds.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "components/host.h"
#include "files/bindings.h"

// The letters of the picker, in the order up goes through them.
constexpr std::string_view PickerLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
// A direction held on the picker steps again after a while, then quicker, as a key
// repeats.
constexpr uint64_t PickerRepeatAfterMs = 400;
constexpr uint64_t PickerRepeatEveryMs = 120;
// A stick counts as pushed beyond half its travel, as it does for the game.
constexpr int32_t PickerPush = 500;
// The hold of the leave button shows only once it is plainly held, not for a tap.
constexpr uint64_t HoldShownAfterMs = 150;

class TPadActions {
 public:
  // What the game is to hear goes to the back of `pending`.
  TPadActions(std::deque<THostEvent>& pending, TBindings bindings = DefaultBindings())
      : FPending(pending), FBindings(std::move(bindings)) {}

  // Other bindings: the game first lets go of everything the pad held.
  void SetBindings(TBindings bindings);
  void SetScreen(TGameScreen screen) { FScreen = screen; }
  // The picker takes the pad while a name is typed on a pad that has one. Before it takes
  // the pad, the game lets go of every button the pad held.
  void SetPicking(bool picking);
  bool Picking() const { return FPicking; }
  char Letter() const { return PickerLetters[FLetter]; }

  // A button goes down or up at `now`; says which of the host's actions to do (the help,
  // full screen).
  std::optional<TAction> Button(TPadButton button, bool down, uint64_t now);
  // The steering as the pad holds it now (axis 0 across, 1 down; -1000 to 1000): true
  // when the picker takes it, and the game is not to hear it.
  bool Steering(int32_t axis, int32_t value, uint64_t now);
  // Time passes: a leave button held long enough leaves, a letter held up or down steps.
  void Tick(uint64_t now);
  // When Tick has something to do next; none when nothing is held.
  std::optional<uint64_t> NextTick() const;

  // How far the leave button's hold has come, 0 to 1000 per mille, once it shows; 0 when
  // it is not held.
  int32_t HoldShare(uint64_t now) const;

  // The game lets go of everything the pad held: the events that say so are sent.
  void ReleaseAll();
  // The game has let go of everything by itself (the window lost the keyboard, the help
  // came up): what is held now is forgotten, and its releases go nowhere.
  void Forget();

 private:
  // What the game heard of a button's press, so that its release lets go of the same.
  enum class TPressed : uint8_t { Nothing, GameButton, Key, Hold };
  struct TPress {
    TPressed Kind = TPressed::Nothing;
    uint16_t Code = 0;  // the game's button number, or the key
  };
  struct THold {
    bool On = false;
    TPadButton Button = TPadButton::Back;
    uint64_t Since = 0;
    bool Done = false;   // the pause button made it a chord
    bool Leaves = true;  // held long enough, it leaves
    bool Left = false;   // it did
  };

  void Emit(const THostEvent& event) { FPending.push_back(event); }
  void Tap(uint16_t key);
  void GameButton(uint16_t number, bool down);
  void Step(int32_t by);

  std::deque<THostEvent>& FPending;
  TBindings FBindings;
  TGameScreen FScreen = TGameScreen::Title;
  std::array<TPress, PadButtonCount> FPresses{};
  std::array<int32_t, 33> FHolders{};  // how many buttons hold each of the game's buttons
  THold FHold;
  bool FPicking = false;
  size_t FLetter = 0;
  int32_t FVertical = 0, FAcross = 0;  // the picker's steering: -1, 0 or 1
  uint64_t FNextStep = 0;
};
