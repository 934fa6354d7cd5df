// The player's keys and pad buttons: the defaults are the game's own bindings, a line of
// the settings file binds an action anew (or names what is wrong with it, and the default
// stays), and a key or button the player gives to one action is no longer another's.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "assets/settings.h"
#include "components/dxinput.h"
#include "components/virtual_keys.h"
#include "files/bindings.h"
#include "files/player_settings.h"
#include "shell/command_line.h"

namespace {

// Counts up from VK_F1, so F(1) is VK_F1 and F(12) is VK_F1 + 11; the tests below write function
// keys by their number this way.
constexpr uint16_t F(int32_t number) { return uint16_t(VK_F1 + number - 1); }

// Both helpers return a copy of one action's list, indexed by the action's underlying value. The
// list keeps the order in which its keys or buttons were bound.
std::vector<uint16_t> KeysOf(const TBindings& bindings, TAction action) { return bindings.Keys[size_t(action)]; }
std::vector<TPadButton> ButtonsOf(const TBindings& bindings, TAction action) {
  return bindings.Buttons[size_t(action)];
}

// The defaults must agree with what ApplyInputSettings puts into a fresh TDXInput for the six
// in-game states, and with GamesOwnKeys. The actions the input object has no state for are checked
// one by one against fixed keys and buttons.
TEST(Bindings, TheDefaultsAreTheGamesOwn) {
  TDXInput input;
  ApplyInputSettings(input);
  const TBindings defaults = DefaultBindings();
  // Each movement or fire action is paired with the TDXInput state whose keyboard assignment holds
  // that action's keys.
  const std::pair<TAction, TDXInputState> states[] = {
      {TAction::Up, isUp},       {TAction::Down, isDown},       {TAction::Left, isLeft},
      {TAction::Right, isRight}, {TAction::Button1, isButton1}, {TAction::Button2, isButton2},
  };
  for (const auto& [action, state] : states) {
    std::vector<uint16_t> game;
    // An assignment slot holding 0 is empty, so zeros are dropped and only real keys are compared,
    // in the order the slots hold them.
    for (const int32_t key : input.Keyboard.Assigns[size_t(state)]) {
      if (key != 0) game.push_back(uint16_t(key));
    }
    // The failure message names the action, so a mismatch in this loop shows which binding broke.
    EXPECT_EQ(KeysOf(defaults, action), game) << ActionName(action);
    EXPECT_EQ(GamesOwnKeys(action), game) << ActionName(action);
  }
  EXPECT_EQ(KeysOf(defaults, TAction::Pause), std::vector<uint16_t>{VK_KEY('P')});
  EXPECT_EQ(KeysOf(defaults, TAction::Quit), std::vector<uint16_t>{VK_ESCAPE});
  EXPECT_EQ(KeysOf(defaults, TAction::Help), std::vector<uint16_t>{F(1)});
  EXPECT_EQ(KeysOf(defaults, TAction::FullScreen), std::vector<uint16_t>{F(11)});
  EXPECT_EQ(KeysOf(defaults, TAction::Mute), std::vector<uint16_t>{F(7)});
  EXPECT_EQ(KeysOf(defaults, TAction::VolumeDown), std::vector<uint16_t>{F(8)});
  EXPECT_EQ(KeysOf(defaults, TAction::VolumeUp), std::vector<uint16_t>{F(9)});
  EXPECT_EQ(KeysOf(defaults, TAction::Screenshot), std::vector<uint16_t>{F(12)});
  // Help's F1 comes from the defaults alone; GamesOwnKeys gives Help nothing.
  EXPECT_TRUE(GamesOwnKeys(TAction::Help).empty());
  EXPECT_EQ(ButtonsOf(defaults, TAction::Button1), std::vector<TPadButton>{TPadButton::A});
  EXPECT_EQ(ButtonsOf(defaults, TAction::Button2), std::vector<TPadButton>{TPadButton::B});
  EXPECT_EQ(ButtonsOf(defaults, TAction::Pause), std::vector<TPadButton>{TPadButton::Start});
  EXPECT_EQ(ButtonsOf(defaults, TAction::Quit), std::vector<TPadButton>{TPadButton::Back});
  // Quit and Help both start on the Back button; the shared-button cases in the table below depend
  // on this.
  EXPECT_EQ(ButtonsOf(defaults, TAction::Help), std::vector<TPadButton>{TPadButton::Back});
  // Resolving empty choices must give exactly the defaults, with nothing taken away.
  EXPECT_EQ(ResolveBindings({}), defaults);
}

// One case: a settings text, the reason for each refused line, and the expected keys or buttons of
// one action once the choices are resolved.
struct TBindingCase {
  const char* Name;
  std::string Text;                   // the settings file
  std::vector<std::string> Problems;  // why each refused line was refused, in order
  TAction Action;                     // what the bindings in force then hold for it: its
  std::vector<uint16_t> Keys;         // keys, for a key.* line,
  std::vector<TPadButton> Buttons;    // and its buttons, for a pad.* line
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const TBindingCase& c, std::ostream* os) { *os << c.Name; }

class BindingLines : public ::testing::TestWithParam<TBindingCase> {};

// The settings text is read, each problem's reason is compared in order, and the resolved bindings
// are checked for the case's action.
TEST_P(BindingLines, BindOrAreNamedAndTheDefaultStays) {
  const TBindingCase& c = GetParam();
  TPlayerSettings settings;
  const std::vector<TSettingsProblem> problems = ReadSettingsText(c.Text, settings);
  std::vector<std::string> why;
  for (const TSettingsProblem& problem : problems) why.push_back(problem.Why);
  EXPECT_EQ(why, c.Problems);
  const TBindings bindings = ResolveBindings(settings.Bindings);
  // The start of the whole text picks what is checked, so a case's lines all begin with the same
  // prefix; the other list in the case is not compared.
  if (c.Text.starts_with("pad.")) {
    EXPECT_EQ(ButtonsOf(bindings, c.Action), c.Buttons);
  } else {
    EXPECT_EQ(KeysOf(bindings, c.Action), c.Keys);
  }
}

// The empty button list used by every key case, which never reaches the button check.
const std::vector<TPadButton> NoButtons;

// A refused line changes nothing. In "OneBadNameRefusesTheLine" f10 is good but print is not, so
// Screenshot keeps F(12). A line that binds keeps its written order: Up, K, kp8 gives {VK_UP, 'K',
// VK_NUMPAD8}, while the untouched default is {'K', VK_UP, VK_NUMPAD8}. A later line for the same
// action replaces an earlier one. Binding a default key elsewhere empties its old action:
// pad.pause = a leaves Button1 with no button. Moving Quit to y leaves Help still on Back.
INSTANTIATE_TEST_SUITE_P(
    , BindingLines,
    ::testing::Values(
        TBindingCase{
            "TheDefaultWrittenOut", "key.up = Up k kp8\n", {}, TAction::Up, {VK_UP, 'K', VK_NUMPAD8}, NoButtons},
        TBindingCase{"NamesInAnyCase", "key.button1 = Z SPACE\n", {}, TAction::Button1, {'Z', VK_SPACE}, NoButtons},
        TBindingCase{"CommasDoToo", "key.button2 = x, enter\n", {}, TAction::Button2, {'X', VK_RETURN}, NoButtons},
        TBindingCase{"AnotherKey", "key.up = w\n", {}, TAction::Up, {'W'}, NoButtons},
        TBindingCase{"TheHostsKeysToo", "key.screenshot = f10\n", {}, TAction::Screenshot, {F(10)}, NoButtons},
        TBindingCase{"OneBadNameRefusesTheLine",
                     "key.screenshot = f10 print\n",
                     {"\"print\" is no key the game knows"},
                     TAction::Screenshot,
                     {F(12)},
                     NoButtons},
        TBindingCase{"NoneIsNoKey", "key.screenshot = none\n", {}, TAction::Screenshot, {}, NoButtons},
        TBindingCase{"TheLastLineCounts", "key.pause = q\nkey.pause = pause\n", {}, TAction::Pause, {19}, NoButtons},
        TBindingCase{"NoSuchAction",
                     "key.jump = w\n",
                     {"no such action (see marovane --help for the bindings)"},
                     TAction::Up,
                     {'K', VK_UP, VK_NUMPAD8},
                     NoButtons},
        TBindingCase{"NoSuchKey",
                     "key.up = kp10\n",
                     {"\"kp10\" is no key the game knows"},
                     TAction::Up,
                     {'K', VK_UP, VK_NUMPAD8},
                     NoButtons},
        TBindingCase{"NoKeyNamed",
                     "key.up =\n",
                     {"names no key (write none for no key)"},
                     TAction::Up,
                     {'K', VK_UP, VK_NUMPAD8},
                     NoButtons},
        TBindingCase{"TooMany",
                     "key.up = a b c d e f g h i\n",
                     {"more than 8 keys for one action"},
                     TAction::Up,
                     {'K', VK_UP, VK_NUMPAD8},
                     NoButtons},
        TBindingCase{"OneKeyOneAction",
                     "key.up = w\nkey.down = s w\n",
                     {"w is key.up already"},
                     TAction::Down,
                     {'J', VK_DOWN, VK_NUMPAD2},
                     NoButtons},
        // A key the player binds is taken from the action whose default it was.
        TBindingCase{"TakenFromItsDefault", "key.help = escape\n", {}, TAction::Quit, {}, NoButtons},
        TBindingCase{"PTakenFromThePause", "key.button1 = p\n", {}, TAction::Pause, {}, NoButtons},
        TBindingCase{"APadButton", "pad.button1 = x a\n", {}, TAction::Button1, {}, {TPadButton::X, TPadButton::A}},
        TBindingCase{"SelectIsBack", "pad.pause = select\n", {}, TAction::Pause, {}, {TPadButton::Back}},
        TBindingCase{"TakenFromTheDefault", "pad.pause = a\n", {}, TAction::Button1, {}, NoButtons},
        TBindingCase{"NoSuchButton",
                     "pad.button1 = z\n",
                     {"\"z\" is no pad button the game knows"},
                     TAction::Button1,
                     {},
                     {TPadButton::A}},
        TBindingCase{"NotForAPad",
                     "pad.mute = y\n",
                     {"a pad button can be button1, button2, pause, quit or help"},
                     TAction::Mute,
                     {F(7)},
                     NoButtons},
        TBindingCase{"OneButtonOneAction",
                     "pad.button1 = y\npad.button2 = y\n",
                     {"y is pad.button1 already"},
                     TAction::Button2,
                     {},
                     {TPadButton::B}},
        // Leaving and the help share a button: a short press is the help, a long one leaves.
        TBindingCase{
            "LeavingAndTheHelpShare", "pad.quit = y\npad.help = y\n", {}, TAction::Help, {F(1)}, {TPadButton::Y}},
        TBindingCase{
            "TheHelpKeepsBackWhenLeavingMoves", "pad.quit = y\n", {}, TAction::Help, {F(1)}, {TPadButton::Back}}),
    [](const ::testing::TestParamInfo<TBindingCase>& test) { return std::string(test.param.Name); });

// This checks the reverse lookups after Up moves to W, Quit to Y, and Help to Y and X.
TEST(Bindings, AreFoundByKeyAndByButton) {
  TBindingChoices choices;
  // An empty string from TakeBinding means the value was taken. ASSERT stops the test, so the
  // lookups never run on choices that failed to build.
  ASSERT_EQ(TakeBinding("key.up", "w", choices), "");
  ASSERT_EQ(TakeBinding("pad.quit", "y", choices), "");
  ASSERT_EQ(TakeBinding("pad.help", "y x", choices), "");
  const TBindings bindings = ResolveBindings(choices);
  EXPECT_EQ(bindings.ActionOfKey('W'), TAction::Up);
  // K and Up are Up's defaults, which key.up = w replaced, so no action owns them now. F11 was
  // never touched and keeps its default action.
  EXPECT_EQ(bindings.ActionOfKey('K'), std::nullopt);
  EXPECT_EQ(bindings.ActionOfKey(VK_UP), std::nullopt);
  EXPECT_EQ(bindings.ActionOfKey(F(11)), TAction::FullScreen);
  // Y is shared by Quit and Help. ActionOfButton reports Quit, and ButtonDoes confirms that Help
  // answers to Y as well.
  EXPECT_EQ(bindings.ActionOfButton(TPadButton::Y), TAction::Quit);
  EXPECT_TRUE(bindings.ButtonDoes(TPadButton::Y, TAction::Help));
  EXPECT_EQ(bindings.ActionOfButton(TPadButton::X), TAction::Help);
  // Back belonged to Quit and Help, and both have moved, so it is free.
  EXPECT_EQ(bindings.ActionOfButton(TPadButton::Back), std::nullopt);
}

// Round trip: each key's written name, fed back through TakeBinding, must bind exactly that one
// key to Up.
TEST(Bindings, HaveNamesToWriteAndLabelsToRead) {
  for (const uint16_t key : {uint16_t('A'), uint16_t('7'), VK_UP, VK_SPACE, VK_RETURN, VK_ESCAPE, VK_NUMPAD8, F(11),
                             uint16_t(19), uint16_t(190)}) {
    TBindingChoices choices;
    EXPECT_EQ(TakeBinding("key.up", KeyName(key), choices), "") << KeyName(key);
    EXPECT_EQ(choices.Keys[size_t(TAction::Up)], std::vector<uint16_t>{key}) << KeyName(key);
  }
  // A label joins the names with ", " and puts " or " before the last one; an empty list reads
  // "none".
  EXPECT_EQ(KeysLabel({VK_UP, 'K', VK_NUMPAD8}), "Up, K or Keypad 8");
  EXPECT_EQ(KeysLabel({'Z', VK_SPACE}), "Z or Space");
  EXPECT_EQ(KeysLabel({}), "none");
  EXPECT_EQ(ButtonsLabel({TPadButton::Back}), "Back");
  EXPECT_EQ(ButtonsLabel({TPadButton::LeftShoulder, TPadButton::A}), "Left shoulder or A");
}

// --help lists every binding the settings file takes, for the keyboard and the pad.
TEST(Bindings, AreAllNamedInTheHelp) {
  // Every action is visited by casting its index. Its key line must appear in the help, and its
  // pad line only when PadAction allows a pad button for it.
  for (int32_t a = 0; a < ActionCount; ++a) {
    const std::string name(ActionName(TAction(a)));
    EXPECT_NE(HelpText().find("key." + name), std::string::npos) << name;
    if (PadAction(TAction(a))) {
      EXPECT_NE(HelpText().find("pad." + name), std::string::npos) << name;
    }
  }
  // A sample of key and pad-button names that the help must spell out as they are typed.
  for (const char* name : {"kp0", "f12", "pageup", "leftbracket", "backslash", "leftshoulder", "touchpad"}) {
    EXPECT_NE(HelpText().find(name), std::string::npos) << name;
  }
}

}  // namespace
