// The game pads as the browser shows them (its Gamepad API), read once an animation
// frame and turned into the host events the desktop's pads give (hosts/sdl/sdl_input.cpp):
// A button 1, B button 2, the other buttons in SDL's order, the left stick and the d-pad
// as the axes, the d-pad winning while it is held. SDL's own reading of pads in the
// browser is not used: it takes the first reading of each stick after a pad is opened as
// the stick's rest, so the first full push of each axis was lost; and it takes the
// buttons held when a pad turns up as where they rest, so the press that wakes a pad
// (browsers show a pad to a page only once a button is pressed) was lost too. Here
// every change counts, the first one included, and a pad that turns up with a button
// held has that button pressed.
#pragma once

#include <emscripten/html5.h>

#include <bitset>
#include <cstdint>
#include <deque>

#include "components/host.h"

class TWebPads {
 public:
  explicit TWebPads(std::deque<THostEvent>& pending) : FPending(pending) {}

  // Reads the pads; what changed goes to the queue. Joystick 0 is the first pad with the
  // browser's standard layout, else the first pad; a pad without it gives way to one
  // with it that turns up later, as on the desktop.
  void Read();
  // The window lost the keyboard: the game lets go of the whole pad by itself, so what
  // the pad held is forgotten here too, and reported afresh at the next reading.
  void Forget();

 private:
  bool Held(int button) const { return button < FState.numButtons && button < 64 && FState.digitalButton[button]; }
  void ReadStandard();
  void ReadRaw();
  void ReadStick();
  void EmitAxis(int axis);
  void EmitButton(int32_t number, bool down);
  void Emit(const THostEvent& event);
  // The pad in use is gone or gives way: the game lets go of all it held.
  void Release();

  std::deque<THostEvent>& FPending;
  EmscriptenGamepadEvent FState{};
  long FIndex = -1;  // the browser's number of the pad in use, -1 for none
  bool FStandard = false;
  int32_t FStick[2] = {0, 0};
  int32_t FPad[2] = {0, 0};
  int32_t FReportedAxis[2] = {0, 0};
  std::bitset<32> FReportedButtons;
};
