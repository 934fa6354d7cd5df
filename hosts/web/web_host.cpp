#include "hosts/web/web_host.h"

#include <SDL.h>
#include <emscripten.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "components/application.h"
#include "components/dxtimer.h"
#include "components/surface.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_input.h"

namespace {

// The canvas keeps the play area's own size; the page scales it to the window with CSS,
// crisp and letterboxed, so nothing here follows the window's size.
class TWebVideo {
 public:
  bool FindDisplay() {
    if (FDisplayFound) return true;
    // Keys are heard on the canvas, which the page gives the keyboard, so that the page's
    // own buttons keep theirs.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      FError = std::string("no canvas: ") + SDL_GetError();
      return false;
    }
    FDisplayFound = true;
    return true;
  }

  bool Open(int32_t width, int32_t height) {
    if (FWindow) return true;
    if (!FindDisplay()) return false;
    // Neither full screen, which a page may only ask for when the player asks, nor
    // vsync, which would hand the browser's loop to the display's refresh rate.
    FWindow = SDL_CreateWindow("Marovane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
    // SDL's own drawing into a plain 2D canvas, unless the page asks for another renderer
    // (?SDL_RENDER_DRIVER=opengles2): a frame is one copy of 800 x 600 pixels, and WebGL
    // drawn in software, as browsers without a GPU draw it, took twice the CPU and lost
    // frames (README, "Performance").
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    if (FWindow) FRenderer = SDL_CreateRenderer(FWindow, -1, 0);
    if (FRenderer) {
      FTexture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    if (!FTexture) {
      FError = std::string("no canvas: ") + SDL_GetError();
      Close();
      return false;
    }
    SDL_SetTextureScaleMode(FTexture, SDL_ScaleModeNearest);
    return true;
  }

  void Close() {
    if (FTexture) SDL_DestroyTexture(FTexture);
    if (FRenderer) SDL_DestroyRenderer(FRenderer);
    if (FWindow) SDL_DestroyWindow(FWindow);
    FTexture = nullptr;
    FRenderer = nullptr;
    FWindow = nullptr;
    SDL_ShowCursor(SDL_ENABLE);
  }

  void Present(const TDirectDrawSurface& back) {
    if (!FRenderer) return;
    SDL_Surface* s = back.Handle();
    SDL_UpdateTexture(FTexture, nullptr, s->pixels, s->pitch);
    SDL_RenderCopy(FRenderer, FTexture, nullptr, nullptr);
    SDL_RenderPresent(FRenderer);
  }

  bool Open() const { return FWindow != nullptr; }
  const std::string& Error() const { return FError; }

 private:
  bool FDisplayFound = false;
  SDL_Window* FWindow = nullptr;
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;  // the back surface as it is, 16 bits per pixel
  std::string FError;
};

// A test hook, for the browser tests only (web/tests/): the page may be given input to
// play frame by frame and a seed. Until that input has been played, the clock moves
// 20 ms a tick whatever the time, and the seed is taken as the headless host takes it,
// so that the game in the page reaches the very frames a replay of the same input
// reaches on the headless host. Afterwards the real clock takes over.
struct TTestCommand {
  int64_t Frame = 0;
  THostEvent Event;
  int32_t Lag = 0;  // not an event: the frame runs with this LagCount
};

// One command a line: "F down CODE", "F up CODE", "F axis I VALUE", "F button I 0|1",
// "F lag L", and "frames N", the number of frames to play so.
bool ReadTestInput(const std::string& path, std::vector<TTestCommand>& commands, int64_t& frames) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first, kind;
    if (!(words >> first)) continue;
    if (first == "frames") {
      if (!(words >> frames)) return false;
      continue;
    }
    TTestCommand command;
    command.Frame = std::strtoll(first.c_str(), nullptr, 10);
    int32_t a = 0, b = 0;
    if (!(words >> kind >> a) || command.Frame < 1) return false;
    THostEvent& event = command.Event;
    if (kind == "down" || kind == "up") {
      event = THostEvent::OfKey(kind == "down", uint16_t(a));
    } else if (kind == "axis" && words >> b) {
      event = THostEvent::OfAxis(a, b);
    } else if (kind == "button" && words >> b) {
      event = THostEvent::OfButton(a, b != 0);
    } else if (kind == "lag") {
      command.Lag = a;
    } else {
      return false;
    }
    commands.push_back(command);
  }
  return frames >= 0;
}

class TWebHost;
TWebHost* WebHost = nullptr;  // the one made, for the browser's loop

class TWebHost : public THost {
 public:
  TWebHost() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    FInput.OpenPads();
    ReadTestHook();
  }

  ~TWebHost() override {
    if (WebHost == this) WebHost = nullptr;
    FAudio.reset();
    FVideo.Close();
    FInput.ClosePad();
    SDL_Quit();
  }

  bool FindDisplay() override { return FVideo.FindDisplay(); }
  bool OpenDisplay(int32_t width, int32_t height) override { return FVideo.Open(width, height); }
  void CloseDisplay() override { FVideo.Close(); }
  void Present(const TDirectDrawSurface& back) override { FVideo.Present(back); }
  void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  // Browsers keep sound quiet until the player presses a key or clicks: SDL resumes it
  // then by itself.
  void OpenAudio() override {
    if (!FAudio) FAudio = OpenMixerAudio();
  }
  TAudioDevice* Audio() override { return FAudio.get(); }

  uint32_t Ticks() override { return FLockstep ? FClock : FClock + (SDL_GetTicks() - FRealBase); }

  // Never waits: a page that waits freezes (SDL could only spin), and the browser's loop
  // comes back when the next frame is due.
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

  // A tab in the background is not in front: the frames stop, as they stop behind
  // another window on the desktop.
  bool Active() override {
    return FVideo.Open() && !EM_ASM_INT({ return document.hidden ? 1 : 0; });
  }

  void ShowWarning(const std::string& text) override {
    EM_ASM({ alert(UTF8ToString($0)); }, text.c_str());
  }

  uint64_t RandomSeed() override {
    if (FTestSeed) return *FTestSeed * 0x9E3779B97F4A7C15ull + Ticks();
    return SDL_GetPerformanceCounter() ^ uint64_t(std::time(nullptr));
  }

  std::string Error() const override { return FVideo.Error(); }

  bool InLockstep() const { return FLockstep; }

  // The next frame of the test input: its commands go to the queue, and the clock moves
  // on by its LagCount's 20 ms. After the last frame, the real clock goes on from there.
  void NextTestFrame() {
    if (FTestFrame >= FTestFrames) {
      FLockstep = false;
      FRealBase = SDL_GetTicks();
      std::printf("marovane: test input played, %" PRId64 " frames\n", FTestFrame);
      return;
    }
    ++FTestFrame;
    int32_t lag = 1;
    for (const TTestCommand& command : FTestCommands) {
      if (command.Frame != FTestFrame) continue;
      if (command.Lag > 0) {
        lag = command.Lag;
      } else {
        FPending.push_back(command.Event);
      }
    }
    FClock += 20u * uint32_t(lag);
  }

 private:
  void ReadTestHook() {
    if (const char* seed = std::getenv("MAROVANE_TEST_SEED")) FTestSeed = std::strtoull(seed, nullptr, 10);
    const char* input = std::getenv("MAROVANE_TEST_INPUT");
    if (!input) return;
    if (!ReadTestInput(input, FTestCommands, FTestFrames)) {
      std::printf("marovane: the test input %s is malformed; ignored\n", input);
      FTestCommands.clear();
      return;
    }
    FLockstep = true;
  }

  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: Emit(THostEvent::Quit); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Alt+Enter or F11: the page goes full screen, or back. The desktop's other keys
        // of the host's own (the volume, a picture) are kept from the game here too, and do
        // nothing: the browser has its own.
        if (FInput.TranslateKey(e.key) == THostKey::FullScreen)
          EM_ASM({
            if (Module.toggleFullScreen) Module.toggleFullScreen();
          });
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          Emit(THostEvent::FocusGained);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          // Keys let go in another tab or window are never heard here.
          FInput.ForgetPad();
          Emit(THostEvent::FocusLost);
        }
        break;
      default: FInput.TranslatePad(e); break;
    }
  }

  void Emit(THostEvent::TKind kind) { FPending.push_back(THostEvent::Of(kind)); }

  std::deque<THostEvent> FPending;  // before FInput, which is handed it
  TWebVideo FVideo;
  TSdlInput FInput{FPending};
  std::unique_ptr<TMixerAudio> FAudio;

  uint32_t FClock = 0;     // the test clock, and where the real clock took over from it
  uint32_t FRealBase = 0;  // SDL's clock when the real clock took over
  bool FLockstep = false;
  std::optional<uint64_t> FTestSeed;
  std::vector<TTestCommand> FTestCommands;
  int64_t FTestFrames = 0;
  int64_t FTestFrame = 0;
};

uint32_t (*LoopTick)() = nullptr;
void (*SavedFolderReady)() = nullptr;

// emscripten's timeout timing counts from the start of a tick; the tick's own time is
// added so that the next one comes when the frame is due, not later. Nor earlier: the
// clock counts whole milliseconds and emscripten rounds the timeout down, and a tick that
// comes a little early finds nothing due, and the browser then makes the next timeout of
// a chain wait at least 4 ms, which the frame would lose for good. Hence one more.
void BrowserLoopTick() {
  const double start = emscripten_get_now();
  int wait = 0;
  if (WebHost && WebHost->InLockstep()) {
    WebHost->NextTestFrame();
    LoopTick();
  } else {
    wait = int(LoopTick()) + 1;
  }
  if (!LoopTick) return;
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, int(std::ceil(emscripten_get_now() - start)) + wait);
}

}  // namespace

std::unique_ptr<THost> CreateWebHost() {
  auto host = std::make_unique<TWebHost>();
  WebHost = host.get();
  return host;
}

void RunBrowserLoop(uint32_t (*tick)()) {
  LoopTick = tick;
  emscripten_set_main_loop(BrowserLoopTick, 0, 0);
  // Set after the loop exists: before, the call does not take. Each tick sets it again.
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
}

void StopBrowserLoop() {
  LoopTick = nullptr;
  WebHost = nullptr;
  emscripten_cancel_main_loop();
}

extern "C" EMSCRIPTEN_KEEPALIVE void marovane_saved_folder_ready() {
  if (SavedFolderReady) SavedFolderReady();
}

void MountSavedFolder(const char* folder, void (*ready)()) {
  SavedFolderReady = ready;
  EM_ASM(
      {
        var folder = UTF8ToString($0);
        FS.mkdir(folder);
        FS.mount(IDBFS, {}, folder);
        FS.syncfs(
            true, function(error) {
              if (error) console.warn('marovane: the saved high scores could not be read (' + error + ')');
              Module.ccall('marovane_saved_folder_ready', null, [], []);
            });
      },
      folder);
}

void FlushSavedFolder() {
  EM_ASM({
    var flush = Module.marovaneFlush || (Module.marovaneFlush = {busy : false, again : false});
    if (flush.busy) {
      flush.again = true;
      return;
    }
    var run = function() {
      flush.busy = true;
      flush.again = false;
      FS.syncfs(
          false, function(error) {
            flush.busy = false;
            if (error) console.warn('marovane: the high scores could not be kept (' + error + ')');
            if (flush.again)
              run();
            else if (Module.onScoresKept)
              Module.onScoresKept();
          });
    };
    run();
  });
}

namespace {

void (*SavedFolderReadAgain)() = nullptr;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void marovane_saved_folder_read_again() {
  if (SavedFolderReadAgain) SavedFolderReadAgain();
}

void KeepSavedFolderWithTheOtherTabs(void (*readAgain)()) {
  SavedFolderReadAgain = readAgain;
  EM_ASM({
    var keep = function() {
      return new Promise(function(done) {
        FS.syncfs(
            true, function(error) {
              if (error) console.warn('marovane: the saved high scores could not be read again (' + error + ')');
              Module.ccall('marovane_saved_folder_read_again', null, [], []);
              FS.syncfs(
                  false, function(error) {
                    if (error) console.warn('marovane: the high scores could not be kept (' + error + ')');
                    if (Module.onScoresKept) Module.onScoresKept();
                    done();
                  });
            });
      });
    };
    // A browser without Web Locks keeps the folder all the same, as one tab would.
    if (navigator.locks)
      navigator.locks.request('marovane-saved-folder', keep);
    else
      keep();
  });
}

void TellPageTheGameEnded() {
  EM_ASM({
    if (Module.onGameEnded) Module.onGameEnded();
  });
}

// Frames run so far, for the page and for measuring the frame rate from outside.
extern "C" EMSCRIPTEN_KEEPALIVE double marovane_frames_run() {
  int64_t frames = 0;
  if (Application) {
    for (const TDXTimer* timer : Application->Timers) frames += timer->EventCount();
  }
  return double(frames);
}
