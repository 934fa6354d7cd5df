/*
 * Keeps the raw device state fed by the event loop (keys, two joystick axes, 32 buttons, and taps
 * since the last update). On each Update, HeldNow maps keys through their bindings and the stick
 * through range and dead zone, and Update turns the result into edges on the state set, then
 * clears the tap flags.
 */
#include "components/dxinput.h"

#include <cstdlib>

#include "components/application.h"

void TDXInput::SetKeyHeld(uint16_t key, bool held) {
  if (key >= 256) return;
  FKeys[key] = held;
  if (held) FKeysTapped[key] = true;
}

void TDXInput::SetJoystickAxis(int32_t axis, int32_t value) {
  if (axis < 0 || axis > 1) return;
  // Clamped so that the scaling in JoystickAxis stays within the travel.
  if (value < -1000) value = -1000;
  if (value > 1000) value = 1000;
  FAxes[size_t(axis)] = value;
}

void TDXInput::SetJoystickButton(int32_t button, bool held) {
  if (button < 1 || button > 32) return;
  FButtons[size_t(button - 1)] = held;
  if (held) FButtonsTapped[size_t(button - 1)] = true;
}

void TDXInput::ReleaseAll() {
  FKeys.reset();
  FKeysTapped.reset();
  FButtonsTapped.reset();
  FAxes = {};
  FButtons.reset();
}

int32_t TDXInput::JoystickAxis(int32_t axis) const {
  const int32_t range = axis == 0 ? Joystick.RangeX : Joystick.RangeY;
  const int32_t deadZone = axis == 0 ? Joystick.DeadZoneX : Joystick.DeadZoneY;
  // Example with defaults: raw 40 scales to 40, and 40*100 = 4000 is not above 1000*50 = 50000, so
  // it reads 0; raw 600 gives 60000, beyond the zone, and reads 600.
  const int32_t value = FAxes[size_t(axis)] * range / 1000;
  // Within the dead zone the stick reads as centred: only a push beyond it counts.
  if (std::abs(value) * 100 <= range * deadZone) return 0;
  return value;
}

TDXInputStates TDXInput::HeldNow() const {
  TDXInputStates held;
  if (ActiveOnly && Application && !Application->Active()) return held;
  if (Keyboard.Enabled && Keyboard.BindInputStates) {
    for (int32_t state = 0; state < InputStateCount; ++state) {
      for (int32_t key : Keyboard.Assigns[size_t(state)]) {
        if (key > 0 && key < 256 && (FKeys[size_t(key)] || FKeysTapped[size_t(key)])) held.set(size_t(state));
      }
    }
  }
  if (Joystick.Enabled && Joystick.BindInputStates) {
    const int32_t x = JoystickAxis(0), y = JoystickAxis(1);
    if (x < 0) held.set(isLeft);
    if (x > 0) held.set(isRight);
    if (y < 0) held.set(isUp);
    if (y > 0) held.set(isDown);
    for (int32_t b = 0; b < 32; ++b) {
      if (FButtons[size_t(b)] || FButtonsTapped[size_t(b)]) held.set(size_t(isButton1 + b));
    }
  }
  return held;
}

void TDXInput::Update() {
  const TDXInputStates now = HeldNow();
  // Only edges change States, so a state the game cleared stays out for as long as it is held.
  const TDXInputStates pressed = now & ~FPrevious;
  const TDXInputStates released = FPrevious & ~now;
  States |= pressed;
  States &= ~released;
  FPrevious = now;
  FKeysTapped.reset();
  FButtonsTapped.reset();
}
