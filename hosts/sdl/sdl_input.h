// The keyboard and the game pads as the game hears them: SDL's key, joystick and game
// controller events turned into the host's key, axis and button events, in order.
#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "components/host.h"
#include "files/bindings.h"
#include "hosts/host_rules.h"
#include "hosts/player_keys.h"
#include "hosts/player_pad.h"

// The keys (and pad buttons) the host keeps for itself, and what one of them asks for now.
enum class THostKey { None, FullScreen, Mute, VolumeDown, VolumeUp, Screenshot, Help };
// The host's keys that set the sound, as every host takes them (hosts/host_rules.h).
std::optional<TSoundKey> SoundKeyOf(THostKey key);

class TSdlInput {
 public:
  // What the game is to hear goes to the back of `pending`.
  explicit TSdlInput(std::deque<THostEvent>& pending) : FPending(pending), FPadActions(pending) {}

  // The player's keys and pad buttons (the defaults until told).
  void SetBindings(const TBindings& bindings);
  // What the game shows: while a name is typed letters type, and a pad picks them.
  void SetScreen(TGameScreen screen);
  // The host's milliseconds, for the pad's held buttons; SDL's own unless set.
  std::function<uint64_t()> Clock;

  // Wakes SDL's pads and takes joystick 0 if one is plugged in already.
  void OpenPads();
  // Lets go, in the game, of everything joystick 0 held, then closes it.
  void ClosePad();
  // The window lost the keyboard: the game lets go of the whole pad by itself, so what
  // the pad held is forgotten here too and its next movement is reported afresh.
  void ForgetPad();
  // The game let go of every key: the keys held now are forgotten, and their releases
  // are not heard.
  void ForgetKeys() { FKeys.Forget(); }

  // A key pressed, repeated or let go. The host's own keys never reach the game, neither
  // their press, their repeats nor their release: Alt+Enter and F11 (full screen or a
  // window), F7 (the sound off and on), F8 and F9 (the volume down and up) and F12 (a
  // picture of the game). Says what one of them asks for now: on a fresh press, and on
  // every repeat of a volume key, so that holding it down slides the volume.
  // Any other key goes to the game as the player's bindings say (player_keys.h).
  THostKey TranslateKey(const SDL_KeyboardEvent& key);
  // Pads plugged in and pulled out, and the sticks, d-pads, hats and buttons of joystick
  // 0; any other event is not the pads' and is let pass. A game controller's buttons do
  // what player_pad.h says; the help and full screen are the host's to do.
  THostKey TranslatePad(const SDL_Event& e);
  // Time passes for the pad's held buttons; when that is next due, if anything is held.
  void Tick();
  std::optional<uint64_t> NextTick() const { return FPadActions.NextTick(); }

  // What the host draws over the picture for the pad: the letter picker, the leave
  // button's hold (per mille).
  bool Picking() const { return FPadActions.Picking(); }
  char PickerLetter() const { return FPadActions.Letter(); }
  int32_t HoldShare() const;
  bool PadOpen() const { return FController || FJoystick; }

 private:
  void Emit(const THostEvent& event) { FPending.push_back(event); }
  uint64_t Now() const;
  void StickMoved(int axis, int16_t raw);
  void EmitAxis(int axis);
  void EmitButton(int32_t number, bool down);
  THostKey ControllerButton(uint8_t button, bool down);
  void DPadButton(int axis, int32_t direction, bool down);
  // The picker takes a game controller's steering while a name is typed.
  void ChoosePicking();
  SDL_JoystickID PadInstance() const;
  void ChoosePad();

  std::deque<THostEvent>& FPending;
  bool FEnterSwallowed[2] = {false, false};  // Return, keypad Enter
  bool FPads = false;
  SDL_GameController* FController = nullptr;
  SDL_Joystick* FJoystick = nullptr;
  int32_t FStick[2] = {0, 0};
  int32_t FPad[2] = {0, 0};
  int32_t FReportedAxis[2] = {0, 0};
  std::bitset<32> FReportedButtons;
  TKeyTranslator FKeys;
  TPadActions FPadActions;
  TGameScreen FScreen = TGameScreen::Title;
};
