// The player's keys and a pad's buttons as the game hears them (hosts/player_keys.h,
// hosts/player_pad.h): only events the game already knows, its own keys as themselves,
// a key chosen for an action as that action's key, letters typed as letters while a name
// is typed; a pad's Start as P, its Back as Escape once held, a short press of Back as the
// help, Back with Start as full screen, and a letter picker that types a name.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "components/virtual_keys.h"
#include "files/bindings.h"
#include "hosts/player_keys.h"
#include "hosts/player_pad.h"

namespace {

constexpr uint16_t F(int32_t number) { return uint16_t(VK_F1 + number - 1); }

TBindings Bound(const std::vector<std::pair<std::string, std::string>>& lines) {
  TBindingChoices choices;
  for (const auto& [setting, value] : lines) EXPECT_EQ(TakeBinding(setting, value, choices), "") << setting;
  return ResolveBindings(choices);
}

// What the game hears of a run of presses and releases, written short: "v38" a key down
// with code 38, "^38" its release, "b1" button 1 down, "B1" up; and the host's actions.
struct THeard {
  std::vector<std::string> Events;
  std::vector<TAction> HostActions;
};

std::string Short(const THostEvent& event) {
  switch (event.Kind) {
    case THostEvent::KeyDown: return (event.Repeat ? "r" : "v") + std::to_string(event.Key);
    case THostEvent::KeyUp: return "^" + std::to_string(event.Key);
    case THostEvent::JoyButton: return (event.Pressed ? "b" : "B") + std::to_string(event.Button);
    case THostEvent::JoyAxis: return "a" + std::to_string(event.Axis) + "=" + std::to_string(event.Value);
    default: return "?";
  }
}

// A key: its id, its code, down (or a repeat) or up.
struct TKeyStep {
  int32_t Id;
  uint16_t Key;
  enum { Down, Repeat, Up } How;
  std::optional<TGameScreen> Screen = std::nullopt;  // the game shows this from here on
};

struct TKeysCase {
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Bindings;
  std::vector<TKeyStep> Steps;
  std::vector<std::string> Events;
  std::vector<TAction> HostActions;
  TGameScreen Screen = TGameScreen::Play;
};

void PrintTo(const TKeysCase& c, std::ostream* os) { *os << c.Name; }

class PlayersKeys : public ::testing::TestWithParam<TKeysCase> {};

TEST_P(PlayersKeys, ReachTheGameAsItsOwn) {
  const TKeysCase& c = GetParam();
  TKeyTranslator keys(Bound(c.Bindings));
  keys.SetScreen(c.Screen);
  THeard heard;
  for (const TKeyStep& step : c.Steps) {
    if (step.Screen) keys.SetScreen(*step.Screen);
    const TKeyOutcome outcome =
        step.How == TKeyStep::Up ? keys.Release(step.Id) : keys.Press(step.Id, step.Key, step.How == TKeyStep::Repeat);
    if (outcome.Event) heard.Events.push_back(Short(*outcome.Event));
    if (outcome.HostAction) heard.HostActions.push_back(*outcome.HostAction);
  }
  EXPECT_EQ(heard.Events, c.Events);
  EXPECT_EQ(heard.HostActions, c.HostActions);
}

constexpr auto Down = TKeyStep::Down;
constexpr auto Repeat = TKeyStep::Repeat;
constexpr auto Up = TKeyStep::Up;
constexpr uint16_t W = 'W', K = 'K', P = 'P', M = 'M';

INSTANTIATE_TEST_SUITE_P(
    , PlayersKeys,
    ::testing::Values(
        TKeysCase{"TheGamesOwnAsThemselves",
                  {},
                  {{1, K, Down}, {1, K, Up}, {2, VK_UP, Down}, {2, VK_UP, Up}, {3, P, Down}, {4, VK_ESCAPE, Down}},
                  {"v75", "^75", "v38", "^38", "v80", "v27"},
                  {}},
        TKeysCase{
            "OthersAsThemselves", {}, {{1, 'O', Down}, {1, 'O', Up}, {2, F(2), Down}}, {"v79", "^79", "v113"}, {}},
        TKeysCase{"TheHostsNeverReachTheGame",
                  {},
                  {{1, F(1), Down}, {1, F(1), Repeat}, {1, F(1), Up}, {2, F(11), Down}, {2, F(11), Up}},
                  {},
                  {TAction::Help, TAction::FullScreen}},
        TKeysCase{"TheVolumeSlidesWhileHeld",
                  {},
                  {{1, F(8), Down}, {1, F(8), Repeat}, {1, F(8), Up}, {2, F(7), Down}, {2, F(7), Repeat}},
                  {},
                  {TAction::VolumeDown, TAction::VolumeDown, TAction::Mute}},
        TKeysCase{"AChosenKeyIsTheActionsKey",
                  {{"key.up", "w"}},
                  {{1, W, Down}, {1, W, Repeat}, {1, W, Up}},
                  {"v38", "r38", "^38"},
                  {}},
        TKeysCase{"AKeyTakenAwayIsNotHeard", {{"key.up", "w"}}, {{1, K, Down}, {1, K, Up}}, {}, {}},
        TKeysCase{"WhileANameIsTypedLettersAreLetters",
                  {{"key.up", "w"}, {"key.mute", "m"}},
                  {{1, W, Down}, {1, W, Up}, {2, K, Down}, {3, M, Down}, {4, VK_RETURN, Down}, {5, F(8), Down}},
                  {"v87", "^87", "v75", "v77", "v13"},
                  {TAction::VolumeDown},
                  TGameScreen::NameEntry},
        TKeysCase{"APauseKeyOfTheirOwn",
                  {{"key.pause", "pause"}},
                  {{1, 19, Down}, {1, 19, Up}, {2, P, Down}, {2, P, Up}, {3, P, Down, TGameScreen::NameEntry}},
                  {"v80", "^80", "v80"},
                  {}},
        TKeysCase{"WatchedAsThemselves",
                  {{"key.up", "w"}},
                  {{1, W, Down}, {2, VK_SPACE, Down}, {3, F(1), Down}},
                  {"v87", "v32"},
                  {TAction::Help},
                  TGameScreen::Watching},
        // Two keys give the game one: it lets go only when both are up.
        TKeysCase{"TwoKeysOneCode",
                  {{"key.up", "w up"}},
                  {{1, W, Down}, {2, VK_UP, Down}, {1, W, Up}, {2, VK_UP, Up}},
                  {"v38", "v38", "^38"},
                  {}},
        // A key held as a name entry begins is let go of as it was pressed.
        TKeysCase{"ReleasedAsPressed",
                  {{"key.up", "w"}},
                  {{1, W, Down}, {1, W, Up, TGameScreen::NameEntry}},
                  {"v38", "^38"},
                  {}},
        TKeysCase{"AReleaseNeverPressedIsNotHeard", {}, {{1, K, Up}, {2, K, Repeat}}, {}, {}}),
    [](const ::testing::TestParamInfo<TKeysCase>& test) { return std::string(test.param.Name); });

TEST(ForgottenKeys, NeitherRepeatNorRelease) {
  TKeyTranslator keys;
  ASSERT_TRUE(keys.Press(1, VK_LEFT, false).Event);
  keys.Forget();
  EXPECT_FALSE(keys.Press(1, VK_LEFT, true).Event);
  EXPECT_FALSE(keys.Release(1).Event);
}

// A pad, driven as the host drives it: buttons and steering at the host's milliseconds.
class PadActions : public ::testing::Test {
 protected:
  void Use(const TBindings& bindings) { Pad.SetBindings(bindings); }

  void Press(TPadButton button) { Acted(Pad.Button(button, true, Now)); }
  void Release(TPadButton button) { Acted(Pad.Button(button, false, Now)); }
  void Tap(TPadButton button) {
    Press(button);
    Release(button);
  }
  void Steer(int32_t axis, int32_t value) { Taken.push_back(Pad.Steering(axis, value, Now)); }
  void Wait(uint64_t ms) {
    Now += ms;
    Pad.Tick(Now);
  }
  char Letter() const { return Pad.Letter(); }
  void Acted(std::optional<TAction> action) {
    if (action) Actions.push_back(*action);
  }
  std::vector<std::string> Heard() {
    std::vector<std::string> heard;
    for (const THostEvent& event : Pending) heard.push_back(Short(event));
    Pending.clear();
    return heard;
  }

  std::deque<THostEvent> Pending;
  TPadActions Pad{Pending};
  uint64_t Now = 1000;
  std::vector<TAction> Actions;
  std::vector<bool> Taken;
};

TEST_F(PadActions, TheButtonsAreTheGamesButtons) {
  Tap(TPadButton::A);
  Tap(TPadButton::B);
  Tap(TPadButton::X);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"b1", "B1", "b2", "B2", "b3", "B3"}));
}

TEST_F(PadActions, StartIsThePauseKey) {
  Press(TPadButton::Start);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"v80"}));
  Release(TPadButton::Start);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"^80"}));
  EXPECT_TRUE(Actions.empty());
}

TEST_F(PadActions, BackHeldForAMomentIsEscape) {
  Press(TPadButton::Back);
  Wait(PadHoldToQuitMs - 1);
  EXPECT_TRUE(Heard().empty()) << "not yet";
  EXPECT_GT(Pad.HoldShare(Now), 900);
  Wait(1);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"v27", "^27"}));
  EXPECT_EQ(Pad.HoldShare(Now), 0);
  Wait(5000);
  Release(TPadButton::Back);
  EXPECT_TRUE(Heard().empty()) << "once only, and its release is nothing";
  EXPECT_TRUE(Actions.empty());
}

TEST_F(PadActions, AShortPressOfBackIsTheHelp) {
  Press(TPadButton::Back);
  EXPECT_EQ(Pad.HoldShare(Now), 0) << "a tap shows no hold";
  Wait(HoldShownAfterMs + 100);
  EXPECT_GT(Pad.HoldShare(Now), 0);
  Release(TPadButton::Back);
  Wait(PadHoldToQuitMs);
  EXPECT_TRUE(Heard().empty());
  EXPECT_EQ(Actions, std::vector<TAction>{TAction::Help});
}

TEST_F(PadActions, BackWithStartIsFullScreenAndNothingElse) {
  Press(TPadButton::Back);
  Wait(200);
  Tap(TPadButton::Start);
  Wait(PadHoldToQuitMs);
  Release(TPadButton::Back);
  EXPECT_TRUE(Heard().empty()) << "neither P nor Escape";
  EXPECT_EQ(Actions, std::vector<TAction>{TAction::FullScreen});
}

TEST_F(PadActions, WhileANameIsTypedBackOnlyShowsTheHelp) {
  Pad.SetScreen(TGameScreen::NameEntry);
  Press(TPadButton::Back);
  Wait(PadHoldToQuitMs * 2);
  EXPECT_EQ(Pad.HoldShare(Now), 0);
  Release(TPadButton::Back);
  EXPECT_TRUE(Heard().empty());
  EXPECT_EQ(Actions, std::vector<TAction>{TAction::Help});
}

TEST_F(PadActions, WatchingStartIsTheWatchersSpace) {
  Pad.SetScreen(TGameScreen::Watching);
  Tap(TPadButton::Start);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"v32", "^32"}));
}

TEST_F(PadActions, ButtonsThePlayerMoved) {
  Use(Bound({{"pad.button1", "x y"}, {"pad.help", "a"}}));
  Tap(TPadButton::A);
  EXPECT_TRUE(Heard().empty()) << "A is the help now, and no longer button 1";
  EXPECT_EQ(Actions, std::vector<TAction>{TAction::Help});
  // Two buttons hold button 1: the game lets go of it once both are up.
  Press(TPadButton::X);
  Press(TPadButton::Y);
  Release(TPadButton::X);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"b1"}));
  Release(TPadButton::Y);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"B1"}));
}

TEST_F(PadActions, ThePickerTypesANameAsTheKeyboardWould) {
  Press(TPadButton::A);
  ASSERT_EQ(Heard(), (std::vector<std::string>{"b1"}));
  Pad.SetScreen(TGameScreen::NameEntry);
  Pad.SetPicking(true);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"B1"})) << "the game lets go of what the pad held";
  Release(TPadButton::A);
  EXPECT_EQ(Letter(), 'A');
  Steer(1, -1000);  // up: B
  Steer(1, 0);
  Steer(1, -1000);  // up: C
  Steer(1, -300);   // within half the travel: let go
  Tap(TPadButton::A);
  Steer(1, 1000);  // down: B
  Steer(1, 0);
  Steer(0, 1000);  // right types it
  Steer(0, 0);
  Steer(0, -1000);  // left rubs out
  Steer(0, 0);
  Tap(TPadButton::B);
  Steer(1, 1000);  // down from B, three times: A, the space at the end, 9
  Steer(1, 0);
  Steer(1, 1000);
  Steer(1, 0);
  Steer(1, 1000);
  Steer(1, 0);
  Tap(TPadButton::A);
  Tap(TPadButton::Start);
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{"v67", "^67", "v66", "^66", "v8", "^8", "v8", "^8", "v57", "^57", "v13", "^13"}));
  EXPECT_EQ(Taken, std::vector<bool>(Taken.size(), true)) << "the steering is the picker's, not the game's";
  EXPECT_TRUE(Actions.empty());
}

TEST_F(PadActions, ALetterHeldStepsOnAsAKeyRepeats) {
  Pad.SetPicking(true);
  Steer(1, -1000);  // B
  Wait(PickerRepeatAfterMs - 1);
  EXPECT_EQ(Letter(), 'B');
  Wait(1);                        // C
  Wait(PickerRepeatEveryMs * 2);  // E
  EXPECT_EQ(Letter(), 'E');
  Steer(1, 0);
  Wait(PickerRepeatAfterMs * 3);
  EXPECT_EQ(Letter(), 'E');
  EXPECT_FALSE(Pad.NextTick());
}

TEST_F(PadActions, WithoutThePickerTheSteeringIsTheGames) {
  Steer(1, -1000);
  EXPECT_EQ(Taken, std::vector<bool>{false});
}

}  // namespace
