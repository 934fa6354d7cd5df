// A whole game with a game pad alone, from the title to a name stored in the high-score
// table and the program quit, on the real host with SDL's virtual game controller on its
// dummy display and sound drivers: not one keyboard event is sent. A starts, Start
// pauses and goes on, a short press of Back shows the help and any button takes it away,
// the letter picker types a name, Back held quits from the title.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/application.h"
#include "creatures/my_fish.h"
#include "creatures/population.h"
#include "files/bindings.h"
#include "game/game_state.h"
#include "game/random.h"
#include "hosts/sdl/sdl_host.h"
#include "shell/form.h"
#include "shell/help_page.h"
#include "shell/recorded_game.h"
#include "tests/desktop/sdl_test_support.h"
#include "tests/environment_test_support.h"
#include "tests/shell_test_support.h"

namespace {

constexpr uint64_t StepMs = 10;  // half a frame
// The picker's letter, as the host draws it.
constexpr uint32_t PickerYellow = 0xFFFFE65A;

class PadAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy display never gives the window the keyboard, and SDL keeps a pad's
    // events from a program whose windows have not got it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    RecordedRun = {};
    ResetProgramState();
    ForgetCreatures();
    TSdlHostSettings settings;
    settings.RealClock = [this] { return Now; };
    Application = new TApplication(CreateSdlHost(settings));
    ASSERT_TRUE(Application->Host().FindDisplay()) << Application->Host().Error();
    Application->Host().OpenAudio();
    Form = std::make_unique<TForm1>();
    ASSERT_TRUE(Form->Show());
    Application->Host().SetHelpPage([this] { return MakeHelpPage(*Form, DefaultBindings()); });
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Pad = SDL_JoystickOpen(index);
    ASSERT_NE(Pad, nullptr) << SDL_GetError();
    Window = TheHostsWindow();
    ASSERT_NE(Window, nullptr);
    Run(100);
  }

  void TearDown() override {
    if (Pad) SDL_JoystickClose(Pad);
    Application->Host().SetHelpPage(nullptr);
    Form.reset();
    delete Application;
    Application = nullptr;
    ResetProgramState();
    ForgetCreatures();
    SDL_Quit();
  }

  // Real time passes, and the loop does what it does in it: events, then frames.
  void Run(uint64_t ms) {
    for (uint64_t passed = 0; passed < ms && !Application->Terminated(); passed += StepMs) {
      Now += StepMs;
      Application->ProcessMessages();
      if (!Application->Terminated()) Application->HandleTimers();
    }
  }
  void Frames(int32_t count) { Run(uint64_t(count) * 20); }

  void Hold(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(Pad, button, down ? SDL_PRESSED : SDL_RELEASED);
    Run(40);
  }
  void Tap(SDL_GameControllerButton button) {
    Hold(button, true);
    Hold(button, false);
  }

  int64_t FramesRun() const { return Form->DXTimer1.EventCount(); }

  // Pixels of the colour where the picker's letter stands, under the game's prompt.
  int64_t PickerPixels() {
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = Shown(Window, w, h);
    int64_t count = 0;
    for (int y = h * 72 / 100; y < h * 84 / 100; ++y) {
      for (int x = w * 45 / 100; x < w * 55 / 100; ++x)
        count += pixels[size_t(y) * size_t(w) + size_t(x)] == PickerYellow;
    }
    return count;
  }

  TScratchFolder Folder;
  TScratchHome Home{Folder.Path()};
  uint64_t Now = 1000;
  std::unique_ptr<TForm1> Form;
  SDL_Joystick* Pad = nullptr;
  SDL_Window* Window = nullptr;
};

TEST_F(PadAlone, PlaysAWholeGameFromTheTitleToAStoredName) {
  ASSERT_EQ(TitleShowing, FlagSet);
  Tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(TitleShowing, FlagClear) << "A starts";

  Tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(Paused, FlagSet) << "Start pauses";
  const int64_t paused = FramesRun();
  Run(500);
  EXPECT_EQ(FramesRun(), paused);
  Tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(Paused, FlagClear) << "and goes on";

  SDL_JoystickSetVirtualAxis(Pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Frames(5);
  EXPECT_GT(MyFish->SpeedX, 0) << "the stick steers";
  SDL_JoystickSetVirtualAxis(Pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  Frames(1);

  // A short press of Back: the help over the paused game, taken away by any button,
  // which the game does not hear.
  Tap(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_FALSE(Application->Host().Active()) << "the help is up";
  const int64_t helped = FramesRun();
  Run(500);
  EXPECT_EQ(FramesRun(), helped) << "no frames behind the help";
  Hold(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(Application->Host().Active());
  Frames(2);
  EXPECT_FALSE(Form->DXInput1.States[isButton2]) << "the button that took the help away";
  Hold(SDL_CONTROLLER_BUTTON_B, false);

  // The lives run out with a score for the table.
  Score = 31000;
  Lives = -1;
  Frames(95);
  ASSERT_EQ(NameEntryState, NameEntryTyping);
  EXPECT_GT(PickerPixels(), 20) << "the letter picker under the game's prompt";

  // B, O, B: up once, take it; up thirteen more, take it; down thirteen, take it; then
  // rub the last out and take it again.
  Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
  Tap(SDL_CONTROLLER_BUTTON_A);
  for (int32_t i = 0; i < 13; ++i) Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
  Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  for (int32_t i = 0; i < 13; ++i) Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Tap(SDL_CONTROLLER_BUTTON_A);
  Tap(SDL_CONTROLLER_BUTTON_B);
  Tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(PlayerName.substr(0, 4), "BOB_");
  Tap(SDL_CONTROLLER_BUTTON_START);
  Frames(2);
  EXPECT_EQ(NameEntryState, NameEntryStored);
  EXPECT_EQ(Form->HighScores[1].NameText(), "BOB_________________");
  EXPECT_EQ(Form->HighScores[1].Score, Score) << "what the game scored, however the creatures went";
  EXPECT_EQ(PickerPixels(), 0) << "the picker is gone";

  Tap(SDL_CONTROLLER_BUTTON_A);
  Frames(2);
  ASSERT_EQ(TitleShowing, FlagSet) << "A plays again";

  // Back held for a moment quits from the title; a short hold does not.
  Hold(SDL_CONTROLLER_BUTTON_BACK, true);
  Run(500);
  EXPECT_FALSE(Form->Closed());
  Run(600);
  EXPECT_TRUE(Form->Closed()) << "held a second, Back quits";
}

}  // namespace
