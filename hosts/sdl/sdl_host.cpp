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

#include "components/surface.h"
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
        FClock(FSettings.Speed) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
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
    // Faster than the screen can show them, frames wait their turn and the newest is
    // shown; one that waits and is not replaced is shown once the screen is ready.
    if (FFastFrames && FShownAny && now - FLastShownMs < FVideo.RefreshMs()) {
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
    FVideo.SetVSync(!fast);
  }

  void SetStatusLine(const std::string& text) override { FStatusLine = text; }

  void OpenAudio() override {
    if (FAudio) return;
    FAudio = OpenMixerAudio();
    if (FAudio) FAudio->SetVolume(FSettings.Volume, FSettings.Muted);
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
        if (!FPending.empty()) break;
        ShowWhatIsOwed(RealNow());
        const uint64_t now = RealNow();
        const uint64_t slice = std::min(deadline > now ? deadline - now : 0, MillisecondsToWhatIsOwed(now));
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

  bool Active() override { return FVideo.InFront(); }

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
      case SDL_QUIT: Emit(THostEvent::Quit); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: HostKey(FInput.TranslateKey(e.key)); break;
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

  void Emit(THostEvent::TKind kind) { FPending.push_back(THostEvent::Of(kind)); }

  void HostKey(THostKey key) {
    switch (key) {
      case THostKey::None: return;
      case THostKey::FullScreen:
        FVideo.ToggleFullScreen();
        FSettings.FullScreen = FVideo.FullScreen();
        Keep(TSetting::FullScreen);
        return;
      case THostKey::Mute:
        FSettings.Muted = !FSettings.Muted;
        VolumeChanged();
        Keep(TSetting::Muted);
        return;
      case THostKey::VolumeDown:
      case THostKey::VolumeUp: {
        const int32_t step = key == THostKey::VolumeUp ? VolumeStep : -VolumeStep;
        FSettings.Volume = std::clamp(FSettings.Volume + step, LeastVolume, MostVolume);
        // A volume key brings the sound back, as desktop mixers do.
        const bool wasMuted = FSettings.Muted;
        FSettings.Muted = false;
        VolumeChanged();
        Keep(TSetting::Volume);
        if (wasMuted) Keep(TSetting::Muted);
        return;
      }
      case THostKey::Screenshot: TakePicture(); return;
    }
  }

  void VolumeChanged() {
    if (FAudio) FAudio->SetVolume(FSettings.Volume, FSettings.Muted);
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
    return overlay;
  }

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
      if (now - FLastShownMs >= FVideo.RefreshMs()) Show(now, true);
      return;
    }
    if (now - FLastFrameMs >= FramesStoppedMs && !(OverlayAt(now) == FDrawnOverlay)) Show(now, false);
  }

  uint64_t MillisecondsToWhatIsOwed(uint64_t now) const {
    if (!FBack) return Never;
    uint64_t wait = Never;
    if (FFrameHeld) {
      const uint64_t due = FLastShownMs + FVideo.RefreshMs();
      wait = due > now ? due - now : 0;
    }
    if (FVolumeBar.Fading(now) || !(OverlayAt(now) == FDrawnOverlay)) wait = std::min(wait, OverlayStepMs);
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

  std::atomic<bool> FSettingsFaultTold = false;
  TFileWriter FWriter;  // last: it finishes before anything it may use goes
};

}  // namespace

std::unique_ptr<THost> CreateSdlHost(TSdlHostSettings settings) {
  return std::make_unique<TSdlHost>(std::move(settings));
}
