#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "components/surface.h"
#include "files/bindings.h"
#include "files/png_writer.h"
#include "files/screenshot.h"
#include "hosts/game_clock.h"
#include "hosts/overlay.h"
#include "hosts/sdl/quit_signals.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_input.h"
#include "hosts/sdl/sdl_video.h"

namespace {

// No frame for this long (real milliseconds) and the game is taken to be paused or in
// the background: the host shows a change of the overlay by itself. At the slowest
// speed frames come every 40 ms, well within it.
constexpr uint64_t FramesStoppedMs = 100;
// How often the host redraws an overlay that changes while no frames come: the fade of
// the volume bar runs at about 30 pictures a second.
constexpr uint64_t OverlayStepMs = 33;
constexpr uint64_t Never = UINT64_MAX;
// A new player's hint stays this long over the title.
constexpr uint64_t HintShownMs = 8000;
// Frames passed over show now and then, so that the one waiting sees them go by.
constexpr uint64_t PassingOverShownEveryMs = 250;
// The hold of the pad's leave button is drawn in this many steps.
constexpr int32_t HoldSteps = 25;
// UTF-8: an em dash, and the arrows of the letter picker.
constexpr const char* PausedSign = "Paused \xE2\x80\x94 click to go on";
constexpr const char* UpDown = "\xE2\x96\xB2\xE2\x96\xBC";
constexpr const char* LeftArrow = "\xE2\x97\x80";
constexpr const char* RightArrow = "\xE2\x96\xB6";
constexpr const char* Dot = "  \xC2\xB7  ";

// A press of a key, a mouse button or a pad's button: what closes the help and brings a
// game paused behind another window back.
bool IsAPress(const SDL_Event& e) {
  // A game controller's press comes as a joystick's too; only one of the two counts.
  return (e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_MOUSEBUTTONDOWN ||
         e.type == SDL_CONTROLLERBUTTONDOWN ||
         (e.type == SDL_JOYBUTTONDOWN && !SDL_GameControllerFromInstanceID(e.jbutton.which));
}

bool IsAPadComingOrGoing(const SDL_Event& e) {
  return e.type == SDL_JOYDEVICEADDED || e.type == SDL_JOYDEVICEREMOVED || e.type == SDL_CONTROLLERDEVICEADDED ||
         e.type == SDL_CONTROLLERDEVICEREMOVED;
}

// Files the host writes for the player (a setting changed, a picture taken), written one
// after the other on a thread of their own: a slow disk never holds up a frame. What is
// still to write when the host goes is written first.
class TFileWriter {
 public:
  TFileWriter() = default;
  ~TFileWriter() { Finish(); }
  TFileWriter(const TFileWriter&) = delete;
  TFileWriter& operator=(const TFileWriter&) = delete;

  void Post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(FMutex);
    if (!FThread.joinable()) FThread = std::thread([this] { Run(); });
    FJobs.push_back(std::move(job));
    FWake.notify_one();
  }

  void Finish() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FFinishing = true;
      FWake.notify_one();
    }
    if (FThread.joinable()) FThread.join();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FWake.wait(lock, [this] { return FFinishing || !FJobs.empty(); });
      if (FJobs.empty()) return;
      std::function<void()> job = std::move(FJobs.front());
      FJobs.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex FMutex;
  std::condition_variable FWake;
  std::deque<std::function<void()>> FJobs;
  bool FFinishing = false;
  std::thread FThread;
};

// The host puts SDL together: it starts and stops SDL, waits for its events and hands
// each to the part it concerns, and keeps the clock, the message box and the seed.
class TSdlHost : public THost {
 public:
  explicit TSdlHost(TSdlHostSettings settings)
      : FSettings(settings.Player),
        FSettingsFile(std::move(settings.SettingsFile)),
        FRealClock(std::move(settings.RealClock)),
        FClock(FSettings.Speed),
        FBindings(ResolveBindings(FSettings.Bindings)),
        FHint(std::move(settings.Hint)),
        FTableHint(std::move(settings.TableHint)) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The click that brings the window back to the front also lets a paused game go on:
    // SDL would otherwise drop it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    FInput.Clock = [this] { return RealNow(); };
    FInput.SetBindings(FBindings);
    FInput.OpenPads();
    FVideo.SetStartFullScreen(FSettings.FullScreen);
    FVideo.SetScaleChoice(FSettings.Scale);
  }

  ~TSdlHost() override {
    FWriter.Finish();
    FAudio.reset();
    FVideo.Close();
    FInput.ClosePad();
    SDL_Quit();
  }

  bool FindDisplay() override { return FVideo.FindDisplay(); }
  bool OpenDisplay(int32_t width, int32_t height) override { return FVideo.Open(width, height); }
  void CloseDisplay() override {
    FBack = nullptr;
    FFrameHeld = false;
    FVideo.Close();
  }

  void Present(const TDirectDrawSurface& back) override {
    FBack = &back;
    const uint64_t now = RealNow();
    FLastFrameMs = now;
    if (!FHint.empty() && FHintFrom == 0) FHintFrom = now;
    // Faster than the screen can show them, frames wait their turn and the newest is
    // shown; one that waits and is not replaced is shown once the screen is ready.
    if ((FFastFrames || FPassingOver) && FShownAny && now - FLastShownMs < HeldFrameMs()) {
      FFrameHeld = true;
      return;
    }
    Show(now, true);
  }

  void SetCursorVisible(bool visible) override { FVideo.SetCursorVisible(visible); }
  void SetIcon(std::span<const uint8_t> bitmap, TColor key) override { FVideo.SetIcon(bitmap, key); }

  void SetFastFrames(bool fast) override {
    if (fast == FFastFrames) return;
    FFastFrames = fast;
    // Waiting for the screen at every frame would hold a fast playback to the screen's
    // pace; the frames that are shown are few enough without it.
    FVideo.SetVSync(!(fast || FPassingOver));
  }

  void SetStatusLine(const std::string& text) override { FStatusLine = text; }

  void ScreenShown(TGameScreen screen) override {
    const TGameScreen before = FScreen;
    FScreen = screen;
    FInput.SetScreen(screen);
    // The hint is for the title only: once play begins it has done its work.
    if (screen != TGameScreen::Title) FHint.clear();
    CountTheGames(before, screen);
  }

  void SetHelpPage(std::function<THostPage()> make) override { FMakeHelpPage = std::move(make); }

  // The frames passed over are silent: what they started is stopped when they end, and
  // the volume is the player's again.
  void SetPassingOver(bool passing) override {
    if (passing == FPassingOver) return;
    FPassingOver = passing;
    FVideo.SetVSync(!(passing || FFastFrames));
    if (FAudio && !passing) FAudio->HaltAll();
    if (FAudio) FAudio->SetVolume(FSettings.Volume, FSettings.Muted || FPassingOver);
    if (!passing && FBack) Show(RealNow(), true);
  }

  void OpenAudio() override {
    if (FAudio) return;
    FAudio = OpenMixerAudio();
    if (FAudio) FAudio->SetVolume(FSettings.Volume, FSettings.Muted || FPassingOver);
  }
  TAudioDevice* Audio() override { return FAudio.get(); }

  uint32_t Ticks() override { return FClock.GameMilliseconds(RealNow()); }

  bool WaitEvent(THostEvent& event, uint32_t timeoutMs) override {
    if (FPending.empty()) {
      // The wait is in the game's milliseconds; at a slower speed it lasts longer.
      const uint64_t deadline = RealNow() + FClock.RealMilliseconds(timeoutMs);
      for (;;) {
        // SIGINT and SIGTERM end the game as the window's close does.
        if (FQuitSignals.Take()) Emit(THostEvent::Quit);
        // A pad's button held long enough acts by itself.
        FInput.Tick();
        if (!FPending.empty()) break;
        ShowWhatIsOwed(RealNow());
        const uint64_t now = RealNow();
        uint64_t slice = std::min(deadline > now ? deadline - now : 0, MillisecondsToWhatIsOwed(now));
        if (const auto tick = FInput.NextTick()) slice = std::min(slice, *tick > now ? *tick - now : 0);
        SDL_Event e;
        const int got = slice == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, int(slice));
        if (got) {
          Translate(e);
          // An event the game has no use for still ends the wait.
          if (FPending.empty()) {
            event = THostEvent{};
            return true;
          }
          break;
        }
        if (RealNow() >= deadline) return false;
      }
    }
    event = FPending.front();
    FPending.pop_front();
    return true;
  }

  // Behind another window, with the help up, and until the player clicks back into a
  // window that had lost the keyboard, the game has no frames and no input.
  bool Active() override { return FVideo.InFront() && !FHelpShown && !FAwaitingClick; }

  void ShowWarning(const std::string& text) override {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Marovane", text.c_str(), FVideo.Window());
  }

  uint64_t RandomSeed() override { return SDL_GetPerformanceCounter() ^ uint64_t(std::time(nullptr)); }

  std::string Error() const override { return FVideo.Error(); }

 private:
  uint64_t RealNow() const { return FRealClock ? FRealClock() : SDL_GetTicks64(); }

  // Everything one SDL event means to the game goes into FPending, in order.
  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: Emit(THostEvent::Quit); return;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          FVideo.SetFocused(true);
          ActivityChanged();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          FVideo.SetFocused(false);
          // Back in front, the game waits for the player to say so.
          FAwaitingClick = true;
          ActivityChanged();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // No frame may follow soon: the game could be paused or in the background.
          FVideo.PresentAgain();
        }
        return;
      default: break;
    }
    // The help up, or the window clicked back into: the first press only takes the help
    // away or lets the game go on, and neither it nor anything else reaches the game. The
    // click that brings the window to the front may come before the window knows it is.
    if (FHelpShown || FAwaitingClick) {
      if (IsAPress(e)) {
        FHelpShown = false;
        FAwaitingClick = false;
        FVideo.SetPage(nullptr);
        ActivityChanged();
      }
      if (IsAPadComingOrGoing(e)) FInput.TranslatePad(e);
      return;
    }
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
      HostKey(FInput.TranslateKey(e.key));
    } else {
      HostKey(FInput.TranslatePad(e));
    }
  }

  void Emit(THostEvent::TKind kind) { FPending.push_back(THostEvent::Of(kind)); }

  // The game is told when it can no longer take input, so that it lets go of every key
  // and button it held, and again when it can; the picture shows why at once.
  void ActivityChanged() {
    const bool active = Active();
    if (active != FActiveTold) {
      FActiveTold = active;
      if (active) {
        Emit(THostEvent::FocusGained);
      } else {
        FInput.ForgetPad();
        FInput.ForgetKeys();
        Emit(THostEvent::FocusLost);
      }
    }
    if (FBack) Show(RealNow(), false);
  }

  void OpenHelp() {
    if (!FMakeHelpPage || FHelpShown) return;
    FVideo.SetPage(std::make_shared<THostPage>(FMakeHelpPage()));
    FHelpShown = true;
    ActivityChanged();
  }

  void HostKey(THostKey key) {
    switch (key) {
      case THostKey::None: return;
      case THostKey::Help: OpenHelp(); return;
      case THostKey::FullScreen:
        FVideo.ToggleFullScreen();
        FSettings.FullScreen = FVideo.FullScreen();
        Keep(TSetting::FullScreen);
        return;
      case THostKey::Mute:
      case THostKey::VolumeDown:
      case THostKey::VolumeUp: {
        const TSoundLevel before{FSettings.Volume, FSettings.Muted};
        const TSoundLevel after = AfterSoundKey(before, *SoundKeyOf(key));
        FSettings.Volume = after.Volume;
        FSettings.Muted = after.Muted;
        VolumeChanged();
        if (key != THostKey::Mute) Keep(TSetting::Volume);
        if (after.Muted != before.Muted) Keep(TSetting::Muted);
        return;
      }
      case THostKey::Screenshot: TakePicture(); return;
    }
  }

  void VolumeChanged() {
    if (FAudio) FAudio->SetVolume(FSettings.Volume, FSettings.Muted || FPassingOver);
    FVolumeBar.Show(FSettings.Volume, FSettings.Muted, RealNow());
  }

  // The setting the player just changed goes into the settings file; the rest of the
  // file, and whatever the command line chose for this run, is left as it is.
  void Keep(TSetting which) {
    if (FSettingsFile.empty()) return;
    FWriter.Post([this, which, file = TSettingsFile(FSettingsFile), settings = FSettings] {
      std::string error;
      if (!file.Remember(which, settings, error) && !FSettingsFaultTold.exchange(true))
        std::fprintf(stderr, "marovane: cannot keep the settings: %s\n", error.c_str());
    });
  }

  // The game's own picture as it was last shown, copied now and saved on the writer's
  // thread; nothing the host draws over it is in it. The copy is plain bytes: a surface
  // would share SDL's pixel format and blit map with the display's, which this thread
  // frees when the display goes, while the writer may just have read them.
  void TakePicture() {
    if (!FBack) {
      std::fprintf(stderr, "marovane: no picture of the game to save yet\n");
      return;
    }
    auto picture = std::make_shared<const TRgbPicture>(RgbPictureOf(*FBack));
    const std::string folder = ScreenshotsFolder();
    const int64_t takenAt = int64_t(std::time(nullptr));
    FWriter.Post([picture, folder, takenAt] {
      std::string error;
      if (folder.empty()) {
        error = "there is no home folder to put it in";
      } else if (SaveScreenshot(*picture, folder, takenAt, error)) {
        return;
      }
      std::fprintf(stderr, "marovane: cannot save a picture of the game: %s\n", error.c_str());
    });
  }

  TOverlay OverlayAt(uint64_t now) const {
    TOverlay overlay;
    FVolumeBar.DrawInto(overlay, now);
    overlay.Status = FStatusLine;
    overlay.Page = FHelpShown;
    if (!FVideo.InFront() || FAwaitingClick) overlay.Sign = PausedSign;
    if (HintShown(now)) overlay.Hint = FHint;
    if (FInput.Picking() && !FHelpShown) {
      overlay.PickerLetter = FInput.PickerLetter();
      overlay.PickerLine = PickerLine();
    }
    if (const int32_t share = FInput.HoldShare(); share > 0) {
      overlay.HoldShare = std::max(1, share * HoldSteps / 1000) * 1000 / HoldSteps;
      overlay.HoldLabel = HoldLabel();
    }
    return overlay;
  }

  // A game starts from the title; it reached the table when a name was typed. One that
  // did not, in a player's first games, is told over the title what the table needs.
  void CountTheGames(TGameScreen before, TGameScreen now) {
    if (before == TGameScreen::Title && now == TGameScreen::Play) {
      FReachedTheTable = false;
      FGameOn = true;
      if (FSettings.GamesStarted < MostGamesCounted) {
        ++FSettings.GamesStarted;
        Keep(TSetting::GamesStarted);
      }
    } else if (now == TGameScreen::NameEntry) {
      FReachedTheTable = true;
    } else if (now == TGameScreen::Title && FGameOn) {
      FGameOn = false;
      if (!FReachedTheTable && FTableHint && FSettings.GamesStarted <= NewPlayersGames) {
        FHint = FTableHint();
        FHintFrom = 0;
      }
    }
  }

  bool HintShown(uint64_t now) const {
    return !FHint.empty() && FHintFrom != 0 && now < FHintFrom + HintShownMs && FScreen == TGameScreen::Title;
  }

  // What the pad's buttons do to a name, by the player's bindings.
  std::string PickerLine() const {
    const auto label = [this](TAction action) { return ButtonsLabel(FBindings.Buttons[size_t(action)]); };
    return std::string(UpDown) + " letter" + Dot + label(TAction::Button1) + " or " + RightArrow + " type it" + Dot +
           label(TAction::Button2) + " or " + LeftArrow + " rub out" + Dot + label(TAction::Pause) + " done";
  }

  std::string HoldLabel() const {
    const std::vector<TPadButton>& buttons = FBindings.Buttons[size_t(TAction::Quit)];
    const std::string button = buttons.empty() ? "the button" : std::string(PadButtonLabel(buttons.front()));
    const char* what = FScreen == TGameScreen::Title      ? "quit"
                       : FScreen == TGameScreen::Watching ? "stop watching"
                                                          : "end the game";
    return "Keep holding " + button + " to " + what;
  }

  uint64_t HeldFrameMs() const { return FPassingOver ? PassingOverShownEveryMs : FVideo.RefreshMs(); }

  // Shows the back surface anew (`newFrame`) or the last frame again, with the overlay as
  // it stands at `now`.
  void Show(uint64_t now, bool newFrame) {
    FDrawnOverlay = OverlayAt(now);
    FVideo.SetOverlay(FDrawnOverlay);
    if (newFrame && FBack) {
      FVideo.Present(*FBack);
    } else {
      FVideo.Refresh();
    }
    FLastShownMs = now;
    FShownAny = true;
    FFrameHeld = false;
  }

  // Between frames, the back surface holds the last frame whole: a frame held back from
  // a fast playback is shown once the screen is ready for it, and while no frames come,
  // a change of the overlay is shown by the host itself.
  void ShowWhatIsOwed(uint64_t now) {
    if (!FBack) return;
    if (FFrameHeld) {
      if (now - FLastShownMs >= HeldFrameMs()) Show(now, true);
      return;
    }
    if (now - FLastFrameMs >= FramesStoppedMs && !(OverlayAt(now) == FDrawnOverlay)) Show(now, false);
  }

  uint64_t MillisecondsToWhatIsOwed(uint64_t now) const {
    if (!FBack) return Never;
    uint64_t wait = Never;
    if (FFrameHeld) {
      const uint64_t due = FLastShownMs + HeldFrameMs();
      wait = due > now ? due - now : 0;
    }
    if (FVolumeBar.Fading(now) || FInput.NextTick() || !(OverlayAt(now) == FDrawnOverlay))
      wait = std::min(wait, OverlayStepMs);
    if (HintShown(now)) wait = std::min(wait, FHintFrom + HintShownMs - now);
    return wait;
  }

  TQuitSignals FQuitSignals;
  TPlayerSettings FSettings;
  std::string FSettingsFile;
  std::function<uint64_t()> FRealClock;
  TGameClock FClock;

  std::deque<THostEvent> FPending;  // before FInput, which is handed it
  TSdlVideo FVideo;
  TSdlInput FInput{FPending};
  std::unique_ptr<TMixerAudio> FAudio;

  const TDirectDrawSurface* FBack = nullptr;  // the back surface last presented
  uint64_t FLastFrameMs = 0;                  // when the game last presented a frame
  uint64_t FLastShownMs = 0;                  // when the screen was last given a picture
  bool FShownAny = false;
  bool FFrameHeld = false;
  bool FFastFrames = false;
  TVolumeBar FVolumeBar;
  std::string FStatusLine;
  TOverlay FDrawnOverlay;

  TBindings FBindings;
  TGameScreen FScreen = TGameScreen::Title;
  std::function<THostPage()> FMakeHelpPage;
  bool FHelpShown = false;
  bool FAwaitingClick = false;  // the window lost the keyboard: a press lets the game go on
  bool FActiveTold = true;      // what the game last heard: in front (FocusGained) or not
  std::string FHint;
  uint64_t FHintFrom = 0;  // when the first frame showed it
  std::function<std::string()> FTableHint;
  bool FGameOn = false;           // a game started from the title has not come back to it
  bool FReachedTheTable = false;  // that game's name went into the table
  bool FPassingOver = false;

  std::atomic<bool> FSettingsFaultTold = false;
  TFileWriter FWriter;  // last: it finishes before anything it may use goes
};

}  // namespace

std::unique_ptr<THost> CreateSdlHost(TSdlHostSettings settings) {
  return std::make_unique<TSdlHost>(std::move(settings));
}
