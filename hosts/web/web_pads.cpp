#include "hosts/web/web_pads.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

namespace {

// The host's button number of each button of the browser's standard layout, by the
// browser's numbering: SDL's game-controller order plus one, as the desktop gives them
// (A 1, B 2, X 3, Y 4, back 5, guide 6, start 7, the sticks 8 and 9, the shoulders 10
// and 11); 0 for the d-pad, which is the axes, and the triggers, which SDL makes axes.
constexpr int32_t StandardButtonNumbers[17] = {1, 2, 3, 4, 10, 11, 0, 0, 5, 7, 8, 9, 0, 0, 0, 0, 6};
enum : int { DPadUp = 12, DPadDown = 13, DPadLeft = 14, DPadRight = 15 };

}  // namespace

void TWebPads::Read() {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int count = emscripten_get_num_gamepads();
  long chosen = -1;
  bool chosenStandard = false;
  for (int i = 0; i < count && !chosenStandard; ++i) {
    if (emscripten_get_gamepad_status(i, &FState) != EMSCRIPTEN_RESULT_SUCCESS || !FState.connected) continue;
    const bool standard = std::string(FState.mapping) == "standard";
    if (chosen < 0 || standard) {
      chosen = i;
      chosenStandard = standard;
    }
  }
  if (chosen != FIndex) {
    Release();
    FIndex = chosen;
    FStandard = chosenStandard;
  }
  if (FIndex < 0 || emscripten_get_gamepad_status(int(FIndex), &FState) != EMSCRIPTEN_RESULT_SUCCESS) return;
  if (FStandard) {
    ReadStandard();
  } else {
    ReadRaw();
  }
}

void TWebPads::Forget() {
  FStick[0] = FStick[1] = FPad[0] = FPad[1] = 0;
  FReportedAxis[0] = FReportedAxis[1] = 0;
  FReportedButtons.reset();
}

void TWebPads::ReadStandard() {
  for (int i = 0; i < 17; ++i) {
    if (StandardButtonNumbers[i] > 0) EmitButton(StandardButtonNumbers[i], Held(i));
  }
  FPad[0] = Held(DPadLeft) ? -1000 : Held(DPadRight) ? 1000 : 0;
  FPad[1] = Held(DPadUp) ? -1000 : Held(DPadDown) ? 1000 : 0;
  ReadStick();
}

void TWebPads::ReadRaw() {
  for (int i = 0; i < 32; ++i) EmitButton(i + 1, Held(i));
  ReadStick();
}

// As SDL scales the browser's -1 to 1 and the desktop host scales SDL's reading.
void TWebPads::ReadStick() {
  for (int axis = 0; axis < 2; ++axis) {
    const double value = axis < FState.numAxes ? FState.axis[axis] : 0.0;
    const int16_t raw = int16_t(32767. * std::clamp(value, -1.0, 1.0));
    FStick[axis] = std::clamp(int32_t(raw) * 1000 / 32767, -1000, 1000);
    EmitAxis(axis);
  }
}

void TWebPads::EmitAxis(int axis) {
  const int32_t value = FPad[axis] != 0 ? FPad[axis] : FStick[axis];
  if (value == FReportedAxis[axis]) return;
  FReportedAxis[axis] = value;
  Emit(THostEvent::OfAxis(axis, value));
}

void TWebPads::EmitButton(int32_t number, bool down) {
  if (number < 1 || number > 32 || FReportedButtons[size_t(number - 1)] == down) return;
  FReportedButtons[size_t(number - 1)] = down;
  Emit(THostEvent::OfButton(number, down));
}

void TWebPads::Emit(const THostEvent& event) {
  FPending.push_back(event);
  // The player took up a pad: the page puts its touch controls away.
  EM_ASM({
    if (Module.onPadUsed) Module.onPadUsed();
  });
}

void TWebPads::Release() {
  FStick[0] = FStick[1] = FPad[0] = FPad[1] = 0;
  if (FReportedAxis[0] != 0 || FReportedAxis[1] != 0 || FReportedButtons.any()) {
    EmitAxis(0);
    EmitAxis(1);
    for (int32_t number = 1; number <= 32; ++number) EmitButton(number, false);
  }
}
