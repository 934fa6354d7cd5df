#include "hosts/web/web_host.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <bitset>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "components/application.h"
#include "components/dxinput.h"
#include "components/dxtimer.h"
#include "components/surface.h"
#include "files/player_settings.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_input.h"

namespace {

// The game's frame, in the host's milliseconds: the clock moves on by this much before
// each frame the browser's loop runs.
constexpr uint32_t FrameMs = 20;
// Game frames owed for longer than this (the page was held up, or came back from the
// background) are dropped, never raced through.
constexpr double MostOwedMs = 250;
// While the test hook plays its input, this many frames an animation frame: the input
// is played as fast as that, whatever the time.
constexpr int32_t LockstepFramesPerAnimationFrame = 4;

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
    // vsync: the host's loop runs on the browser's animation frames already.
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
    FFresh = false;
    SDL_ShowCursor(SDL_ENABLE);
  }

  // The game's flip: the picture is taken now, and shown at the end of the animation
  // frame, once however many frames ran in it.
  void Present(const TDirectDrawSurface& back) {
    if (!FTexture) return;
    SDL_Surface* s = back.Handle();
    SDL_UpdateTexture(FTexture, nullptr, s->pixels, s->pitch);
    FFresh = true;
  }

  // The last picture the game flipped, if it has not been shown yet.
  void Show() {
    if (!FFresh || !FRenderer) return;
    FFresh = false;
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
  bool FFresh = false;              // holds a picture not shown yet
  std::string FError;
};

// The game pads as the browser shows them (its Gamepad API), read once an animation
// frame and turned into the host events the desktop's pads give (hosts/sdl/sdl_input.cpp):
// A button 1, B button 2, the other buttons in SDL's order, the left stick and the d-pad
// as the axes, the d-pad winning while it is held. SDL's own reading of pads in the
// browser is not used: it takes the first reading of each stick after a pad is opened as
// the stick's rest, so the first full push of each axis was lost; and it takes the
// buttons held when a pad turns up as where they rest, so the press that wakes a pad
// (browsers show a pad to a page only once a button is pressed) was lost too. Here
// every change counts, the first one included, and a pad that turns up with a button
// held has that button pressed.
class TWebPads {
 public:
  explicit TWebPads(std::deque<THostEvent>& pending) : FPending(pending) {}

  // Reads the pads; what changed goes to the queue. Joystick 0 is the first pad with the
  // browser's standard layout, else the first pad; a pad without it gives way to one
  // with it that turns up later, as on the desktop.
  void Read() {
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

  // The window lost the keyboard: the game lets go of the whole pad by itself, so what
  // the pad held is forgotten here too, and reported afresh at the next reading.
  void Forget() {
    FStick[0] = FStick[1] = FPad[0] = FPad[1] = 0;
    FReportedAxis[0] = FReportedAxis[1] = 0;
    FReportedButtons.reset();
  }

 private:
  // The host's button number of each button of the browser's standard layout, by the
  // browser's numbering: SDL's game-controller order plus one, as the desktop gives them
  // (A 1, B 2, X 3, Y 4, back 5, guide 6, start 7, the sticks 8 and 9, the shoulders 10
  // and 11); 0 for the d-pad, which is the axes, and the triggers, which SDL makes axes.
  static constexpr int32_t StandardButtonNumbers[17] = {1, 2, 3, 4, 10, 11, 0, 0, 5, 7, 8, 9, 0, 0, 0, 0, 6};
  enum : int { DPadUp = 12, DPadDown = 13, DPadLeft = 14, DPadRight = 15 };

  bool Held(int button) const { return button < FState.numButtons && button < 64 && FState.digitalButton[button]; }

  void ReadStandard() {
    for (int i = 0; i < 17; ++i) {
      if (StandardButtonNumbers[i] > 0) EmitButton(StandardButtonNumbers[i], Held(i));
    }
    FPad[0] = Held(DPadLeft) ? -1000 : Held(DPadRight) ? 1000 : 0;
    FPad[1] = Held(DPadUp) ? -1000 : Held(DPadDown) ? 1000 : 0;
    ReadStick();
  }

  void ReadRaw() {
    for (int i = 0; i < 32; ++i) EmitButton(i + 1, Held(i));
    ReadStick();
  }

  // As SDL scales the browser's -1 to 1 and the desktop host scales SDL's reading.
  void ReadStick() {
    for (int axis = 0; axis < 2; ++axis) {
      const double value = axis < FState.numAxes ? FState.axis[axis] : 0.0;
      const int16_t raw = int16_t(32767. * std::clamp(value, -1.0, 1.0));
      FStick[axis] = std::clamp(int32_t(raw) * 1000 / 32767, -1000, 1000);
      EmitAxis(axis);
    }
  }

  void EmitAxis(int axis) {
    const int32_t value = FPad[axis] != 0 ? FPad[axis] : FStick[axis];
    if (value == FReportedAxis[axis]) return;
    FReportedAxis[axis] = value;
    Emit(THostEvent::OfAxis(axis, value));
  }

  void EmitButton(int32_t number, bool down) {
    if (number < 1 || number > 32 || FReportedButtons[size_t(number - 1)] == down) return;
    FReportedButtons[size_t(number - 1)] = down;
    Emit(THostEvent::OfButton(number, down));
  }

  void Emit(const THostEvent& event) {
    FPending.push_back(event);
    // The player took up a pad: the page puts its touch controls away.
    EM_ASM({
      if (Module.onPadUsed) Module.onPadUsed();
    });
  }

  // The pad in use is gone or gives way: the game lets go of all it held.
  void Release() {
    FStick[0] = FStick[1] = FPad[0] = FPad[1] = 0;
    if (FReportedAxis[0] != 0 || FReportedAxis[1] != 0 || FReportedButtons.any()) {
      EmitAxis(0);
      EmitAxis(1);
      for (int32_t number = 1; number <= 32; ++number) EmitButton(number, false);
    }
  }

  std::deque<THostEvent>& FPending;
  EmscriptenGamepadEvent FState{};
  long FIndex = -1;  // the browser's number of the pad in use, -1 for none
  bool FStandard = false;
  int32_t FStick[2] = {0, 0};
  int32_t FPad[2] = {0, 0};
  int32_t FReportedAxis[2] = {0, 0};
  std::bitset<32> FReportedButtons;
};

// A test hook, for the browser tests only (web/tests/): the page may be given input to
// play frame by frame and a seed. Until that input has been played, every game frame
// moves the clock on by its LagCount's 20 ms, and the seed is taken as the headless host
// takes it, so that the game in the page reaches the very frames a replay of the same
// input reaches on the headless host.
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

// A setting the page keeps for the player (in the browser's storage) and hands the
// program in its environment.
int32_t NumberFromEnvironment(const char* name, int32_t least, int32_t most, int32_t otherwise) {
  const char* text = std::getenv(name);
  if (!text) return otherwise;
  return ParseWholeNumber(text, least, most).value_or(otherwise);
}

class TWebHost;
TWebHost* WebHost = nullptr;  // the one made, for the browser's loop

class TWebHost : public THost {
 public:
  TWebHost() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    FVolume = NumberFromEnvironment("MAROVANE_VOLUME", LeastVolume, MostVolume, MostVolume);
    FMuted = NumberFromEnvironment("MAROVANE_MUTE", 0, 1, 0) != 0;
    ReadTestHook();
  }

  ~TWebHost() override {
    if (WebHost == this) WebHost = nullptr;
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
    if (FAudio) FAudio->SetVolume(FVolume, FMuted || FPassingOver);
  }

  // Browsers keep sound quiet until the player presses a key or taps: the page's "Tap or
  // press a key to play" wakes it (and SDL would at the first key).
  void OpenAudio() override {
    if (!FAudio) FAudio = OpenMixerAudio();
    if (FAudio) FAudio->SetVolume(FVolume, FMuted || FPassingOver);
    TellPageTheSound(false);
  }
  TAudioDevice* Audio() override { return FAudio.get(); }

  // The game's clock: it moves only as the browser's loop runs frames (StepClock).
  uint32_t Ticks() override { return FClock; }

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

  // ---- The page holds the game while it shows the help (hosts/web/page_help.cpp), as the
  // desktop's host holds it: the game lets go of what it held, and has it back after.
  void HoldForThePage(bool held) {
    if (held == FHeldByThePage) return;
    FHeldByThePage = held;
    if (held) FPads.Forget();
    Emit(held ? THostEvent::FocusLost : THostEvent::FocusGained);
  }

  void ShowWarning(const std::string& text) override {
    EM_ASM({ alert(UTF8ToString($0)); }, text.c_str());
  }

  uint64_t RandomSeed() override {
    if (FTestSeed) return *FTestSeed * 0x9E3779B97F4A7C15ull + Ticks();
    return SDL_GetPerformanceCounter() ^ uint64_t(std::time(nullptr));
  }

  std::string Error() const override { return FVideo.Error(); }

  // A key the page presses for the player: its touch controls and the name field of a
  // touch screen. The game hears it as it hears the keyboard's.
  void PressKey(uint16_t key, bool down) { FPending.push_back(THostEvent::OfKey(down, key)); }

  // ---- The browser's loop, once an animation frame.

  void ReadPads() {
    if (Active()) FPads.Read();
  }

  // How many game frames are due at the animation frame that began at `now` (the
  // browser's milliseconds): 20 ms of real time for each, counted from a fixed step, so
  // that what an animation frame leaves over goes to the next. In the background none
  // are, and none are owed after it.
  int32_t FramesDue(double now) {
    const double elapsed = FLastAnimationFrame < 0 ? 0 : std::max(0.0, now - FLastAnimationFrame);
    FLastAnimationFrame = now;
    if (!Active()) {
      FOwedMs = 0;
      return 0;
    }
    if (FLockstep) return LockstepFramesPerAnimationFrame;
    FOwedMs += elapsed;
    if (FOwedMs > MostOwedMs) {
      FDroppedMs += FOwedMs;
      ++FDrops;
      FOwedMs = 0;
    }
    const int32_t due = int32_t(FOwedMs / FrameMs);
    FOwedMs -= due * double(FrameMs);
    return due;
  }

  // The clock moves on to the next game frame: one frame's 20 ms, or, while the test
  // hook plays its input, the next frame of it, whose commands go to the queue.
  void StepClock() {
    if (!FLockstep) {
      FClock += FrameMs;
      return;
    }
    if (FTestFrame >= FTestFrames) {
      FLockstep = false;
      std::printf("marovane: test input played, %" PRId64 " frames\n", FTestFrame);
      FClock += FrameMs;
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
    FClock += FrameMs * uint32_t(lag);
  }

  // The end of the animation frame: the newest picture, once.
  void ShowFrame() { FVideo.Show(); }

  // Real time dropped so far, in milliseconds, and how many times: frames owed for too
  // long (the browser gave the page no animation frame for a quarter of a second).
  double DroppedMs() const { return FDroppedMs; }
  int32_t Drops() const { return FDrops; }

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
    switch (key) {
      case THostKey::FullScreen:
        EM_ASM({
          if (Module.toggleFullScreen) Module.toggleFullScreen();
        });
        return;
      case THostKey::Mute: FMuted = !FMuted; break;
      case THostKey::VolumeDown:
      case THostKey::VolumeUp:
        FVolume = std::clamp(FVolume + (key == THostKey::VolumeUp ? VolumeStep : -VolumeStep), LeastVolume, MostVolume);
        // A volume key brings the sound back, as desktop mixers do.
        FMuted = false;
        break;
      default: return;
    }
    if (FAudio) FAudio->SetVolume(FVolume, FMuted || FPassingOver);
    TellPageTheSound(true);
  }

  void TellPageTheSound(bool changed) {
    EM_ASM(
        {
          if (Module.onSound) Module.onSound($0 != 0, $1, $2 != 0, $3 != 0);
        },
        FAudio ? 1 : 0, FVolume, FMuted ? 1 : 0, changed ? 1 : 0);
  }

  void Emit(THostEvent::TKind kind) { FPending.push_back(THostEvent::Of(kind)); }

  std::deque<THostEvent> FPending;  // before FInput and FPads, which are handed it
  TWebVideo FVideo;
  TSdlInput FInput{FPending};
  TWebPads FPads{FPending};
  std::unique_ptr<TMixerAudio> FAudio;
  int32_t FVolume = MostVolume;
  bool FMuted = false;
  bool FFocused = true;         // the window has not been left since the page came up
  bool FHeldByThePage = false;  // the help is up
  bool FPassingOver = false;

  uint32_t FClock = 0;              // the game's clock, moved on frame by frame
  double FLastAnimationFrame = -1;  // when the last animation frame began, -1 before the first
  double FOwedMs = 0;               // real time not yet run as game frames
  double FDroppedMs = 0;            // real time dropped, owed for too long
  int32_t FDrops = 0;
  bool FLockstep = false;
  std::optional<uint64_t> FTestSeed;
  std::vector<TTestCommand> FTestCommands;
  int64_t FTestFrames = 0;
  int64_t FTestFrame = 0;
};

uint32_t (*LoopTick)() = nullptr;
void (*SavedFolderReady)() = nullptr;
void (*PlayerHere)() = nullptr;

// One animation frame of the browser: the pads read, then every game frame that is due,
// each after the clock has moved on to it, or, with none due, one pass with the clock
// standing for the events; then the newest picture. The frames, their order and their
// inputs are the game's own; only when they run is the browser's.
EM_BOOL AnimationFrame(double now, void*) {
  if (!LoopTick || !WebHost) return EM_FALSE;
  WebHost->ReadPads();
  const int32_t due = WebHost->FramesDue(now);
  if (due == 0) LoopTick();
  for (int32_t i = 0; i < due && LoopTick; ++i) {
    WebHost->StepClock();
    LoopTick();
  }
  // The game may have ended within the frame, and the host with it.
  if (!LoopTick || !WebHost) return EM_FALSE;
  WebHost->ShowFrame();
  return EM_TRUE;
}

}  // namespace

std::unique_ptr<THost> CreateWebHost() {
  auto host = std::make_unique<TWebHost>();
  WebHost = host.get();
  return host;
}

void RunBrowserLoop(uint32_t (*tick)()) {
  LoopTick = tick;
  emscripten_request_animation_frame_loop(AnimationFrame, nullptr);
}

void StopBrowserLoop() {
  LoopTick = nullptr;
  WebHost = nullptr;
}

// The help's hold (hosts/web/page_help.cpp).
void HoldTheGameForThePage(bool held) {
  if (WebHost) WebHost->HoldForThePage(held);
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

extern "C" EMSCRIPTEN_KEEPALIVE void marovane_player_here() {
  if (void (*ready)() = std::exchange(PlayerHere, nullptr)) ready();
}

void AwaitPlayer(void (*ready)()) {
  PlayerHere = ready;
  EM_ASM({
    if (Module.onAwaitPlayer)
      Module.onAwaitPlayer();
    else
      Module.ccall('marovane_player_here', null, [], []);
  });
}

void TellPageNameEntry(bool typing) {
  EM_ASM(
      {
        if (Module.onNameEntry) Module.onNameEntry($0 != 0);
      },
      typing ? 1 : 0);
}

namespace {

void (*SavedFolderBeforeReading)() = nullptr;
void (*SavedFolderReadAgain)() = nullptr;
void (*SavedFolderKept)() = nullptr;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void marovane_saved_folder_before_reading() {
  if (SavedFolderBeforeReading) SavedFolderBeforeReading();
}

extern "C" EMSCRIPTEN_KEEPALIVE void marovane_saved_folder_read_again() {
  if (SavedFolderReadAgain) SavedFolderReadAgain();
}

extern "C" EMSCRIPTEN_KEEPALIVE void marovane_saved_folder_kept() {
  if (SavedFolderKept) SavedFolderKept();
}

void KeepSavedFolderWithTheOtherTabs(void (*beforeReading)(), void (*readAgain)(), void (*kept)()) {
  SavedFolderBeforeReading = beforeReading;
  SavedFolderReadAgain = readAgain;
  SavedFolderKept = kept;
  EM_ASM({
    var keep = function() {
      return new Promise(function(done) {
        // What this tab changed is noted in the same turn as the read begins, so that
        // the game changes nothing in between.
        Module.ccall('marovane_saved_folder_before_reading', null, [], []);
        FS.syncfs(
            true, function(error) {
              if (error) console.warn('marovane: the saved folder could not be read again (' + error + ')');
              Module.ccall('marovane_saved_folder_read_again', null, [], []);
              FS.syncfs(
                  false, function(error) {
                    if (error) console.warn('marovane: the saved folder could not be kept (' + error + ')');
                    Module.ccall('marovane_saved_folder_kept', null, [], []);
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

// A key pressed or let go by the page for the player (a virtual-key code): its touch
// controls, and the name field it offers on a touch screen.
extern "C" EMSCRIPTEN_KEEPALIVE void marovane_key(int key, int down) {
  if (WebHost && key > 0 && key < 256) WebHost->PressKey(uint16_t(key), down != 0);
}

// Frames run so far, for the page and for measuring the frame rate from outside.
extern "C" EMSCRIPTEN_KEEPALIVE double marovane_frames_run() {
  int64_t frames = 0;
  if (Application) {
    for (const TDXTimer* timer : Application->Timers) frames += timer->EventCount();
  }
  return double(frames);
}

// Real time dropped rather than raced through (see RunBrowserLoop), in milliseconds, and
// how many times: the pace's measurements leave it out.
extern "C" EMSCRIPTEN_KEEPALIVE double marovane_dropped_ms() { return WebHost ? WebHost->DroppedMs() : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE int marovane_drops() { return WebHost ? WebHost->Drops() : 0; }

// For the browser tests: what the keys, pads and touch controls hold right now, as the
// game's input states (bit 0 up, 1 down, 2 left, 3 right, 4 button 1, 5 button 2).
extern "C" EMSCRIPTEN_KEEPALIVE int marovane_input_held() {
  if (!Application || !Application->Input) return 0;
  return int(Application->Input->HeldNow().to_ulong() & 0x3F);
}

// ---- The hall of fame of the page's own site.

namespace {

void (*HallFound)(bool here) = nullptr;
void (*HallAnswered)(int32_t status, const std::string& error, const std::string& reason,
                     const std::string& location) = nullptr;
std::vector<void (*)()> CallsLater;

void RunLater(void* index) {
  const size_t at = size_t(reinterpret_cast<intptr_t>(index));
  if (at < CallsLater.size()) {
    if (void (*call)() = std::exchange(CallsLater[at], nullptr)) call();
  }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void marovane_hall_found(int here) {
  if (void (*found)(bool) = std::exchange(HallFound, nullptr)) found(here != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void marovane_hall_answered(int status, const char* error, const char* reason,
                                                            const char* location) {
  if (auto answered = std::exchange(HallAnswered, nullptr)) answered(status, error, reason, location);
}

void LookForTheHall(void (*found)(bool here)) {
  HallFound = found;
  EM_ASM({
    // A site whose hall answered once is taken to have one while it cannot be reached
    // (offline, or the hall down behind its proxy): its games wait to be sent.
    var remembered = function() {
      try {
        return localStorage.getItem('marovane.hall') == '1';
      } catch (e) {
        return false;
      }
    };
    var remember = function(here) {
      try {
        if (here)
          localStorage.setItem('marovane.hall', '1');
        else
          localStorage.removeItem('marovane.hall');
      } catch (e) {
      }
    };
    var answer = function(here) { Module.ccall('marovane_hall_found', null, ['number'], [here ? 1 : 0]); };
    fetch('/api/scores?limit=1',
          {cache : 'no-store', credentials : 'same-origin', headers : {Accept : 'application/json'}})
        .then(function(response) {
          if (response.status >= 500) return answer(remembered());
          var json = (response.headers.get('Content-Type') || "").indexOf('application/json') == 0;
          if (!response.ok || !json) {
            remember(false);
            return answer(false);
          }
          // Only the hall's own shape counts: a board and its scores.
          return response.json().then(function(body) {
            var here = !!body && typeof body.board == 'string' && Array.isArray(body.scores);
            remember(here);
            answer(here);
          });
        })
        .catch(function() { answer(remembered()); });
  });
}

void PostToTheHall(const std::vector<uint8_t>& bytes,
                   void (*answered)(int32_t status, const std::string& error, const std::string& reason,
                                    const std::string& location)) {
  HallAnswered = answered;
  EM_ASM(
      {
        var body = HEAPU8.slice($0, $0 + $1);
        var answer = function(status, error, reason, location) {
          Module.ccall('marovane_hall_answered', null, [ 'number', 'string', 'string', 'string' ],
                       [ status, String(error || ""), String(reason || ""), String(location || "") ]);
        };
        // The hall plays the game again before it answers: a long game takes a while.
        var abort = typeof AbortController == 'function' ? new AbortController() : null;
        var timer = abort ? setTimeout(
                                function() { abort.abort(); }, 120000)
                          : 0;
        fetch('/api/games', {
          method : 'POST',
          body : body,
          credentials : 'same-origin',
          headers : {'Content-Type' : 'application/octet-stream', Accept : 'application/json'},
          signal : abort ? abort.signal : undefined
        })
            .then(function(response) {
              return response.text().then(function(text) {
                var json = null;
                try {
                  json = JSON.parse(text.slice(0, 65536));
                } catch (e) {
                }
                var word = function(name) { return json && typeof json[name] == 'string' ? json[name] : ""; };
                clearTimeout(timer);
                answer(response.status, word('error'), word('reason'), response.headers.get('Location'));
              });
            })
            .catch(function(error) {
              clearTimeout(timer);
              answer(0, error && error.message || String(error), "", "");
            });
      },
      bytes.data(), bytes.size());
}

void TellPageAboutTheHall(const std::string& line) {
  EM_ASM(
      {
        var line = UTF8ToString($0);
        console.log('marovane: ' + line);
        if (Module.onHallLine) Module.onHallLine(line);
      },
      line.c_str());
}

void CallAfterSeconds(int32_t seconds, void (*call)()) {
  CallsLater.push_back(call);
  emscripten_async_call(RunLater, reinterpret_cast<void*>(intptr_t(CallsLater.size() - 1)), seconds * 1000);
}

// ---- A recorded game watched in the page.

void TellPageTheRecordingIsRefused(const std::string& why) {
  EM_ASM(
      {
        var why = UTF8ToString($0);
        console.error('marovane: ' + why);
        if (Module.onWatchRefused) Module.onWatchRefused(why);
      },
      why.c_str());
}

void TellPageTheWatchEnded(const TWatchEnding& ending) {
  EM_ASM(
      {
        // In parentheses: a comma outside them would end the macro's first argument.
        var ending = ({
          asRecorded : $0 != 0,
          stopped : $1 != 0,
          divergence : UTF8ToString($2),
          framesRun : $3,
          framesRecorded : $4,
          score : $5
        });
        console.log('marovane: the recorded game ended: ' + JSON.stringify(ending));
        if (Module.onWatchEnded) Module.onWatchEnded(ending);
      },
      ending.AsRecorded ? 1 : 0, ending.Stopped ? 1 : 0, ending.Divergence.c_str(), double(ending.FramesRun),
      double(ending.FramesRecorded), ending.Score);
}
