#include "platform/sdl_host.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <ctime>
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
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) == 0) FPads = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
      FAudio = std::make_unique<TMixerAudio>();
    }
  }

  ~TSdlHost() override {
    FAudio.reset();
    CloseDisplay();
    CloseJoystick();
    SDL_Quit();
  }

  bool OpenDisplay(int32_t width, int32_t height) override {
    if (FWindow) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      FError = std::string("no display: ") + SDL_GetError();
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
    if (!FPendingAxis.empty()) {
      event = FPendingAxis.front();
      FPendingAxis.erase(FPendingAxis.begin());
      return true;
    }
    SDL_Event e;
    const int got = timeoutMs == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, int(timeoutMs));
    if (!got) return false;
    event = Translate(e);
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
  THostEvent Translate(const SDL_Event& e) {
    THostEvent out;
    switch (e.type) {
      case SDL_QUIT:
        out.Kind = THostEvent::Quit;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        // Alt+Enter switches between full screen and a window; the game never sees it.
        if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) {
          if (down && !e.key.repeat) ToggleFullScreen();
          break;
        }
        out.Kind = down ? THostEvent::KeyDown : THostEvent::KeyUp;
        out.Key = VirtualKeyFromSdl(e.key.keysym.sym);
        out.Repeat = e.key.repeat != 0;
        if (out.Key == 0) out.Kind = THostEvent::None;
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          FActive = true;
          out.Kind = THostEvent::FocusGained;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          FActive = false;
          out.Kind = THostEvent::FocusLost;
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_JOYDEVICEADDED:
        if (!FController && !FJoystick) OpenJoystick();
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_JOYDEVICEREMOVED:
        if (FJoystick && e.jdevice.which == SDL_JoystickInstanceID(FJoystick)) {
          CloseJoystick();
          OpenJoystick();
          out.Kind = THostEvent::FocusLost;  // lets go of everything the pad held
        } else if (FController && e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(FController))) {
          CloseJoystick();
          OpenJoystick();
          out.Kind = THostEvent::FocusLost;
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (FController && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
          const int axis = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1;
          FStick[axis] = Scale(e.caxis.value);
          out = AxisEvent(axis);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (FController) out = ControllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_JOYAXISMOTION:
        if (!FController && FJoystick && e.jaxis.which == SDL_JoystickInstanceID(FJoystick) && e.jaxis.axis < 2) {
          FStick[e.jaxis.axis] = Scale(e.jaxis.value);
          out = AxisEvent(e.jaxis.axis);
        }
        break;
      case SDL_JOYHATMOTION:
        if (!FController && FJoystick && e.jhat.hat == 0) {
          FPad[0] = (e.jhat.value & SDL_HAT_LEFT) ? -1000 : (e.jhat.value & SDL_HAT_RIGHT) ? 1000 : 0;
          FPad[1] = (e.jhat.value & SDL_HAT_UP) ? -1000 : (e.jhat.value & SDL_HAT_DOWN) ? 1000 : 0;
          PushAxis(0);
          out = AxisEvent(1);
        }
        break;
      case SDL_JOYBUTTONDOWN:
      case SDL_JOYBUTTONUP:
        if (!FController && FJoystick && e.jbutton.which == SDL_JoystickInstanceID(FJoystick) && e.jbutton.button < 32) {
          out.Kind = THostEvent::JoyButton;
          out.Button = e.jbutton.button + 1;
          out.Pressed = e.type == SDL_JOYBUTTONDOWN;
        }
        break;
      default:
        break;
    }
    return out;
  }

  static int32_t Scale(int16_t raw) { return std::clamp(int32_t(raw) * 1000 / 32767, -1000, 1000); }

  // The d-pad wins over the stick while it is held.
  THostEvent AxisEvent(int axis) {
    THostEvent out;
    out.Kind = THostEvent::JoyAxis;
    out.Axis = axis;
    out.Value = FPad[axis] != 0 ? FPad[axis] : FStick[axis];
    return out;
  }

  // A hat moves both axes at once; the second reading waits for the next call.
  void PushAxis(int axis) { FPendingAxis.push_back(AxisEvent(axis)); }

  THostEvent ControllerButton(uint8_t button, bool down) {
    THostEvent out;
    switch (button) {
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT: FPad[0] = down ? -1000 : 0; return AxisEvent(0);
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: FPad[0] = down ? 1000 : 0; return AxisEvent(0);
      case SDL_CONTROLLER_BUTTON_DPAD_UP: FPad[1] = down ? -1000 : 0; return AxisEvent(1);
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN: FPad[1] = down ? 1000 : 0; return AxisEvent(1);
      default: break;
    }
    // A is button 1 and B is button 2; the rest follow in SDL's order.
    int number = 0;
    switch (button) {
      case SDL_CONTROLLER_BUTTON_A: number = 1; break;
      case SDL_CONTROLLER_BUTTON_B: number = 2; break;
      case SDL_CONTROLLER_BUTTON_X: number = 3; break;
      case SDL_CONTROLLER_BUTTON_Y: number = 4; break;
      default: number = button < 28 ? button + 1 : 0; break;
    }
    if (number <= 0) return out;
    out.Kind = THostEvent::JoyButton;
    out.Button = number;
    out.Pressed = down;
    return out;
  }

  void OpenJoystick() {
    if (!FPads) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i)) {
        FController = SDL_GameControllerOpen(i);
        if (FController) return;
      }
    }
    if (SDL_NumJoysticks() > 0) FJoystick = SDL_JoystickOpen(0);
  }

  void CloseJoystick() {
    if (FController) SDL_GameControllerClose(FController);
    if (FJoystick) SDL_JoystickClose(FJoystick);
    FController = nullptr;
    FJoystick = nullptr;
    FStick[0] = FStick[1] = FPad[0] = FPad[1] = 0;
  }

  void ToggleFullScreen() {
    if (!FWindow) return;
    const bool full = SDL_GetWindowFlags(FWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full) {
      SDL_SetWindowFullscreen(FWindow, 0);
      // The largest whole enlargement of the play area that fits the desktop.
      SDL_DisplayMode mode;
      int factor = 1;
      if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(FWindow), &mode) == 0) {
        factor = std::max(1, std::min((mode.w - 40) / FWidth, (mode.h - 80) / FHeight));
      }
      SDL_SetWindowSize(FWindow, FWidth * factor, FHeight * factor);
      SDL_SetWindowPosition(FWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
      SDL_SetWindowFullscreen(FWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  }

  SDL_Window* FWindow = nullptr;
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;
  SDL_Texture* FScaled = nullptr;
  int FScaleFactor = 0;
  int32_t FWidth = 800, FHeight = 600;
  bool FActive = false;
  bool FPads = false;
  SDL_GameController* FController = nullptr;
  SDL_Joystick* FJoystick = nullptr;
  int32_t FStick[2] = {0, 0};
  int32_t FPad[2] = {0, 0};
  std::vector<THostEvent> FPendingAxis;
  std::unique_ptr<TMixerAudio> FAudio;
  std::string FError;
};

}  // namespace

std::unique_ptr<THost> CreateSdlHost() { return std::make_unique<TSdlHost>(); }
