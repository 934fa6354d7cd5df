// The input state set: bindings, latching of presses, the joystick's dead zone, and no
// input while the window is not in front.
#include <gtest/gtest.h>

#include "assets/settings.h"
#include "components/application.h"
#include "components/dxinput.h"
#include "components/virtual_keys.h"
#include "hosts/headless/headless_host.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto host = std::make_unique<THeadlessHost>();
    // The raw pointer is taken before the host is moved into the application, which owns it from
    // then on; it is valid only until TearDown deletes the application.
    FHost = host.get();
    Application = new TApplication(std::move(host));
    // This runs after the application is created, so each test starts with a fresh application and
    // the bindings from the settings applied to Input.
    ApplyInputSettings(Input);
  }
  void TearDown() override {
    delete Application;
    Application = nullptr;
  }
  THeadlessHost* FHost = nullptr;
  TDXInput Input;
};

TEST_F(InputTest, EveryBoundKeyHoldsItsState) {
  struct Case {
    uint16_t Key;
    TDXInputState State;
  };
  const Case cases[] = {
      {'K', isUp},          {VK_UP, isUp},         {VK_NUMPAD8, isUp},  {'J', isDown},
      {VK_DOWN, isDown},    {VK_NUMPAD2, isDown},  {'H', isLeft},       {VK_LEFT, isLeft},
      {VK_NUMPAD4, isLeft}, {'L', isRight},        {VK_RIGHT, isRight}, {VK_NUMPAD6, isRight},
      {'Z', isButton1},     {VK_SPACE, isButton1}, {'X', isButton2},    {VK_RETURN, isButton2},
      {VK_F2, isButton9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    // Clearing the set first means the count check below sees only what this one key produced.
    Input.States.reset();
    Input.SetKeyHeld(c.Key, true);
    Input.Update();
    EXPECT_TRUE(Input.States[c.State]);
    // A count of one shows each bound key feeds exactly one state.
    EXPECT_EQ(Input.States.count(), 1u);
    Input.SetKeyHeld(c.Key, false);
    // Releasing and updating clears the state again, so held states are recomputed from the keys
    // at each Update.
    Input.Update();
    EXPECT_FALSE(Input.States[c.State]);
  }
}

TEST_F(InputTest, UnboundKeysHoldNothing) {
  // VK_NUMPAD0 + 5 is the numpad 5 key, which stays unbound while numpad 8, 2, 4 and 6 steer.
  for (uint16_t key : {uint16_t('A'), uint16_t('P'), VK_ESCAPE, VK_BACK, uint16_t(VK_NUMPAD0 + 5)}) {
    Input.SetKeyHeld(key, true);
    Input.Update();
    EXPECT_TRUE(Input.States.none()) << key;
    // The release is seen by the next iteration's Update, so each key is checked on its own.
    Input.SetKeyHeld(key, false);
  }
}

TEST_F(InputTest, StateHeldByEitherOfTwoKeysStaysWhileOneIsDown) {
  Input.SetKeyHeld('K', true);
  Input.SetKeyHeld(VK_UP, true);
  Input.Update();
  Input.SetKeyHeld(VK_UP, false);
  Input.Update();
  EXPECT_TRUE(Input.States[isUp]);
  Input.SetKeyHeld('K', false);
  Input.Update();
  EXPECT_FALSE(Input.States[isUp]);
}

TEST_F(InputTest, ConsumedPressReturnsOnlyAfterReleaseAndNewPress) {
  Input.SetKeyHeld('Z', true);
  Input.Update();
  ASSERT_TRUE(Input.States[isButton1]);
  // Clearing the bit stands in for the game consuming the press; the key stays down, yet the later
  // Updates do not set it again until it is released and pressed anew.
  Input.States.reset(isButton1);
  for (int frame = 0; frame < 5; ++frame) {
    Input.Update();
    EXPECT_FALSE(Input.States[isButton1]) << "held through frame " << frame;
  }
  Input.SetKeyHeld('Z', false);
  Input.Update();
  Input.SetKeyHeld('Z', true);
  Input.Update();
  EXPECT_TRUE(Input.States[isButton1]);
}

TEST_F(InputTest, JoystickCountsOnlyBeyondHalfItsTravel) {
  struct Case {
    int32_t X, Y;
    bool Left, Right, Up, Down;
  };
  // Negative X is left and negative Y is up; 500 is exactly half the travel and still counts as
  // nothing, so a direction needs more than half.
  const Case cases[] = {
      {-333, 0, false, false, false, false},  // a third of the way: the dead zone
      {-750, 0, true, false, false, false},   // three quarters
      {750, 0, false, true, false, false},     {0, -750, false, false, true, false},
      {0, 750, false, false, false, true},     {500, 500, false, false, false, false},
      {-1000, 1000, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
    Input.States.reset();
    Input.SetJoystickAxis(0, c.X);
    Input.SetJoystickAxis(1, c.Y);
    Input.Update();
    EXPECT_EQ(Input.States[isLeft], c.Left);
    EXPECT_EQ(Input.States[isRight], c.Right);
    EXPECT_EQ(Input.States[isUp], c.Up);
    EXPECT_EQ(Input.States[isDown], c.Down);
    // Re-centring with an Update lets the next case start from rest.
    Input.SetJoystickAxis(0, 0);
    Input.SetJoystickAxis(1, 0);
    Input.Update();
  }
}

TEST_F(InputTest, JoystickButtonsFeedTheButtonStates) {
  Input.SetJoystickButton(1, true);
  Input.SetJoystickButton(2, true);
  // Joystick buttons count from 1: button 1 feeds isButton1 and button 32 feeds isButton32.
  Input.SetJoystickButton(32, true);
  Input.Update();
  EXPECT_TRUE(Input.States[isButton1]);
  EXPECT_TRUE(Input.States[isButton2]);
  EXPECT_TRUE(Input.States[isButton32]);
}

TEST_F(InputTest, NothingReachesTheSetWhileAnotherWindowIsInFront) {
  // While the window is inactive, Update leaves the set empty but still tracks what is held, so
  // once the window is active again the next Update reports it with no new press.
  FHost->WindowActive = false;
  Input.SetKeyHeld(VK_LEFT, true);
  Input.SetJoystickButton(1, true);
  Input.Update();
  EXPECT_TRUE(Input.States.none());
  FHost->WindowActive = true;
  Input.Update();
  EXPECT_TRUE(Input.States[isLeft]);
  EXPECT_TRUE(Input.States[isButton1]);
}

}  // namespace

namespace {

// A press and release that both come before one Update still set the state for that frame; the
// following Update clears it.
TEST_F(InputTest, ATapShorterThanAFrameStillCountsAsAPress) {
  Input.SetKeyHeld('Z', true);
  Input.SetKeyHeld('Z', false);
  Input.Update();
  EXPECT_TRUE(Input.States[isButton1]);
  Input.Update();  // let go by now
  EXPECT_FALSE(Input.States[isButton1]);
  Input.SetJoystickButton(2, true);
  Input.SetJoystickButton(2, false);
  Input.Update();
  EXPECT_TRUE(Input.States[isButton2]);
}

}  // namespace
