#include "hosts/sdl/sdl_input.h"

#include <algorithm>

#include "hosts/sdl/sdl_keys.h"

namespace {

int32_t Scale(int16_t raw) { return std::clamp(int32_t(raw) * 1000 / 32767, -1000, 1000); }

// The host's own keys. None is a key the game binds or types (the arrows, H J K L, the
// keypad's 8 2 4 6, Z, Space, X, Enter, P, Escape, Backspace, F2, letters and digits),
// and F5, F6 and F10 are left to the desktop, which may use them.
struct THostKeyBinding {
  SDL_Keycode Key;
  THostKey Asks;
  bool Repeats;  // acts again while held down
};

constexpr THostKeyBinding HostKeys[] = {
    {SDLK_F11, THostKey::FullScreen, false}, {SDLK_F7, THostKey::Mute, false},
    {SDLK_F8, THostKey::VolumeDown, true},   {SDLK_F9, THostKey::VolumeUp, true},
    {SDLK_F12, THostKey::Screenshot, false},
};

}  // namespace

THostKey TSdlInput::TranslateKey(const SDL_KeyboardEvent& key) {
  const bool down = key.type == SDL_KEYDOWN;
  for (const THostKeyBinding& binding : HostKeys) {
    if (key.keysym.sym != binding.Key) continue;
    return down && (!key.repeat || binding.Repeats) ? binding.Asks : THostKey::None;
  }
  // Alt+Enter belongs to the host: it switches between full screen and a window, and
  // neither its press, its repeats nor its release reach the game, where Enter is
  // button 2 and commits a typed name. The release must go too, or an Enter already
  // held when Alt went down would be let go of behind the game's back.
  const int enter = key.keysym.sym == SDLK_RETURN ? 0 : key.keysym.sym == SDLK_KP_ENTER ? 1 : -1;
  if (enter >= 0) {
    bool& swallowed = FEnterSwallowed[enter];
    // A fresh press decides; a release lost behind another window cannot keep the
    // next plain Enter from the game.
    if (down && !key.repeat) swallowed = (key.keysym.mod & KMOD_ALT) != 0;
    if (swallowed) {
      if (!down) swallowed = false;
      return down && !key.repeat ? THostKey::FullScreen : THostKey::None;
    }
  }
  const THostEvent out = THostEvent::OfKey(down, VirtualKeyFromSdl(key.keysym.sym), key.repeat != 0);
  if (out.Key != 0) Emit(out);
  return THostKey::None;
}

void TSdlInput::TranslatePad(const SDL_Event& e) {
  switch (e.type) {
    // SDL reports a new pad twice, as a joystick and, when it has a mapping, as a game
    // controller; a mapping added for a pad already in use arrives as the second alone.
    case SDL_JOYDEVICEADDED:
    case SDL_CONTROLLERDEVICEADDED: ChoosePad(); break;
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMOVED:
      if (PadOpen() && (e.type == SDL_JOYDEVICEREMOVED ? e.jdevice.which : e.cdevice.which) == PadInstance()) {
        ClosePad();
        ChoosePad();
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (FController && e.caxis.which == PadInstance()) {
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) StickMoved(0, e.caxis.value);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) StickMoved(1, e.caxis.value);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (FController && e.cbutton.which == PadInstance()) {
        ControllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    case SDL_JOYAXISMOTION:
      if (FJoystick && e.jaxis.which == PadInstance() && e.jaxis.axis < 2) StickMoved(e.jaxis.axis, e.jaxis.value);
      break;
    case SDL_JOYHATMOTION:
      if (FJoystick && e.jhat.which == PadInstance() && e.jhat.hat == 0) {
        FPad[0] = (e.jhat.value & SDL_HAT_LEFT) ? -1000 : (e.jhat.value & SDL_HAT_RIGHT) ? 1000 : 0;
        FPad[1] = (e.jhat.value & SDL_HAT_UP) ? -1000 : (e.jhat.value & SDL_HAT_DOWN) ? 1000 : 0;
        EmitAxis(0);
        EmitAxis(1);
      }
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (FJoystick && e.jbutton.which == PadInstance()) {
        EmitButton(e.jbutton.button + 1, e.type == SDL_JOYBUTTONDOWN);
      }
      break;
    default: break;
  }
}

void TSdlInput::StickMoved(int axis, int16_t raw) {
  FStick[axis] = Scale(raw);
  EmitAxis(axis);
}

// The d-pad wins over the stick while it is held. Only changes are reported, so a
// stick resting inside one reading does not flood the queue.
void TSdlInput::EmitAxis(int axis) {
  const int32_t value = FPad[axis] != 0 ? FPad[axis] : FStick[axis];
  if (value == FReportedAxis[axis]) return;
  FReportedAxis[axis] = value;
  Emit(THostEvent::OfAxis(axis, value));
}

void TSdlInput::EmitButton(int32_t number, bool down) {
  if (number < 1 || number > 32 || FReportedButtons[size_t(number - 1)] == down) return;
  FReportedButtons[size_t(number - 1)] = down;
  Emit(THostEvent::OfButton(number, down));
}

void TSdlInput::ControllerButton(uint8_t button, bool down) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: DPadButton(0, -1000, down); return;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: DPadButton(0, 1000, down); return;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: DPadButton(1, -1000, down); return;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: DPadButton(1, 1000, down); return;
    default: break;
  }
  // SDL numbers A and B first, so A is button 1 and B button 2; the rest follow in
  // SDL's order.
  static_assert(SDL_CONTROLLER_BUTTON_A == 0 && SDL_CONTROLLER_BUTTON_B == 1);
  EmitButton(int32_t(button) + 1, down);
}

// Letting go of one direction leaves the axis to the opposite one if that was pressed
// since.
void TSdlInput::DPadButton(int axis, int32_t direction, bool down) {
  if (down) {
    FPad[axis] = direction;
  } else if (FPad[axis] == direction) {
    FPad[axis] = 0;
  }
  EmitAxis(axis);
}

SDL_JoystickID TSdlInput::PadInstance() const {
  if (FController) return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(FController));
  if (FJoystick) return SDL_JoystickInstanceID(FJoystick);
  return -1;
}

void TSdlInput::OpenPads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) == 0) {
    FPads = true;
    ChoosePad();
  }
}

// Joystick 0 is the first pad SDL knows as a game controller, else the first raw
// joystick. A raw joystick in use gives way to a controller that turns up later.
void TSdlInput::ChoosePad() {
  if (!FPads || FController) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    if (SDL_GameController* controller = SDL_GameControllerOpen(i)) {
      ClosePad();
      FController = controller;
      return;
    }
  }
  for (int i = 0; !FJoystick && i < SDL_NumJoysticks(); ++i) FJoystick = SDL_JoystickOpen(i);
}

void TSdlInput::ClosePad() {
  FStick[0] = FStick[1] = FPad[0] = FPad[1] = 0;
  EmitAxis(0);
  EmitAxis(1);
  for (int32_t number = 1; number <= 32; ++number) EmitButton(number, false);
  if (FController) SDL_GameControllerClose(FController);
  if (FJoystick) SDL_JoystickClose(FJoystick);
  FController = nullptr;
  FJoystick = nullptr;
}

void TSdlInput::ForgetPad() {
  FStick[0] = FStick[1] = FPad[0] = FPad[1] = 0;
  FReportedAxis[0] = FReportedAxis[1] = 0;
  FReportedButtons.reset();
}
