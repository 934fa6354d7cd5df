#include "platform/sdl_host.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <bitset>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "platform/sdl_keys.h"
#include "platform/surface.h"

namespace {

// Mixer channels are handed out one by one and the mixer grows with them.
class TMixerAudio : public TAudioDevice {
 public:
  ~TMixerAudio() override {
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : FChunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }

  int32_t LoadWave(int32_t, const uint8_t* data, size_t size) override {
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, int(size)), 1);
    if (!chunk) return -1;
    FChunks.push_back(chunk);
    return int32_t(FChunks.size() - 1);
  }

  int32_t NewChannel() override {
    const int32_t channel = FNextChannel++;
    if (FNextChannel > FAllocated) {
      FAllocated = std::max(16, FAllocated * 2);
      Mix_AllocateChannels(FAllocated);
    }
    return channel;
  }

  void Play(int32_t channel, int32_t wave, bool looped) override {
    Mix_PlayChannel(channel, FChunks[size_t(wave)], looped ? -1 : 0);
  }
  void Halt(int32_t channel) override { Mix_HaltChannel(channel); }
  bool Playing(int32_t channel) override { return Mix_Playing(channel) != 0; }

 private:
  std::vector<Mix_Chunk*> FChunks;
  int32_t FNextChannel = 0;
  int32_t FAllocated = 0;
};

class TSdlHost : public THost {
 public:
  TSdlHost() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) == 0) {
      FPads = true;
      ChoosePad();
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
      FAudio = std::make_unique<TMixerAudio>();
    }
  }

  ~TSdlHost() override {
    FAudio.reset();
    CloseDisplay();
    ClosePad();
    SDL_Quit();
  }

  bool OpenDisplay(int32_t width, int32_t height) override {
    if (FWindow) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      FError = std::string("no display: ") + SDL_GetError();
      return false;
    }
    // SDL falls back on drivers that show nothing; a player who did not ask for one of
    // them has no display.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
      FError = "no display found (is DISPLAY or WAYLAND_DISPLAY set?)";
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    FWindow = SDL_CreateWindow("Marovane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!FWindow) {
      FError = std::string("no display: ") + SDL_GetError();
      return false;
    }
    FRenderer = SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!FRenderer) FRenderer = SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!FRenderer) {
      FError = std::string("no renderer: ") + SDL_GetError();
      SDL_DestroyWindow(FWindow);
      FWindow = nullptr;
      return false;
    }
    FTexture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    SDL_SetTextureScaleMode(FTexture, SDL_ScaleModeNearest);
    FWidth = width;
    FHeight = height;
    FActive = true;
    SDL_RaiseWindow(FWindow);
    return true;
  }

  void CloseDisplay() override {
    if (FScaled) SDL_DestroyTexture(FScaled);
    if (FTexture) SDL_DestroyTexture(FTexture);
    if (FRenderer) SDL_DestroyRenderer(FRenderer);
    if (FWindow) SDL_DestroyWindow(FWindow);
    FScaled = FTexture = nullptr;
    FRenderer = nullptr;
    FWindow = nullptr;
    SDL_ShowCursor(SDL_ENABLE);
  }

  void Present(const TDirectDrawSurface& back) override {
    if (!FRenderer) return;
    SDL_Surface* s = back.Handle();
    SDL_UpdateTexture(FTexture, nullptr, s->pixels, s->pitch);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(FRenderer, &outW, &outH);
    const double fit = std::min(double(outW) / FWidth, double(outH) / FHeight);
    // Crisp pixels: a whole-number nearest-neighbour enlargement first, then a smooth
    // step for whatever fraction is left.
    const int whole = std::max(1, int(fit));
    if (whole != FScaleFactor) {
      if (FScaled) SDL_DestroyTexture(FScaled);
      FScaled = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, FWidth * whole,
                                  FHeight * whole);
      if (FScaled) SDL_SetTextureScaleMode(FScaled, SDL_ScaleModeLinear);
      FScaleFactor = whole;
    }
    const int destW = std::max(1, int(FWidth * fit)), destH = std::max(1, int(FHeight * fit));
    SDL_Rect dest{(outW - destW) / 2, (outH - destH) / 2, destW, destH};
    if (FScaled) {
      SDL_SetRenderTarget(FRenderer, FScaled);
      SDL_RenderCopy(FRenderer, FTexture, nullptr, nullptr);
      SDL_SetRenderTarget(FRenderer, nullptr);
    }
    SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, 255);
    SDL_RenderClear(FRenderer);
    SDL_RenderCopy(FRenderer, FScaled ? FScaled : FTexture, nullptr, &dest);
    SDL_RenderPresent(FRenderer);
  }

  void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  uint32_t Ticks() override { return SDL_GetTicks(); }

  bool WaitEvent(THostEvent& event, uint32_t timeoutMs) override {
    if (FPending.empty()) {
      SDL_Event e;
      const int got = timeoutMs == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, int(timeoutMs));
      if (!got) return false;
      Translate(e);
      // An event the game has no use for still ends the wait.
      if (FPending.empty()) {
        event = THostEvent{};
        return true;
      }
    }
    event = FPending.front();
    FPending.pop_front();
    return true;
  }

  bool Active() override { return FWindow && FActive; }

  TAudioDevice* Audio() override { return FAudio.get(); }

  void ShowWarning(const std::string& text) override {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Marovane", text.c_str(), FWindow);
  }

  uint64_t RandomSeed() override { return SDL_GetPerformanceCounter() ^ uint64_t(std::time(nullptr)); }

  std::string Error() const override { return FError; }

 private:
  // Everything one SDL event means to the game goes into FPending, in order.
  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: {
        THostEvent out;
        out.Kind = THostEvent::Quit;
        Emit(out);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        TranslateKey(e.key);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          FActive = true;
          THostEvent out;
          out.Kind = THostEvent::FocusGained;
          Emit(out);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          FActive = false;
          // The game lets go of every key and the whole pad; what the pad held is
          // forgotten here too, so its next movement is reported afresh.
          ForgetPad();
          THostEvent out;
          out.Kind = THostEvent::FocusLost;
          Emit(out);
        }
        break;
      // SDL reports a new pad twice, as a joystick and, when it has a mapping, as a game
      // controller; a mapping added for a pad already in use arrives as the second alone.
      case SDL_JOYDEVICEADDED:
      case SDL_CONTROLLERDEVICEADDED:
        ChoosePad();
        break;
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
      default:
        break;
    }
  }

  void TranslateKey(const SDL_KeyboardEvent& key) {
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
        if (down && !key.repeat) ToggleFullScreen();
        if (!down) swallowed = false;
        return;
      }
    }
    THostEvent out;
    out.Kind = down ? THostEvent::KeyDown : THostEvent::KeyUp;
    out.Key = VirtualKeyFromSdl(key.keysym.sym);
    out.Repeat = key.repeat != 0;
    if (out.Key != 0) Emit(out);
  }

  void Emit(const THostEvent& event) { FPending.push_back(event); }

  static int32_t Scale(int16_t raw) { return std::clamp(int32_t(raw) * 1000 / 32767, -1000, 1000); }

  void StickMoved(int axis, int16_t raw) {
    FStick[axis] = Scale(raw);
    EmitAxis(axis);
  }

  // The d-pad wins over the stick while it is held. Only changes are reported, so a
  // stick resting inside one reading does not flood the queue.
  void EmitAxis(int axis) {
    const int32_t value = FPad[axis] != 0 ? FPad[axis] : FStick[axis];
    if (value == FReportedAxis[axis]) return;
    FReportedAxis[axis] = value;
    THostEvent out;
    out.Kind = THostEvent::JoyAxis;
    out.Axis = axis;
    out.Value = value;
    Emit(out);
  }

  void EmitButton(int32_t number, bool down) {
    if (number < 1 || number > 32 || FReportedButtons[size_t(number - 1)] == down) return;
    FReportedButtons[size_t(number - 1)] = down;
    THostEvent out;
    out.Kind = THostEvent::JoyButton;
    out.Button = number;
    out.Pressed = down;
    Emit(out);
  }

  void ControllerButton(uint8_t button, bool down) {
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
  void DPadButton(int axis, int32_t direction, bool down) {
    if (down) {
      FPad[axis] = direction;
    } else if (FPad[axis] == direction) {
      FPad[axis] = 0;
    }
    EmitAxis(axis);
  }

  bool PadOpen() const { return FController || FJoystick; }

  SDL_JoystickID PadInstance() const {
    if (FController) return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(FController));
    if (FJoystick) return SDL_JoystickInstanceID(FJoystick);
    return -1;
  }

  // Joystick 0 is the first pad SDL knows as a game controller, else the first raw
  // joystick. A raw joystick in use gives way to a controller that turns up later.
  void ChoosePad() {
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

  // Lets go, in the game, of everything the pad held, then closes it.
  void ClosePad() {
    FStick[0] = FStick[1] = FPad[0] = FPad[1] = 0;
    EmitAxis(0);
    EmitAxis(1);
    for (int32_t number = 1; number <= 32; ++number) EmitButton(number, false);
    if (FController) SDL_GameControllerClose(FController);
    if (FJoystick) SDL_JoystickClose(FJoystick);
    FController = nullptr;
    FJoystick = nullptr;
  }

  void ForgetPad() {
    FStick[0] = FStick[1] = FPad[0] = FPad[1] = 0;
    FReportedAxis[0] = FReportedAxis[1] = 0;
    FReportedButtons.reset();
  }

  void ToggleFullScreen() {
    if (!FWindow) return;
    if (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
      SDL_SetWindowFullscreen(FWindow, 0);
      SDL_SetWindowResizable(FWindow, SDL_TRUE);
      const int factor = WindowFactor();
      SDL_SetWindowSize(FWindow, FWidth * factor, FHeight * factor);
      SDL_SetWindowPosition(FWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(FWindow)),
                            SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(FWindow)));
    } else {
      SDL_SetWindowFullscreen(FWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  }

  // The largest whole enlargement of the play area whose window, frame included, fits
  // the part of the desktop that panels leave free.
  int WindowFactor() const {
    const int display = SDL_GetWindowDisplayIndex(FWindow);
    SDL_Rect room;
    if (SDL_GetDisplayUsableBounds(display, &room) != 0) return 1;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Until the window manager has framed the window its frame is unknown; allow for a
    // title bar and thin edges.
    if (SDL_GetWindowBordersSize(FWindow, &top, &left, &bottom, &right) != 0 || top == 0) {
      top = 32;
      left = right = bottom = 4;
    }
    const int across = (room.w - left - right) / FWidth;
    const int down = (room.h - top - bottom) / FHeight;
    return std::max(1, std::min(across, down));
  }

  SDL_Window* FWindow = nullptr;
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;
  SDL_Texture* FScaled = nullptr;
  int FScaleFactor = 0;
  int32_t FWidth = 800, FHeight = 600;
  bool FActive = false;
  bool FPads = false;
  bool FEnterSwallowed[2] = {false, false};  // Return, keypad Enter
  SDL_GameController* FController = nullptr;
  SDL_Joystick* FJoystick = nullptr;
  int32_t FStick[2] = {0, 0};
  int32_t FPad[2] = {0, 0};
  int32_t FReportedAxis[2] = {0, 0};
  std::bitset<32> FReportedButtons;
  std::deque<THostEvent> FPending;
  std::unique_ptr<TMixerAudio> FAudio;
  std::string FError;
};

}  // namespace

std::unique_ptr<THost> CreateSdlHost() { return std::make_unique<TSdlHost>(); }
