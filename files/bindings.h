// Which keys and pad buttons do what: the player's choices from the settings file
// ("key.up = Up k kp8", "pad.button1 = a"), laid over the game's own bindings. A key is
// named by the virtual-key code the host hands the game for it; a pad button by its
// place on a game controller.
//
// The host turns a chosen key into the key event the game already knows for that action
// (W chosen for up goes to the game as the Up arrow), so the game and its recordings hear
// only what they always heard. Nothing here changes the game's own bindings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a key or a button can be bound to. The first six are the game's input states, the
// next two its keyboard commands (P and Escape), the rest the host's own.
enum class TAction : uint8_t {
  Up,
  Down,
  Left,
  Right,
  Button1,
  Button2,
  Pause,
  Quit,
  Help,
  FullScreen,
  Mute,
  VolumeDown,
  VolumeUp,
  Screenshot,
};
constexpr int32_t ActionCount = 14;

// Whether the game itself hears the action (else it is the host's alone).
constexpr bool GamesAction(TAction action) { return action <= TAction::Quit; }

// The buttons of a game controller, numbered as SDL numbers them. The d-pad is not here:
// it steers, as the left stick does.
enum class TPadButton : uint8_t {
  A = 0,
  B = 1,
  X = 2,
  Y = 3,
  Back = 4,
  Guide = 5,
  Start = 6,
  LeftStick = 7,
  RightStick = 8,
  LeftShoulder = 9,
  RightShoulder = 10,
  Misc1 = 15,
  Paddle1 = 16,
  Paddle2 = 17,
  Paddle3 = 18,
  Paddle4 = 19,
  Touchpad = 20,
};
constexpr int32_t PadButtonCount = 21;

// The actions a pad button may be bound to: the game's two buttons, the pause, leaving
// (held for a moment) and the help. A button may be bound to both leaving and the help:
// a short press is the help, a long one leaves.
constexpr bool PadAction(TAction action) {
  return action == TAction::Button1 || action == TAction::Button2 || action == TAction::Pause ||
         action == TAction::Quit || action == TAction::Help;
}

// Held for this long, a button bound to leaving leaves: a slip does not throw a game away.
constexpr uint64_t PadHoldToQuitMs = 1000;

// At most this many keys or buttons for one action.
constexpr size_t MostBindingsPerAction = 8;

// What the player chose in the settings file, action by action: nothing for an action
// left to its default; an empty list for an action bound to nothing ("none").
struct TBindingChoices {
  std::array<std::optional<std::vector<uint16_t>>, ActionCount> Keys;
  std::array<std::optional<std::vector<TPadButton>>, ActionCount> Buttons;
  bool operator==(const TBindingChoices&) const = default;
};

// The bindings in force: the player's choices, and the defaults for every action the
// player left alone, less the keys and buttons the player gave to another action.
struct TBindings {
  std::array<std::vector<uint16_t>, ActionCount> Keys;
  std::array<std::vector<TPadButton>, ActionCount> Buttons;

  // The action a key or a button is bound to; none when it is bound to nothing. A pad
  // button bound to both leaving and the help answers Quit.
  std::optional<TAction> ActionOfKey(uint16_t key) const;
  std::optional<TAction> ActionOfButton(TPadButton button) const;
  bool ButtonDoes(TPadButton button, TAction action) const;
  bool operator==(const TBindings&) const = default;
};

// The defaults: the game's own keys for its input states (up: K, the Up arrow, keypad 8;
// button 1: Z and Space; ...), P for the pause and Escape for leaving, the host's F1 and
// F7 to F12; on a pad A and B for the buttons, Start for the pause, Back for leaving and
// for the help.
TBindings DefaultBindings();
// The keys the game itself acts on for one of its actions, whatever the player chose:
// the game's own bindings. Empty for the host's actions.
const std::vector<uint16_t>& GamesOwnKeys(TAction action);

TBindings ResolveBindings(const TBindingChoices& choices);

// "key.up" or "pad.button1" and the rest of a settings line, taken into `choices`;
// empty when it is taken, else why not (and `choices` is left as it was).
std::string TakeBinding(std::string_view setting, std::string_view value, TBindingChoices& choices);
// Whether a setting's name is a binding's ("key." or "pad." before it).
bool IsBindingSetting(std::string_view setting);

// Names as the settings file writes them: "up", "kp8", "f11"; "button1"; "start".
std::string_view ActionName(TAction action);
std::string KeyName(uint16_t key);
std::string_view PadButtonName(TPadButton button);
// Names as the player reads them on the screen and in the help: "Up", "Keypad 8", "F11";
// "Start", "Left shoulder".
std::string KeyLabel(uint16_t key);
std::string_view PadButtonLabel(TPadButton button);
// "Z or Space", "Up, K or Keypad 8"; "none" for an empty list.
std::string KeysLabel(const std::vector<uint16_t>& keys);
std::string ButtonsLabel(const std::vector<TPadButton>& buttons);
// What an action does, in a few words: "steer up", "boost; start a game", "help".
std::string_view ActionSays(TAction action);
