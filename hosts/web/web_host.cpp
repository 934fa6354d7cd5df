#include "hosts/web/web_host.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "components/surface.h"
#include "files/player_settings.h"
#include "hosts/host_rules.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_input.h"
#include "hosts/web/page_help.h"
#include "hosts/web/web_clock.h"
#include "hosts/web/web_pads.h"
#include "hosts/web/web_video.h"

namespace {

// A setting the page keeps for the player (in the browser's storage) and hands the
// program in its environment.
int32_t NumberFromEnvironment(const char* name, int32_t least, int32_t most, int32_t otherwise) {
  const char* text = std::getenv(name);
  if (!text) return otherwise;
  return ParseWholeNumber(text, least, most).value_or(otherwise);
}

class TBrowserHost;
TBrowserHost* Current = nullptr;

class TBrowserHost final : public TWebHost {
 public:
  explicit TBrowserHost(std::string hint) : FHint(std::move(hint)) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    FSound.Volume = NumberFromEnvironment("MAROVANE_VOLUME", LeastVolume, MostVolume, MostVolume);
    FSound.Muted = NumberFromEnvironment("MAROVANE_MUTE", 0, 1, 0) != 0;
  }

  ~TBrowserHost() override {
    if (Current == this) Current = nullptr;
    FAudio.reset();
    FVideo.Close();
    SDL_Quit();
  }

  bool FindDisplay() override { return FVideo.FindDisplay(); }
  bool OpenDisplay(int32_t width, int32_t height) override { return FVideo.Open(width, height); }
  void CloseDisplay() override { FVideo.Close(); }
  void Present(const TDirectDrawSurface& back) override {
    if (!FPassingOver) FVideo.Present(back);
  }
  void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  // What the game shows decides what the keys and pads mean, as on the desktop: a name's
  // letters type themselves, and a recorded game's keys are the one watching's.
  void ScreenShown(TGameScreen screen) override { FInput.SetScreen(screen); }

  // The speed and the pause of a recorded game watched: the page shows them in a corner,
  // over the picture and never in it.
  void SetStatusLine(const std::string& text) override {
    EM_ASM(
        {
          if (Module.onStatusLine) Module.onStatusLine(UTF8ToString($0));
        },
        text.c_str());
  }

  // The frames passed over are neither shown nor heard: what they started is stopped when
  // they end, and the picture is the game's again from the next frame on.
  void SetPassingOver(bool passing) override {
    if (passing == FPassingOver) return;
    FPassingOver = passing;
    if (FAudio && !passing) FAudio->HaltAll();
    SetVolume();
  }

  // Browsers keep sound quiet until the player presses a key or taps: the page's "Tap or
  // press a key to play" wakes it (and SDL would at the first key).
  void OpenAudio() override {
    if (!FAudio) FAudio = OpenMixerAudio();
    SetVolume();
    TellPageTheSound(false);
  }
  TAudioDevice* Audio() override { return FAudio.get(); }

  // The game's clock: it moves only as the browser's loop runs frames (StepClock).
  uint32_t Ticks() override { return FClock.Ticks(); }

  // Never waits: a page that waits freezes (SDL could only spin), and the browser's loop
  // comes back at the next animation frame.
  bool WaitEvent(THostEvent& event, uint32_t) override {
    if (FPending.empty()) {
      SDL_Event e;
      if (!SDL_PollEvent(&e)) return false;
      Translate(e);
      if (FPending.empty()) {
        event = THostEvent{};
        return true;
      }
    }
    event = FPending.front();
    FPending.pop_front();
    return true;
  }

  // The page is in front: its tab shows and its window has the keyboard. Behind
  // another tab or window the frames stop, as they stop behind another window on the
  // desktop.
  bool Active() override {
    return FVideo.Open() && FFocused && !FHeldByThePage && !EM_ASM_INT({ return document.hidden ? 1 : 0; });
  }

  // The help is the page's to draw, over the picture and never into it (page_help.h);
  // made afresh each time the player asks, so that it shows where the game stands. None:
  // the page offers no help.
  void SetHelpPage(std::function<THostPage()> make) override {
    FMakeHelpPage = std::move(make);
    if (!FMakeHelpPage) HoldForThePage(false);
    TellPageTheHelpOffered(bool(FMakeHelpPage), FMakeHelpPage ? FHint : std::string());
  }

  bool OpenHelp() override {
    if (!FMakeHelpPage || FHeldByThePage) return FHeldByThePage;
    const THostPage page = FMakeHelpPage();
    HoldForThePage(true);
    HandPageTheHelp(page);
    return true;
  }

  void CloseHelp() override { HoldForThePage(false); }

  void ShowWarning(const std::string& text) override {
    EM_ASM({ alert(UTF8ToString($0)); }, text.c_str());
  }

  uint64_t RandomSeed() override {
    if (const std::optional<uint64_t> seed = FClock.TestSeed()) return SeedOfAGivenRun(*seed, Ticks());
    return SDL_GetPerformanceCounter() ^ uint64_t(std::time(nullptr));
  }

  std::string Error() const override { return FVideo.Error(); }

  void ReadPads() override {
    if (Active()) FPads.Read();
  }
  int32_t FramesDue(double now) override { return FClock.FramesDue(now, Active()); }
  void StepClock() override { FClock.Step(); }
  void ShowFrame() override { FVideo.Show(); }
  void PressKey(uint16_t key, bool down) override { FPending.push_back(THostEvent::OfKey(down, key)); }
  double DroppedMs() const override { return FClock.DroppedMs(); }
  int32_t Drops() const override { return FClock.Drops(); }

 private:
  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: Emit(THostEvent::Quit); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: HostKey(FInput.TranslateKey(e.key)); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          FFocused = true;
          Emit(THostEvent::FocusGained);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FFocused = false;
          // Keys let go in another tab or window are never heard here.
          FPads.Forget();
          Emit(THostEvent::FocusLost);
        }
        break;
      default: break;
    }
  }

  // The host's own keys, as on the desktop: Alt+Enter or F11 full screen (the page's),
  // F7 the sound off and on, F8 and F9 the volume, which the page shows over the picture
  // and keeps for the next visit. F12 is the browser's: the page never lets it reach
  // SDL.
  void HostKey(THostKey key) {
    if (key == THostKey::FullScreen) {
      EM_ASM({
        if (Module.toggleFullScreen) Module.toggleFullScreen();
      });
      return;
    }
    const std::optional<TSoundKey> sound = SoundKeyOf(key);
    if (!sound) return;
    FSound = AfterSoundKey(FSound, *sound);
    SetVolume();
    TellPageTheSound(true);
  }

  void SetVolume() {
    if (FAudio) FAudio->SetVolume(FSound.Volume, FSound.Muted || FPassingOver);
  }

  void TellPageTheSound(bool changed) {
    EM_ASM(
        {
          if (Module.onSound) Module.onSound($0 != 0, $1, $2 != 0, $3 != 0);
        },
        FAudio ? 1 : 0, FSound.Volume, FSound.Muted ? 1 : 0, changed ? 1 : 0);
  }

  // The page holds the game while it shows the help, as the desktop's host holds it: the
  // game lets go of what it held, and has it back after.
  void HoldForThePage(bool held) {
    if (held == FHeldByThePage) return;
    FHeldByThePage = held;
    if (held) FPads.Forget();
    Emit(held ? THostEvent::FocusLost : THostEvent::FocusGained);
  }

  void Emit(THostEvent::TKind kind) { FPending.push_back(THostEvent::Of(kind)); }

  std::deque<THostEvent> FPending;  // before those that are handed it
  TWebVideo FVideo;
  TSdlInput FInput{FPending};
  TWebPads FPads{FPending};
  TWebClock FClock{FPending};
  std::unique_ptr<TMixerAudio> FAudio;
  TSoundLevel FSound;
  bool FFocused = true;  // the window has not been left since the page came up
  std::function<THostPage()> FMakeHelpPage;
  std::string FHint;            // a new player's line, which the page shows with the help's offer
  bool FHeldByThePage = false;  // the help is up
  bool FPassingOver = false;
};

}  // namespace

std::unique_ptr<THost> CreateWebHost(std::string hint) {
  auto host = std::make_unique<TBrowserHost>(std::move(hint));
  Current = host.get();
  return host;
}

TWebHost* CurrentWebHost() { return Current; }

void ForgetCurrentWebHost() { Current = nullptr; }
