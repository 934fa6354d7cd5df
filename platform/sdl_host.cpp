#include "platform/sdl_host.h"

#include <SDL.h>

#include <ctime>
#include <deque>
#include <string>

#include "platform/sdl_audio.h"
#include "platform/sdl_input.h"
#include "platform/sdl_video.h"

namespace {

// The host puts SDL together: it starts and stops SDL, waits for its events and hands
// each to the part it concerns, and keeps the clock, the message box and the seed.
class TSdlHost : public THost {
 public:
  TSdlHost() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    FInput.OpenPads();
  }

  ~TSdlHost() override {
    FAudio.reset();
    FVideo.Close();
    FInput.ClosePad();
    SDL_Quit();
  }

  bool FindDisplay() override { return FVideo.FindDisplay(); }
  bool OpenDisplay(int32_t width, int32_t height) override { return FVideo.Open(width, height); }
  void CloseDisplay() override { FVideo.Close(); }
  void Present(const TDirectDrawSurface& back) override { FVideo.Present(back); }
  void SetCursorVisible(bool visible) override { FVideo.SetCursorVisible(visible); }
  void SetIcon(std::span<const uint8_t> bitmap, TColor key) override { FVideo.SetIcon(bitmap, key); }

  void OpenAudio() override {
    if (!FAudio) FAudio = OpenMixerAudio();
  }
  TAudioDevice* Audio() override { return FAudio.get(); }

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

  bool Active() override { return FVideo.InFront(); }

  void ShowWarning(const std::string& text) override {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Marovane", text.c_str(), FVideo.Window());
  }

  uint64_t RandomSeed() override { return SDL_GetPerformanceCounter() ^ uint64_t(std::time(nullptr)); }

  std::string Error() const override { return FVideo.Error(); }

 private:
  // Everything one SDL event means to the game goes into FPending, in order.
  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: Emit(THostEvent::Quit); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (FInput.TranslateKey(e.key)) FVideo.ToggleFullScreen();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          FVideo.SetFocused(true);
          Emit(THostEvent::FocusGained);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          FVideo.SetFocused(false);
          FInput.ForgetPad();
          Emit(THostEvent::FocusLost);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // No frame may follow soon: the game could be paused or in the background.
          FVideo.PresentAgain();
        }
        break;
      default: FInput.TranslatePad(e); break;
    }
  }

  void Emit(THostEvent::TKind kind) {
    THostEvent out;
    out.Kind = kind;
    FPending.push_back(out);
  }

  std::deque<THostEvent> FPending;  // before FInput, which is handed it
  TSdlVideo FVideo;
  TSdlInput FInput{FPending};
  std::unique_ptr<TMixerAudio> FAudio;
};

}  // namespace

std::unique_ptr<THost> CreateSdlHost() { return std::make_unique<TSdlHost>(); }
