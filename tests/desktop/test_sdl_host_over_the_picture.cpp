// What the SDL host shows over the game's picture and how it reads the player, driven
// through SDL itself on its dummy display and sound drivers: the help page over the
// paused game, the sign of a game paused behind another window, a new player's hint over
// the title, the keys the player chose, and frames passed over in silence. Every one of
// them lies over the picture, never in it, and while the help or the sign is up the game
// has no frames and no input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/settings.h"
#include "components/application.h"
#include "components/dxinput.h"
#include "components/surface.h"
#include "components/virtual_keys.h"
#include "files/player_settings.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_host.h"
#include "tests/desktop/sdl_test_support.h"
#include "tests/environment_test_support.h"
#include "tests/shell_test_support.h"

namespace {

constexpr int32_t Width = 800, Height = 600;
constexpr uint32_t Blue = 0xFF0000FF;

// Shares of the window's width and height.
struct TRegion {
  double Left, Top, Right, Bottom;
};
constexpr TRegion Everywhere{0, 0, 1, 1};
constexpr TRegion Middle{0.35, 0.4, 0.65, 0.6};
constexpr TRegion TopFifth{0, 0, 1, 0.2};

int64_t PixelsOtherThan(SDL_Window* window, uint32_t colour, const TRegion& region) {
  int w = 0, h = 0;
  const std::vector<uint32_t> pixels = Shown(window, w, h);
  int64_t other = 0;
  for (int y = int(region.Top * h); y < int(region.Bottom * h); ++y) {
    for (int x = int(region.Left * w); x < int(region.Right * w); ++x) other += pixels[size_t(y) * w + x] != colour;
  }
  return other;
}

// A page of one red box in the middle of the picture, and a line of text.
THostPage RedPage() {
  THostPage page;
  page.Boxes.push_back(THostPage::TBox{TRect{300, 250, 500, 350}, RGB(255, 0, 0), 255});
  page.Texts.push_back(THostPage::TText{400, 100, 20, clWhite, "Help", THostPage::AlignCentre, true});
  return page;
}

class OverThePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Frame.Fill(Frame.ColorMatch(RGB(0, 0, 255)));
    ApplyInputSettings(Input);
  }

  void TearDown() override {
    App.reset();
    SDL_Quit();
  }

  void StartHost(TPlayerSettings player = {}, std::string hint = "", std::function<std::string()> tableHint = {}) {
    TSdlHostSettings settings;
    settings.Player = player;
    settings.RealClock = [this] { return Now; };
    settings.Hint = std::move(hint);
    settings.TableHint = std::move(tableHint);
    App = std::make_unique<TApplication>(CreateSdlHost(settings));
    App->Input = &Input;
    App->OnKeyDown = [this](uint16_t key) { KeysHeard.push_back(key); };
    ASSERT_TRUE(App->Host().OpenDisplay(Width, Height)) << App->Host().Error();
    App->Host().OpenAudio();
    App->Host().SetHelpPage([this] {
      ++PagesMade;
      return RedPage();
    });
    Window = TheHostsWindow();
    ASSERT_NE(Window, nullptr);
    App->Host().Present(Frame);
    Drain();
  }

  void Key(SDL_Keycode key, bool down) { PushKey(Window, key, down); }
  void Press(SDL_Keycode key) {
    Key(key, true);
    Key(key, false);
  }
  void WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(Window);
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  void Click() {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(Window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
  }

  // The kinds of the events the game got, in order.
  std::vector<THostEvent::TKind> Drain() {
    std::vector<THostEvent::TKind> kinds;
    for (const THostEvent& event : DrainHostEvents(*App)) kinds.push_back(event.Kind);
    return kinds;
  }

  bool FrameUntouched() const {
    for (int32_t y = 0; y < Height; ++y) {
      for (int32_t x = 0; x < Width; ++x) {
        if (Frame.PixelColor(Frame.Pixel(x, y)) != RGB(0, 0, 255)) return false;
      }
    }
    return true;
  }

  TScratchFolder Folder;
  TScratchHome Home{Folder.Path()};
  uint64_t Now = 1000;
  TDXInput Input;
  std::unique_ptr<TApplication> App;
  SDL_Window* Window = nullptr;
  std::vector<uint16_t> KeysHeard;
  int32_t PagesMade = 0;
  TDirectDrawSurface Frame{Width, Height, 16};
};

using THeardKinds = std::vector<THostEvent::TKind>;

TEST_F(OverThePicture, TheHelpLiesOverThePausedGameAndAnyKeyTakesItAway) {
  StartHost();
  ASSERT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0);
  Press(SDLK_F1);
  EXPECT_EQ(Drain(), THeardKinds{THostEvent::FocusLost}) << "the game lets go of everything";
  EXPECT_EQ(PagesMade, 1);
  EXPECT_FALSE(App->Host().Active()) << "no frames, no input";
  EXPECT_GT(PixelsOtherThan(Window, Blue, Middle), 0.9 * (0.3 * Width) * (0.2 * Height)) << "the red box";
  EXPECT_GT(PixelsOtherThan(Window, Blue, TopFifth), 50) << "the text";
  EXPECT_TRUE(FrameUntouched()) << "the game's picture holds none of it";

  Press(SDLK_SPACE);
  EXPECT_EQ(Drain(), THeardKinds{THostEvent::FocusGained}) << "the key that took it away is not the game's";
  EXPECT_TRUE(App->Host().Active());
  EXPECT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0);
  EXPECT_TRUE(KeysHeard.empty());

  Press(SDLK_F1);
  Drain();
  EXPECT_EQ(PagesMade, 2) << "made afresh each time";
}

// A key held as the help comes up and let go behind it would stay held in the game: the
// game lets go of it as the help comes, and hears nothing of its release.
TEST_F(OverThePicture, AKeyHeldAsTheHelpComesIsLetGo) {
  StartHost();
  Key(SDLK_LEFT, true);
  Drain();
  Input.Update();
  ASSERT_TRUE(Input.States[isLeft]);
  Press(SDLK_F1);
  Key(SDLK_LEFT, false);
  EXPECT_EQ(Drain(), THeardKinds{THostEvent::FocusLost});
  Press(SDLK_RETURN);
  EXPECT_EQ(Drain(), THeardKinds{THostEvent::FocusGained});
  Input.Update();
  EXPECT_EQ(Input.HeldNow(), TDXInputStates());
  EXPECT_EQ(KeysHeard, std::vector<uint16_t>{VK_LEFT});
}

TEST_F(OverThePicture, BehindAnotherWindowASignSaysClickToGoOn) {
  StartHost();
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(Drain(), THeardKinds{THostEvent::FocusLost});
  EXPECT_FALSE(App->Host().Active());
  EXPECT_GT(PixelsOtherThan(Window, Blue, Middle), 1000) << "the sign";
  EXPECT_TRUE(FrameUntouched());

  // Back in front the game still waits: it goes on when the player says so.
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(Drain().empty());
  EXPECT_FALSE(App->Host().Active());
  EXPECT_GT(PixelsOtherThan(Window, Blue, Middle), 1000);

  Click();
  EXPECT_EQ(Drain(), THeardKinds{THostEvent::FocusGained});
  EXPECT_TRUE(App->Host().Active());
  EXPECT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0);

  // A key does it too, and the game does not hear it.
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Press(SDLK_z);
  EXPECT_EQ(Drain(), (THeardKinds{THostEvent::FocusLost, THostEvent::FocusGained}));
  EXPECT_TRUE(KeysHeard.empty());
}

TEST_F(OverThePicture, ANewPlayersHintStaysOverTheTitleForAWhile) {
  StartHost({}, "Z or Space to start");
  App->Host().Present(Frame);
  EXPECT_GT(PixelsOtherThan(Window, Blue, TopFifth), 500);
  Now += 7000;
  App->Host().Present(Frame);
  EXPECT_GT(PixelsOtherThan(Window, Blue, TopFifth), 500) << "still there after seven seconds";
  Now += 2000;
  App->Host().Present(Frame);
  EXPECT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0) << "gone after nine";
}

TEST_F(OverThePicture, TheHintGoesWhenPlayBegins) {
  StartHost({}, "Z or Space to start");
  App->Host().Present(Frame);
  ASSERT_GT(PixelsOtherThan(Window, Blue, TopFifth), 500);
  App->Host().ScreenShown(TGameScreen::Play);
  App->Host().Present(Frame);
  EXPECT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0);
}

// A new player's game that did not reach the table: back on the title, the host says
// what the table needs; not after a game that reached it, nor after the first few games.
TEST_F(OverThePicture, AfterAGameShortOfTheTableTheTitleSaysWhatItNeeds) {
  struct TCase {
    int32_t StartedBefore;
    bool ReachedTheTable;
    bool Told;
  };
  for (const TCase& c : {TCase{0, false, true}, TCase{0, true, false}, TCase{NewPlayersGames - 1, false, true},
                         TCase{NewPlayersGames, false, false}}) {
    TPlayerSettings player;
    player.GamesStarted = c.StartedBefore;
    int32_t asked = 0;
    StartHost(player, "", [&asked] {
      ++asked;
      return std::string("The table starts at 1,000");
    });
    App->Host().ScreenShown(TGameScreen::Play);
    App->Host().Present(Frame);
    EXPECT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0) << "nothing over play";
    if (c.ReachedTheTable) {
      App->Host().ScreenShown(TGameScreen::NameEntry);
      App->Host().ScreenShown(TGameScreen::Play);
    }
    App->Host().ScreenShown(TGameScreen::Title);
    App->Host().Present(Frame);
    EXPECT_EQ(PixelsOtherThan(Window, Blue, TopFifth) > 500, c.Told)
        << c.StartedBefore << " games before, the table " << (c.ReachedTheTable ? "reached" : "missed");
    EXPECT_EQ(asked, c.Told ? 1 : 0);
    Now += 9000;
    App->Host().Present(Frame);
    EXPECT_EQ(PixelsOtherThan(Window, Blue, Everywhere), 0) << "said once, for a while";
    App.reset();
    SDL_Quit();
  }
}

TEST_F(OverThePicture, TheKeysThePlayerChose) {
  TPlayerSettings player;
  ASSERT_TRUE(ReadSettingsText("key.up = w\nkey.help = h\n", player).empty());
  StartHost(player);
  for (const SDL_Keycode key : {SDLK_w, SDLK_k, SDLK_UP, SDLK_F1}) Press(key);
  Drain();
  EXPECT_EQ(KeysHeard, (std::vector<uint16_t>{VK_UP, VK_F1})) << "W is up, K is no longer, F1 is the game's";
  EXPECT_TRUE(App->Host().Active());
  Press(SDLK_h);
  Drain();
  EXPECT_FALSE(App->Host().Active()) << "H shows the help";
}

TEST_F(OverThePicture, FramesPassedOverAreSilent) {
  StartHost();
  auto* mixer = dynamic_cast<TMixerAudio*>(App->Host().Audio());
  ASSERT_NE(mixer, nullptr) << "no mixer on the dummy sound driver";
  const float full = mixer->Gain();
  ASSERT_GT(full, 0);
  App->Host().SetPassingOver(true);
  EXPECT_EQ(mixer->Gain(), 0);
  App->Host().SetPassingOver(false);
  EXPECT_EQ(mixer->Gain(), full);
}

}  // namespace
