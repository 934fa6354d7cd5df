// The input component: a set of 36 input states (up, down, left, right, buttons 1 to 32)
// fed by the keyboard through its key bindings and by joystick 0. A state enters the
// set when it becomes held and leaves it when let go; the game removes a state to use up
// a press, which then returns only after a new press.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

enum TDXInputState : int32_t {
  isUp = 0,
  isDown = 1,
  isLeft = 2,
  isRight = 3,
  isButton1 = 4,
  isButton2 = 5,
  isButton9 = 12,
  isButton32 = 35,
};

constexpr int32_t InputStateCount = 36;
using TDXInputStates = std::bitset<InputStateCount>;

struct TKeyboardSettings {
  bool Enabled = true;
  bool BindInputStates = true;
  bool ForceFeedback = false;
  // Up to three virtual-key codes per state; 0 is no key.
  std::array<std::array<int32_t, 3>, InputStateCount> Assigns{};
};

struct TJoystickSettings {
  bool Enabled = true;
  bool BindInputStates = true;
  bool ForceFeedback = false;
  int32_t ID = 0;
  int32_t RangeX = 1000, RangeY = 1000, RangeZ = 1000;
  int32_t DeadZoneX = 50, DeadZoneY = 50, DeadZoneZ = 50;  // per cent of the travel
  bool AutoCenter = true;
};

class TDXInput {
 public:
  bool ActiveOnly = true;
  bool UseDirectInput = true;
  TKeyboardSettings Keyboard;
  TJoystickSettings Joystick;

  // The state set the game reads and consumes.
  TDXInputStates States;

  // Reads the devices: states that have just become held join the set, states let go
  // leave it, states held throughout keep whatever the game left.
  void Update();

  // Device feeds, from the event loop (or a test).
  void SetKeyHeld(uint16_t key, bool held);
  // Axis 0 horizontal, 1 vertical, read from -1000 to 1000 before the dead zone.
  void SetJoystickAxis(int32_t axis, int32_t value);
  void SetJoystickButton(int32_t button, bool held);  // 1..32
  // Everything let go: the window lost the keyboard, or the pad was pulled out.
  void ReleaseAll();

  bool KeyHeld(uint16_t key) const { return key < 256 && FKeys[key]; }
  // The joystick's axis reading after range and dead zone.
  int32_t JoystickAxis(int32_t axis) const;

  // What the devices hold right now, before latching.
  TDXInputStates HeldNow() const;

 private:
  std::bitset<256> FKeys;
  std::array<int32_t, 2> FAxes{};
  std::bitset<32> FButtons;
  // Keys and buttons that went down since the last update: a tap shorter than a frame
  // still counts as a press.
  std::bitset<256> FKeysTapped;
  std::bitset<32> FButtonsTapped;
  TDXInputStates FPrevious;
};
