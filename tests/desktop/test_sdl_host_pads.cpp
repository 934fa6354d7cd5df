// The SDL host's game pads and its full-screen key, driven through SDL itself: virtual
// pads stand in for real ones (SDL knows a virtual pad of the controller type as a game
// controller and one of no type as a bare joystick), and key events are queued as the
// window system would queue them. Runs on SDL's dummy display and sound drivers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "components/application.h"
#include "components/dxinput.h"
#include "components/virtual_keys.h"
#include "hosts/sdl/sdl_host.h"
#include "tests/desktop/sdl_test_support.h"

namespace {

struct TPad {
  int Index = -1;
  SDL_Joystick* Handle = nullptr;  // the test's own, for moving the virtual controls
};

class SdlHostPads : public ::testing::Test {
 protected:
  void SetUp() override {
    // Never a real window or sound card, however the tests are started.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The pad subsystem stays up across the host's own start, so pads can be plugged in
    // before it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    Input.ActiveOnly = false;  // no window is in front on the dummy display
  }

  void TearDown() override {
    for (TPad& pad : Pads) {
      if (pad.Handle) SDL_JoystickClose(pad.Handle);
    }
    App.reset();
    SDL_Quit();
  }

  void StartHost() {
    App = std::make_unique<TApplication>(CreateSdlHost());
    App->Input = &Input;
    Drain();
  }

  TPad& PlugController() {
    return Plug(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0));
  }
  // Two axes, eight buttons and a hat, with no mapping.
  TPad& PlugJoystick() { return Plug(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8, 1)); }

  TPad& Plug(int index) {
    EXPECT_GE(index, 0) << SDL_GetError();
    TPad pad;
    pad.Index = index;
    pad.Handle = SDL_JoystickOpen(index);
    EXPECT_NE(pad.Handle, nullptr) << SDL_GetError();
    Pads.push_back(pad);
    return Pads.back();
  }

  void Pull(TPad& pad) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad.Handle);
    SDL_JoystickClose(pad.Handle);
    pad.Handle = nullptr;
    int index = 0;
    while (index < SDL_NumJoysticks() && SDL_JoystickGetDeviceInstanceID(index) != id) ++index;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  }

  std::vector<THostEvent> Drain() { return DrainHostEvents(*App); }

  // What the devices hold once a frame has read them (a tap since the last frame counts once).
  TDXInputStates Held() {
    Input.Update();
    return Input.HeldNow();
  }

  TDXInput Input;
  std::unique_ptr<TApplication> App;
  std::deque<TPad> Pads;  // stays put as pads are added: tests hold on to them
};

bool HasAxis(const std::vector<THostEvent>& events, int32_t axis, int32_t value) {
  for (const THostEvent& e : events) {
    if (e.Kind == THostEvent::JoyAxis && e.Axis == axis && e.Value == value) return true;
  }
  return false;
}

bool HasButton(const std::vector<THostEvent>& events, int32_t button, bool pressed) {
  for (const THostEvent& e : events) {
    if (e.Kind == THostEvent::JoyButton && e.Button == button && e.Pressed == pressed) return true;
  }
  return false;
}

bool HasPadEvent(const std::vector<THostEvent>& events) {
  for (const THostEvent& e : events) {
    if (e.Kind == THostEvent::JoyAxis || e.Kind == THostEvent::JoyButton) return true;
  }
  return false;
}

// One control of a pad, moved and let go, and the input state it holds meanwhile.
struct TControlCase {
  const char* Name;
  bool IsAxis;  // else a button (or, for the bare joystick, a hat position)
  int Index;
  int Value;  // axis reading, or hat position
  TDXInputState Expected;
};

void PrintTo(const TControlCase& c, std::ostream* os) { *os << c.Name; }

class ControllerControls : public SdlHostPads, public ::testing::WithParamInterface<TControlCase> {};

TEST_P(ControllerControls, SteerAndPressWithoutSetUp) {
  const TControlCase& c = GetParam();
  StartHost();
  TPad& pad = PlugController();
  Drain();
  ASSERT_TRUE(SDL_IsGameController(pad.Index));

  if (c.IsAxis) {
    SDL_JoystickSetVirtualAxis(pad.Handle, c.Index, int16_t(c.Value));
  } else {
    SDL_JoystickSetVirtualButton(pad.Handle, c.Index, SDL_PRESSED);
  }
  Drain();
  TDXInputStates expected;
  expected.set(c.Expected);
  EXPECT_EQ(Held(), expected);

  if (c.IsAxis) {
    SDL_JoystickSetVirtualAxis(pad.Handle, c.Index, 0);
  } else {
    SDL_JoystickSetVirtualButton(pad.Handle, c.Index, SDL_RELEASED);
  }
  Drain();
  EXPECT_EQ(Held(), TDXInputStates());
}

INSTANTIATE_TEST_SUITE_P(
    , ControllerControls,
    ::testing::Values(TControlCase{"StickLeft", true, SDL_CONTROLLER_AXIS_LEFTX, -32768, isLeft},
                      TControlCase{"StickRight", true, SDL_CONTROLLER_AXIS_LEFTX, 30000, isRight},
                      TControlCase{"StickUp", true, SDL_CONTROLLER_AXIS_LEFTY, -30000, isUp},
                      TControlCase{"StickDown", true, SDL_CONTROLLER_AXIS_LEFTY, 32767, isDown},
                      TControlCase{"DPadLeft", false, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, isLeft},
                      TControlCase{"DPadRight", false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, isRight},
                      TControlCase{"DPadUp", false, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, isUp},
                      TControlCase{"DPadDown", false, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, isDown},
                      TControlCase{"AIsButton1", false, SDL_CONTROLLER_BUTTON_A, 0, isButton1},
                      TControlCase{"BIsButton2", false, SDL_CONTROLLER_BUTTON_B, 0, isButton2}),
    [](const ::testing::TestParamInfo<TControlCase>& test) { return std::string(test.param.Name); });

class JoystickControls : public SdlHostPads, public ::testing::WithParamInterface<TControlCase> {};

TEST_P(JoystickControls, ABareJoystickIsJoystickZero) {
  const TControlCase& c = GetParam();
  StartHost();
  TPad& pad = PlugJoystick();
  Drain();
  ASSERT_FALSE(SDL_IsGameController(pad.Index));

  if (c.IsAxis) {
    SDL_JoystickSetVirtualAxis(pad.Handle, c.Index, int16_t(c.Value));
  } else if (c.Index < 0) {
    SDL_JoystickSetVirtualHat(pad.Handle, 0, Uint8(c.Value));
  } else {
    SDL_JoystickSetVirtualButton(pad.Handle, c.Index, SDL_PRESSED);
  }
  Drain();
  TDXInputStates expected;
  expected.set(c.Expected);
  EXPECT_EQ(Held(), expected);

  if (c.IsAxis) {
    SDL_JoystickSetVirtualAxis(pad.Handle, c.Index, 0);
  } else if (c.Index < 0) {
    SDL_JoystickSetVirtualHat(pad.Handle, 0, SDL_HAT_CENTERED);
  } else {
    SDL_JoystickSetVirtualButton(pad.Handle, c.Index, SDL_RELEASED);
  }
  Drain();
  EXPECT_EQ(Held(), TDXInputStates());
}

INSTANTIATE_TEST_SUITE_P(
    , JoystickControls,
    ::testing::Values(TControlCase{"AxisLeft", true, 0, -32768, isLeft},
                      TControlCase{"AxisDown", true, 1, 32767, isDown},
                      TControlCase{"HatRight", false, -1, SDL_HAT_RIGHT, isRight},
                      TControlCase{"HatUp", false, -1, SDL_HAT_UP, isUp},
                      TControlCase{"FirstButtonIsButton1", false, 0, 0, isButton1},
                      TControlCase{"SecondButtonIsButton2", false, 1, 0, isButton2},
                      TControlCase{"EighthButtonIsButton8", false, 7, 0, TDXInputState(isButton1 + 7)}),
    [](const ::testing::TestParamInfo<TControlCase>& test) { return std::string(test.param.Name); });

TEST_F(SdlHostPads, APadPluggedInBeforeTheStartPlaysAtOnce) {
  TPad& pad = PlugController();
  StartHost();

  SDL_JoystickSetVirtualButton(pad.Handle, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  EXPECT_TRUE(HasButton(Drain(), 1, true));
}

TEST_F(SdlHostPads, TheDPadWinsOverTheStickWhileHeld) {
  StartHost();
  TPad& pad = PlugController();
  Drain();

  SDL_JoystickSetVirtualAxis(pad.Handle, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  SDL_JoystickSetVirtualButton(pad.Handle, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
  Drain();
  EXPECT_TRUE(Held()[isLeft]);
  EXPECT_FALSE(Held()[isRight]);

  SDL_JoystickSetVirtualButton(pad.Handle, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_RELEASED);
  Drain();
  EXPECT_TRUE(Held()[isRight]) << "the stick still pushed steers again";
  EXPECT_FALSE(Held()[isLeft]);
}

TEST_F(SdlHostPads, APadPulledOutIsLetGoAndTheNextOneTakesOver) {
  StartHost();
  TPad& controller = PlugController();
  TPad& joystick = PlugJoystick();
  Drain();

  // The game controller is joystick 0; the bare joystick waits.
  SDL_JoystickSetVirtualButton(joystick.Handle, 0, SDL_PRESSED);
  EXPECT_FALSE(HasPadEvent(Drain()));
  SDL_JoystickSetVirtualButton(controller.Handle, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(controller.Handle, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Drain();
  ASSERT_TRUE(Held()[isButton1]);
  ASSERT_TRUE(Held()[isLeft]);

  Pull(controller);
  const std::vector<THostEvent> released = Drain();
  EXPECT_TRUE(HasButton(released, 1, false));
  EXPECT_TRUE(HasAxis(released, 0, 0));
  EXPECT_EQ(Held(), TDXInputStates());

  SDL_JoystickSetVirtualButton(joystick.Handle, 0, SDL_RELEASED);
  Drain();
  SDL_JoystickSetVirtualButton(joystick.Handle, 1, SDL_PRESSED);
  EXPECT_TRUE(HasButton(Drain(), 2, true)) << "the bare joystick is joystick 0 now";
}

TEST_F(SdlHostPads, ABareJoystickGivesWayToAGameController) {
  StartHost();
  TPad& joystick = PlugJoystick();
  Drain();
  SDL_JoystickSetVirtualButton(joystick.Handle, 0, SDL_PRESSED);
  Drain();
  ASSERT_TRUE(Held()[isButton1]);

  TPad& controller = PlugController();
  const std::vector<THostEvent> switched = Drain();
  EXPECT_TRUE(HasButton(switched, 1, false)) << "what the joystick held is let go";
  EXPECT_FALSE(Held()[isButton1]);

  SDL_JoystickSetVirtualButton(joystick.Handle, 0, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(joystick.Handle, 1, SDL_PRESSED);
  EXPECT_FALSE(HasPadEvent(Drain())) << "the joystick no longer plays";
  SDL_JoystickSetVirtualButton(controller.Handle, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
  EXPECT_TRUE(HasButton(Drain(), 2, true));
  EXPECT_TRUE(Held()[isButton2]);
}

TEST_F(SdlHostPads, PluggingInAndPullingOutWithNoPadLeftIsQuiet) {
  StartHost();
  TPad& pad = PlugJoystick();
  Drain();
  Pull(pad);
  Drain();
  EXPECT_EQ(Held(), TDXInputStates());

  TPad& again = PlugJoystick();
  Drain();
  SDL_JoystickSetVirtualAxis(again.Handle, 0, 32767);
  Drain();
  EXPECT_TRUE(Held()[isRight]) << "a pad plugged in again plays again";
}

// Alt+Enter belongs to the host: it switches between full screen and a window, and the
// game sees neither its press nor its release.
class SdlHostFullScreenKey : public SdlHostPads {
 protected:
  void SetUp() override {
    SdlHostPads::SetUp();
    StartHost();
    ASSERT_TRUE(App->Host().OpenDisplay(800, 600)) << App->Host().Error();
    Drain();
    Window = TheHostsWindow();
    ASSERT_NE(Window, nullptr);
  }

  void Key(bool down, SDL_Keycode key, Uint16 mod, bool repeat = false) { PushKey(Window, key, down, mod, repeat); }

  // What reached the game of the Enter key: 'D' down, 'R' repeat, 'U' up.
  std::string EnterSeen() {
    std::string seen;
    for (const THostEvent& e : Drain()) {
      if (e.Key != VK_RETURN) continue;
      if (e.Kind == THostEvent::KeyDown) seen += e.Repeat ? 'R' : 'D';
      if (e.Kind == THostEvent::KeyUp) seen += 'U';
    }
    return seen;
  }

  bool FullScreen() const { return (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

  SDL_Window* Window = nullptr;
};

TEST_F(SdlHostFullScreenKey, TogglesBetweenFullScreenAndAWholeNumberWindow) {
  ASSERT_TRUE(FullScreen());

  Key(true, SDLK_RETURN, KMOD_LALT);
  Key(false, SDLK_RETURN, KMOD_LALT);
  EXPECT_EQ(EnterSeen(), "");
  EXPECT_FALSE(FullScreen());
  // The dummy desktop is 1024 x 768: one whole 800 x 600 fits, two do not.
  int w = 0, h = 0;
  SDL_GetWindowSize(Window, &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);

  Key(true, SDLK_KP_ENTER, KMOD_RALT);
  Key(false, SDLK_KP_ENTER, KMOD_RALT);
  EXPECT_EQ(EnterSeen(), "");
  EXPECT_TRUE(FullScreen());
}

struct TEnterCase {
  const char* Name;
  std::vector<std::tuple<bool, Uint16, bool>> Presses;  // down, modifiers, repeat
  std::string Seen;
  int Toggles;
};

void PrintTo(const TEnterCase& c, std::ostream* os) { *os << c.Name; }

class SdlHostEnterKey : public SdlHostFullScreenKey, public ::testing::WithParamInterface<TEnterCase> {};

TEST_P(SdlHostEnterKey, OnlyAPlainEnterReachesTheGame) {
  const TEnterCase& c = GetParam();
  const bool before = FullScreen();
  for (const auto& [down, mod, repeat] : c.Presses) Key(down, SDLK_RETURN, mod, repeat);
  EXPECT_EQ(EnterSeen(), c.Seen);
  EXPECT_EQ(FullScreen() != before, c.Toggles % 2 == 1);
}

INSTANTIATE_TEST_SUITE_P(
    , SdlHostEnterKey,
    ::testing::Values(
        TEnterCase{"Plain", {{true, KMOD_NONE, false}, {false, KMOD_NONE, false}}, "DU", 0},
        TEnterCase{
            "AltHeldThroughout", {{true, KMOD_LALT, false}, {true, KMOD_LALT, true}, {false, KMOD_LALT, false}}, "", 1},
        // Alt let go first: the repeats and the release still belong to the host.
        TEnterCase{
            "AltLetGoFirst", {{true, KMOD_LALT, false}, {true, KMOD_NONE, true}, {false, KMOD_NONE, false}}, "", 1},
        // Enter first, Alt after: a plain press, released in the game as it was pressed.
        TEnterCase{"AltAddedToAHeldEnter",
                   {{true, KMOD_NONE, false}, {true, KMOD_LALT, true}, {false, KMOD_LALT, false}},
                   "DRU",
                   0},
        // The release of Alt+Enter was lost behind another window: the next Enter counts.
        TEnterCase{
            "ReleaseLost", {{true, KMOD_LALT, false}, {true, KMOD_NONE, false}, {false, KMOD_NONE, false}}, "DU", 1},
        TEnterCase{
            "TwiceIsBack",
            {{true, KMOD_LALT, false}, {false, KMOD_LALT, false}, {true, KMOD_LALT, false}, {false, KMOD_LALT, false}},
            "",
            2}),
    [](const ::testing::TestParamInfo<TEnterCase>& test) { return std::string(test.param.Name); });

}  // namespace
