// The SDL host's own keys, driven through SDL itself on its dummy display and sound
// drivers, with key events queued as the window system queues them: F11 (like Alt+Enter)
// switches between full screen and a window, F7, F8 and F9 set the mixer's volume, F12
// saves the game's picture; the settings they change are written to the settings file,
// and none of them ever reaches the game. What the host draws over the picture (the
// volume bar, a status line) is read back from the window, and is never in the back
// surface. The host's clock is the test's, so that fades and the fast playback's pace are
// measured in the test's own milliseconds.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "components/application.h"
#include "components/dxinput.h"
#include "components/surface.h"
#include "components/virtual_keys.h"
#include "files/player_settings.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_host.h"
#include "tests/desktop/sdl_test_support.h"
#include "tests/environment_test_support.h"
#include "tests/png_test_support.h"
#include "tests/shell_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t Width = 800, Height = 600;
constexpr uint32_t Blue = 0xFF0000FF, Red = 0xFFFF0000;

// A window's share of one region: how many of its pixels are not `colour`.
struct TRegion {
  double Left, Top, Right, Bottom;  // shares of the window's width and height
};

int64_t PixelsOtherThan(SDL_Window* window, uint32_t colour, const TRegion& region) {
  int w = 0, h = 0;
  const std::vector<uint32_t> pixels = Shown(window, w, h);
  int64_t other = 0;
  for (int y = int(region.Top * h); y < int(region.Bottom * h); ++y) {
    for (int x = int(region.Left * w); x < int(region.Right * w); ++x) {
      if (pixels[size_t(y) * size_t(w) + size_t(x)] != colour) ++other;
    }
  }
  return other;
}

constexpr TRegion Everywhere{0, 0, 1, 1};
constexpr TRegion BottomFifth{0, 0.8, 1, 1};
constexpr TRegion AboveTheBottomFifth{0, 0, 1, 0.8};
constexpr TRegion TopRightCorner{0.75, 0, 1, 0.2};

class SdlHostKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // Never a real window or sound card, however the tests are started.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Input.ActiveOnly = false;  // no window is in front on the dummy display
    Frame.Fill(Frame.ColorMatch(RGB(0, 0, 255)));
  }

  void TearDown() override {
    App.reset();
    SDL_Quit();
  }

  // The host as the program makes it, with the settings the run starts with, its clock
  // the test's.
  void StartHost(TPlayerSettings player = {}) {
    TSdlHostSettings settings;
    settings.Player = player;
    settings.SettingsFile = Home.SettingsFile().string();
    settings.RealClock = [this] { return Now; };
    App = std::make_unique<TApplication>(CreateSdlHost(settings));
    App->Input = &Input;
    App->OnKeyDown = [this](uint16_t key) { KeysHeard.push_back(key); };
    ASSERT_TRUE(App->Host().OpenDisplay(Width, Height)) << App->Host().Error();
    App->Host().OpenAudio();
    Drain();
    Window = TheHostsWindow();
    ASSERT_NE(Window, nullptr);
  }

  // The host goes, and with it whatever it still had to write.
  void StopHost() {
    App.reset();
    Window = nullptr;
  }

  void Key(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
    PushKey(Window, key, down, mod, repeat);
  }

  void Press(SDL_Keycode key) {
    Key(key, true);
    Key(key, false);
    Drain();
  }

  std::vector<THostEvent> Drain() { return DrainHostEvents(*App); }

  bool FullScreen() const { return (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
  TMixerAudio* Mixer() { return dynamic_cast<TMixerAudio*>(App->Host().Audio()); }

  // The settings file as the next start reads it, and whether it named anything bad.
  TPlayerSettings SettingsKept() {
    std::ifstream in(Home.SettingsFile());
    std::stringstream text;
    text << in.rdbuf();
    TPlayerSettings settings;
    EXPECT_TRUE(ReadSettingsText(text.str(), settings).empty()) << text.str();
    return settings;
  }

  TScratchFolder Folder;
  TScratchHome Home{Folder.Path()};
  uint64_t Now = 1000;
  TDXInput Input;
  std::unique_ptr<TApplication> App;
  SDL_Window* Window = nullptr;
  std::vector<uint16_t> KeysHeard;
  TDirectDrawSurface Frame{Width, Height, 16};
};

struct TKeptCase {
  const char* Name;
  std::vector<std::tuple<SDL_Keycode, bool, Uint16, bool>> Keys;  // key, down, modifiers, repeat
};

void PrintTo(const TKeptCase& c, std::ostream* os) { *os << c.Name; }

class HostKeysNeverReachTheGame : public SdlHostKeys, public ::testing::WithParamInterface<TKeptCase> {};

TEST_P(HostKeysNeverReachTheGame, NeitherAsKeyEventsNorAsInputStates) {
  StartHost();
  for (const auto& [key, down, mod, repeat] : GetParam().Keys) Key(key, down, mod, repeat);
  const std::vector<THostEvent> events = Drain();
  for (const THostEvent& e : events) {
    EXPECT_TRUE(e.Kind != THostEvent::KeyDown && e.Kind != THostEvent::KeyUp) << "key " << e.Key;
  }
  EXPECT_TRUE(KeysHeard.empty());
  Input.Update();
  EXPECT_EQ(Input.HeldNow(), TDXInputStates());
  EXPECT_EQ(Input.States, TDXInputStates());
}

INSTANTIATE_TEST_SUITE_P(
    , HostKeysNeverReachTheGame,
    ::testing::Values(
        TKeptCase{"F11", {{SDLK_F11, true, KMOD_NONE, false}, {SDLK_F11, false, KMOD_NONE, false}}},
        TKeptCase{"F11HeldDown",
                  {{SDLK_F11, true, KMOD_NONE, false},
                   {SDLK_F11, true, KMOD_NONE, true},
                   {SDLK_F11, false, KMOD_NONE, false}}},
        TKeptCase{"ShiftF11", {{SDLK_F11, true, KMOD_LSHIFT, false}, {SDLK_F11, false, KMOD_LSHIFT, false}}},
        TKeptCase{"F7", {{SDLK_F7, true, KMOD_NONE, false}, {SDLK_F7, false, KMOD_NONE, false}}},
        TKeptCase{"F8HeldDown",
                  {{SDLK_F8, true, KMOD_NONE, false},
                   {SDLK_F8, true, KMOD_NONE, true},
                   {SDLK_F8, true, KMOD_NONE, true},
                   {SDLK_F8, false, KMOD_NONE, false}}},
        TKeptCase{"F9", {{SDLK_F9, true, KMOD_NONE, false}, {SDLK_F9, false, KMOD_NONE, false}}},
        TKeptCase{"F12", {{SDLK_F12, true, KMOD_NONE, false}, {SDLK_F12, false, KMOD_NONE, false}}},
        TKeptCase{"AReleaseAlone", {{SDLK_F9, false, KMOD_NONE, false}}},
        TKeptCase{"AltEnter", {{SDLK_RETURN, true, KMOD_LALT, false}, {SDLK_RETURN, false, KMOD_LALT, false}}}),
    [](const ::testing::TestParamInfo<TKeptCase>& test) { return std::string(test.param.Name); });

// The neighbours of the host's keys are the game's still: F2 is its button 9, and F10 is
// left to the game as much as to the desktop.
TEST_F(SdlHostKeys, TheKeysAroundThemStillReachTheGame) {
  StartHost();
  for (const SDL_Keycode key : {SDLK_F2, SDLK_F10, SDLK_SPACE, SDLK_RIGHT}) Press(key);
  EXPECT_EQ(KeysHeard, (std::vector<uint16_t>{VK_F2, VK_F1 + 9, VK_SPACE, VK_RIGHT}));
}

TEST_F(SdlHostKeys, F11TogglesFullScreenAndTheSettingIsKept) {
  StartHost();
  ASSERT_TRUE(FullScreen());
  Press(SDLK_F11);
  EXPECT_FALSE(FullScreen());
  StopHost();
  EXPECT_FALSE(SettingsKept().FullScreen);

  StartHost(SettingsKept());
  EXPECT_FALSE(FullScreen()) << "the next start opens a window";
  Press(SDLK_F11);
  EXPECT_TRUE(FullScreen());
  StopHost();
  EXPECT_TRUE(SettingsKept().FullScreen);
}

struct TVolumeCase {
  const char* Name;
  int32_t VolumeBefore;
  bool MutedBefore;
  std::vector<std::pair<SDL_Keycode, bool>> Presses;  // key, repeat
  int32_t Volume;
  bool Muted;
};

void PrintTo(const TVolumeCase& c, std::ostream* os) { *os << c.Name; }

class VolumeKeys : public SdlHostKeys, public ::testing::WithParamInterface<TVolumeCase> {};

TEST_P(VolumeKeys, SetTheMixersVolumeAndTheSettingsFile) {
  const TVolumeCase& c = GetParam();
  TPlayerSettings before;
  before.Volume = c.VolumeBefore;
  before.Muted = c.MutedBefore;
  StartHost(before);
  ASSERT_NE(Mixer(), nullptr) << "no mixer on the dummy sound driver";
  EXPECT_EQ(Mixer()->Gain(), GainOfVolume(c.VolumeBefore, c.MutedBefore));
  for (const auto& [key, repeat] : c.Presses) {
    Key(key, true, KMOD_NONE, repeat);
    if (!repeat) Key(key, false);
  }
  Drain();
  EXPECT_EQ(Mixer()->Gain(), GainOfVolume(c.Volume, c.Muted));
  StopHost();
  const TPlayerSettings kept = SettingsKept();
  EXPECT_EQ(kept.Volume, c.Volume);
  EXPECT_EQ(kept.Muted, c.Muted);
}

INSTANTIATE_TEST_SUITE_P(
    , VolumeKeys,
    ::testing::Values(
        TVolumeCase{"Nothing", 100, false, {}, 100, false},
        TVolumeCase{"DownOnce", 100, false, {{SDLK_F8, false}}, 95, false},
        TVolumeCase{"DownThrice", 100, false, {{SDLK_F8, false}, {SDLK_F8, false}, {SDLK_F8, false}}, 85, false},
        TVolumeCase{"HeldDownItSlides", 50, false, {{SDLK_F8, false}, {SDLK_F8, true}, {SDLK_F8, true}}, 35, false},
        TVolumeCase{"UpNeverPastFull", 100, false, {{SDLK_F9, false}}, 100, false},
        TVolumeCase{"DownNeverPastNothing", 3, false, {{SDLK_F8, false}}, 0, false},
        TVolumeCase{"UpFromNothing", 0, false, {{SDLK_F9, false}, {SDLK_F9, false}}, 10, false},
        TVolumeCase{"Mute", 100, false, {{SDLK_F7, false}}, 100, true},
        TVolumeCase{"MuteHeldDownActsOnce", 100, false, {{SDLK_F7, false}, {SDLK_F7, true}}, 100, true},
        TVolumeCase{"MuteAndBack", 100, false, {{SDLK_F7, false}, {SDLK_F7, false}}, 100, false},
        TVolumeCase{"AVolumeKeyBringsTheSoundBack", 60, true, {{SDLK_F9, false}}, 65, false}),
    [](const ::testing::TestParamInfo<TVolumeCase>& test) { return std::string(test.param.Name); });

// What the command line chose for this run is not written into the file: only the
// setting the player changed with a key.
TEST_F(SdlHostKeys, OnlyTheSettingChangedIsKept) {
  TPlayerSettings run;
  run.Scale = TScaleChoice::Pixel;
  run.Speed = 60;
  run.FullScreen = false;
  StartHost(run);
  Press(SDLK_F8);
  StopHost();
  TPlayerSettings expected;
  expected.Volume = 95;
  EXPECT_EQ(SettingsKept(), expected);
}

// The bar is drawn over the picture on the way to the screen, for a while, then fades;
// the back surface never holds it.
TEST_F(SdlHostKeys, TheVolumeBarIsOverThePictureNotInIt) {
  StartHost();
  App->Host().Present(Frame);
  EXPECT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0);

  Press(SDLK_F8);
  Now += 20;
  App->Host().Present(Frame);
  EXPECT_GT(PixelsOtherThan(Window, Blue, BottomFifth), 1000) << "no bar at the bottom";
  EXPECT_EQ(PixelsOtherThan(Window, Blue, AboveTheBottomFifth), 0);
  for (int32_t y = 0; y < Height; ++y) {
    for (int32_t x = 0; x < Width; ++x) ASSERT_EQ(Frame.PixelColor(Frame.Pixel(x, y)), RGB(0, 0, 255));
  }

  Now += 1000;
  App->Host().Present(Frame);
  EXPECT_GT(PixelsOtherThan(Window, Blue, BottomFifth), 1000) << "still there a second later";
  Now += 1000;
  App->Host().Present(Frame);
  EXPECT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0) << "gone two seconds later";
}

// A paused game shows no frames: the host shows the bar, and takes it away, by itself.
TEST_F(SdlHostKeys, TheVolumeBarShowsAndGoesWhileNoFramesCome) {
  StartHost();
  App->Host().Present(Frame);
  Now += 500;
  Press(SDLK_F9);
  EXPECT_GT(PixelsOtherThan(Window, Blue, BottomFifth), 1000);
  Now += 3000;
  Drain();
  EXPECT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0);
}

TEST_F(SdlHostKeys, AStatusLineIsOverThePictureTopRight) {
  StartHost();
  App->Host().SetStatusLine("8\xC3\x97");
  App->Host().Present(Frame);
  EXPECT_GT(PixelsOtherThan(Window, Blue, TopRightCorner), 100);
  EXPECT_EQ(PixelsOtherThan(Window, Blue, {0, 0.2, 1, 1}), 0);
  App->Host().SetStatusLine("");
  Now += 500;
  Drain();
  EXPECT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0) << "taken away while no frames come";
}

// F12 saves exactly the game's 800 x 600 picture as it was last shown, without the bar
// that was over it on the screen, into the pictures folder.
TEST_F(SdlHostKeys, F12SavesTheGamesPicture) {
  StartHost();
  for (int32_t y = 0; y < Height; ++y) {
    for (int32_t x = 0; x < Width; ++x)
      Frame.SetPixel(x, y, Frame.ColorMatch(RGB(uint8_t(x), uint8_t(y), uint8_t(x * y))));
  }
  App->Host().Present(Frame);
  Press(SDLK_F8);
  Now += 20;
  App->Host().Present(Frame);
  Press(SDLK_F12);
  StopHost();

  std::vector<fs::path> saved;
  for (const auto& entry : fs::directory_iterator(Home.Screenshots())) saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].filename().string().starts_with("marovane-")) << saved[0];
  const auto png = ReadPng(saved[0].string());
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Width, Width);
  EXPECT_EQ(png->Height, Height);
  EXPECT_EQ(PixelsDifferingFrom(*png, Frame), 0);
}

// Pictures taken, then the game quit as the program quits: the display's surfaces go
// before the host does, while the host's writer may have just saved from them. The
// writer must never have read anything of the display's (ThreadSanitizer's run, make
// tsan, tells).
TEST_F(SdlHostKeys, PicturesTakenAndTheDisplayTakenDownBeforeTheHost) {
  StartHost();
  // Of a depth no other surface here has, so that it is the last of its format to go.
  auto back = std::make_unique<TDirectDrawSurface>(Width, Height, 32);
  back->Fill(back->ColorMatch(RGB(10, 200, 30)));
  App->Host().Present(*back);
  Press(SDLK_F12);
  Now += 1000;
  App->Host().Present(*back);
  Press(SDLK_F12);
  // The pictures are written before the display goes, as after a while of play.
  for (int32_t tries = 0; tries < 6000; ++tries) {
    std::error_code fault;
    if (std::distance(fs::directory_iterator(Home.Screenshots(), fault), fs::directory_iterator()) == 2) break;
    SDL_Delay(10);
  }
  App->Host().CloseDisplay();
  back.reset();
  StopHost();
  std::vector<fs::path> saved;
  for (const auto& entry : fs::directory_iterator(Home.Screenshots())) saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 2u);
  for (const fs::path& path : saved) {
    const auto png = ReadPng(path.string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width, Width);
  }
}

TEST_F(SdlHostKeys, AScreenshotThatCannotBeSavedIsOneLineAndTheGameGoesOn) {
  // A file where the pictures folder should be.
  fs::create_directories(Home.Screenshots().parent_path());
  std::ofstream(Home.Screenshots()) << "in the way";
  StartHost();
  App->Host().Present(Frame);
  ::testing::internal::CaptureStderr();
  Press(SDLK_F12);
  StopHost();
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(told.starts_with("marovane: cannot save a picture of the game: ")) << told;
  EXPECT_EQ(told.find('\n'), told.size() - 1) << told;
}

// SIGINT (Ctrl+C in the terminal), SIGTERM and SIGHUP (the terminal closed) end the game
// as closing its window does: the loop hears one Quit, and the game in play is kept (the
// screen test sees its recording). Once heard, a second signal would end the process at
// once; when the host goes, the handlers before it come back.
TEST_F(SdlHostKeys, SigintSigtermAndSighupAreTheWindowsClose) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    struct sigaction before {};
    ASSERT_EQ(::sigaction(signal, nullptr, &before), 0);
    StartHost();
    ASSERT_EQ(::raise(signal), 0);
    std::vector<THostEvent> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, THostEvent::Quit);
    EXPECT_TRUE(App->Terminated());
    EXPECT_TRUE(Drain().empty()) << "one signal, one Quit";
    struct sigaction now {};
    ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "a second signal ends the process";
    StopHost();
    ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, before.sa_handler);
  }
}

// At half speed the host's clock, which the frame timer reads, runs at half the real one.
TEST_F(SdlHostKeys, TheClockRunsAtThePlayersSpeed) {
  TPlayerSettings slow;
  slow.Speed = 50;
  StartHost(slow);
  for (const uint64_t real : {1000u, 1040u, 2000u, 2001u, 2002u}) {
    Now = real;
    EXPECT_EQ(App->Host().Ticks(), uint32_t(real / 2)) << real;
  }
}

// Frames of a fast playback come faster than the screen shows them: one that comes within
// a refresh of the last shown waits, and is shown once the screen is ready, unless a
// newer one took its place.
TEST_F(SdlHostKeys, FastFramesAreShownAtTheScreensPace) {
  StartHost();
  TDirectDrawSurface red(Width, Height, 16);
  red.Fill(red.ColorMatch(RGB(255, 0, 0)));
  App->Host().SetFastFrames(true);
  App->Host().Present(red);
  EXPECT_EQ(PixelsOtherThan(Window, Red, Everywhere), 0);
  Now += 2;
  App->Host().Present(Frame);
  EXPECT_EQ(PixelsOtherThan(Window, Red, Everywhere), 0) << "shown before the screen was ready";
  Drain();
  EXPECT_EQ(PixelsOtherThan(Window, Red, Everywhere), 0);
  Now += 100;
  Drain();
  EXPECT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0) << "the frame that waited is shown";

  App->Host().SetFastFrames(false);
  Now += 1;
  App->Host().Present(red);
  EXPECT_EQ(PixelsOtherThan(Window, Red, Everywhere), 0) << "at the game's own pace every frame is shown";
}

}  // namespace
