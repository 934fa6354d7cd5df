#include "hosts/sdl/sdl_input.h"

#include <algorithm>

#include "hosts/sdl/sdl_keys.h"

namespace {

int32_t Scale(int16_t raw) { return std::clamp(int32_t(raw) * 1000 / 32767, -1000, 1000); }

// The host's own actions, whether a key or a pad button asks for them. Their keys
// (F1, F7 to F9, F11 and F12 unless the player chose others) are none the game binds or
// types by default, and F5, F6 and F10 are left to the desktop, which may use them.
THostKey HostKeyOf(std::optional<TAction> action) {
  if (!action) return THostKey::None;
  switch (*action) {
    case TAction::Help: return THostKey::Help;
    case TAction::FullScreen: return THostKey::FullScreen;
    case TAction::Mute: return THostKey::Mute;
    case TAction::VolumeDown: return THostKey::VolumeDown;
    case TAction::VolumeUp: return THostKey::VolumeUp;
    case TAction::Screenshot: return THostKey::Screenshot;
    default: return THostKey::None;
  }
}

// A game controller's buttons, numbered as the bindings number them.
static_assert(int(TPadButton::A) == SDL_CONTROLLER_BUTTON_A && int(TPadButton::B) == SDL_CONTROLLER_BUTTON_B &&
              int(TPadButton::X) == SDL_CONTROLLER_BUTTON_X && int(TPadButton::Y) == SDL_CONTROLLER_BUTTON_Y &&
              int(TPadButton::Back) == SDL_CONTROLLER_BUTTON_BACK &&
              int(TPadButton::Guide) == SDL_CONTROLLER_BUTTON_GUIDE &&
              int(TPadButton::Start) == SDL_CONTROLLER_BUTTON_START &&
              int(TPadButton::LeftStick) == SDL_CONTROLLER_BUTTON_LEFTSTICK &&
              int(TPadButton::RightStick) == SDL_CONTROLLER_BUTTON_RIGHTSTICK &&
              int(TPadButton::LeftShoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER &&
              int(TPadButton::RightShoulder) == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER &&
              int(TPadButton::Misc1) == SDL_CONTROLLER_BUTTON_MISC1 &&
              int(TPadButton::Paddle1) == SDL_CONTROLLER_BUTTON_PADDLE1 &&
              int(TPadButton::Paddle4) == SDL_CONTROLLER_BUTTON_PADDLE4 &&
              int(TPadButton::Touchpad) == SDL_CONTROLLER_BUTTON_TOUCHPAD &&
              PadButtonCount == SDL_CONTROLLER_BUTTON_MAX);

}  // namespace

void TSdlInput::SetBindings(const TBindings& bindings) {
  FKeys = TKeyTranslator(bindings);
  FKeys.SetScreen(FScreen);
  FPadActions.SetBindings(bindings);
}

void TSdlInput::SetScreen(TGameScreen screen) {
  FScreen = screen;
  FKeys.SetScreen(screen);
  FPadActions.SetScreen(screen);
  ChoosePicking();
}

void TSdlInput::ChoosePicking() {
  const bool picking = FScreen == TGameScreen::NameEntry && FController;
  if (picking == FPadActions.Picking()) return;
  FPadActions.SetPicking(picking);
  // The game lets go of the steering the picker takes; given back, the pad's steering is
  // reported again as it stands.
  for (int axis = 0; axis < 2; ++axis) {
    if (picking) {
      if (FReportedAxis[axis] != 0) Emit(THostEvent::OfAxis(axis, 0));
      FReportedAxis[axis] = 0;
    } else {
      EmitAxis(axis);
    }
  }
}

uint64_t TSdlInput::Now() const { return Clock ? Clock() : SDL_GetTicks64(); }

void TSdlInput::Tick() { FPadActions.Tick(Now()); }

int32_t TSdlInput::HoldShare() const { return FPadActions.HoldShare(Now()); }

std::optional<TSoundKey> SoundKeyOf(THostKey key) {
  switch (key) {
    case THostKey::Mute: return TSoundKey::Mute;
    case THostKey::VolumeDown: return TSoundKey::VolumeDown;
    case THostKey::VolumeUp: return TSoundKey::VolumeUp;
    default: return std::nullopt;
  }
}

THostKey TSdlInput::TranslateKey(const SDL_KeyboardEvent& key) {
  const bool down = key.type == SDL_KEYDOWN;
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
  const uint16_t code = VirtualKeyFromSdl(key.keysym.sym);
  if (code == 0) return THostKey::None;
  const int32_t id = int32_t(key.keysym.sym);
  const TKeyOutcome outcome = down ? FKeys.Press(id, code, key.repeat != 0) : FKeys.Release(id);
  if (outcome.Event) Emit(*outcome.Event);
  return HostKeyOf(outcome.HostAction);
}

THostKey TSdlInput::TranslatePad(const SDL_Event& e) {
  switch (e.type) {
    // SDL reports a new pad twice, as a joystick and, when it has a mapping, as a game
    // controller; a mapping added for a pad already in use arrives as the second alone.
    case SDL_JOYDEVICEADDED:
    case SDL_CONTROLLERDEVICEADDED:
      ChoosePad();
      ChoosePicking();
      break;
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMOVED:
      if (PadOpen() && (e.type == SDL_JOYDEVICEREMOVED ? e.jdevice.which : e.cdevice.which) == PadInstance()) {
        ClosePad();
        ChoosePad();
        ChoosePicking();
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
        return ControllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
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
  return THostKey::None;
}

void TSdlInput::StickMoved(int axis, int16_t raw) {
  FStick[axis] = Scale(raw);
  EmitAxis(axis);
}

// The d-pad wins over the stick while it is held. Only changes are reported, so a
// stick resting inside one reading does not flood the queue.
void TSdlInput::EmitAxis(int axis) {
  const int32_t value = FPad[axis] != 0 ? FPad[axis] : FStick[axis];
  if (FPadActions.Steering(axis, value, Now())) return;
  if (value == FReportedAxis[axis]) return;
  FReportedAxis[axis] = value;
  Emit(THostEvent::OfAxis(axis, value));
}

void TSdlInput::EmitButton(int32_t number, bool down) {
  if (number < 1 || number > 32 || FReportedButtons[size_t(number - 1)] == down) return;
  FReportedButtons[size_t(number - 1)] = down;
  Emit(THostEvent::OfButton(number, down));
}

THostKey TSdlInput::ControllerButton(uint8_t button, bool down) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: DPadButton(0, -1000, down); return THostKey::None;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: DPadButton(0, 1000, down); return THostKey::None;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: DPadButton(1, -1000, down); return THostKey::None;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: DPadButton(1, 1000, down); return THostKey::None;
    default: break;
  }
  if (button >= PadButtonCount) return THostKey::None;
  return HostKeyOf(FPadActions.Button(TPadButton(button), down, Now()));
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
  FPadActions.ReleaseAll();
  if (FController) SDL_GameControllerClose(FController);
  if (FJoystick) SDL_JoystickClose(FJoystick);
  FController = nullptr;
  FJoystick = nullptr;
}

void TSdlInput::ForgetPad() {
  FStick[0] = FStick[1] = FPad[0] = FPad[1] = 0;
  FReportedAxis[0] = FReportedAxis[1] = 0;
  FReportedButtons.reset();
  FPadActions.Forget();
}
