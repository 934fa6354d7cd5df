// The replay tool's own parts: the script it reads, the draws file, the state it prints
// and the invariants it checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "creatures/bubble.h"
#include "creatures/shark.h"
#include "platform/virtual_keys.h"
#include "shell/form.h"
#include "game/game_state.h"
#include "tests/shell_test_support.h"
#include "testkit/game_invariants.h"
#include "testkit/headless_game.h"
#include "tools/replay/replay_run.h"
#include "tools/replay/replay_script.h"
#include "testkit/replay_state.h"

namespace {

// ---------------------------------------------------------------------------------------
// The script.

TEST(ReplayScript, ReadsEveryCommandInTheOrderItApplies) {
  std::string error;
  const auto script = ParseReplayScript(
      "# a comment line\n"
      "frames 50\n"
      "\n"
      "at 3 press Z      # start\n"
      "at 4 down LEFT\n"
      "at 4 axis Y -750\n"
      "at 2 button 32 down\n"
      "at 9 up 37\n"
      "at 9 lag 3\n",
      error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->Frames, 50);
  using C = TReplayCommand;
  struct TWant {
    C::TKind Kind;
    int64_t Frame;
    int32_t Index;
    int32_t Value;
    bool Held;
  };
  const std::vector<TWant> want = {
      {C::Button, 2, 32, 0, true},   {C::KeyDown, 3, 'Z', 0, false}, {C::KeyUp, 4, 'Z', 0, false},
      {C::KeyDown, 4, VK_LEFT, 0, false}, {C::Axis, 4, 1, -750, false}, {C::KeyUp, 9, VK_LEFT, 0, false},
      {C::Lag, 9, 0, 3, false},
  };
  ASSERT_EQ(script->Commands.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const TReplayCommand& got = script->Commands[i];
    EXPECT_EQ(got.Kind, want[i].Kind) << "command " << i;
    EXPECT_EQ(got.Frame, want[i].Frame) << "command " << i;
    EXPECT_EQ(got.Index, want[i].Index) << "command " << i;
    EXPECT_EQ(got.Value, want[i].Value) << "command " << i;
    EXPECT_EQ(got.Held, want[i].Held) << "command " << i;
  }
}

TEST(ReplayScript, AReleaseFromAPressComesBeforeTheCommandsWrittenForItsFrame) {
  std::string error;
  const auto script = ParseReplayScript("at 6 down Z\nat 5 press Z\nframes 9\n", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->Commands.size(), 3u);
  EXPECT_EQ(script->Commands[0].Frame, 5);
  EXPECT_EQ(script->Commands[1].Kind, TReplayCommand::KeyUp);
  EXPECT_EQ(script->Commands[1].Frame, 6);
  EXPECT_EQ(script->Commands[2].Kind, TReplayCommand::KeyDown);
  EXPECT_EQ(script->Commands[2].Frame, 6);
}

struct TMalformed {
  const char* Text;
  const char* Error;
};

class MalformedScript : public ::testing::TestWithParam<TMalformed> {};

TEST_P(MalformedScript, IsRefusedNamingTheLine) {
  std::string error;
  EXPECT_FALSE(ParseReplayScript(GetParam().Text, error));
  EXPECT_EQ(error, GetParam().Error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedScript,
    ::testing::Values(
        TMalformed{"frames 10\nat 0 press Z\n", "line 2: the frame \"0\" is not a number from 1 to 2000000000"},
        TMalformed{"frames 10\n\n# note\nat 5 press SHIFT\n", "line 4: unknown key \"SHIFT\""},
        TMalformed{"frames 10\nat 5 hold Z\n",
                   "line 2: unknown command \"hold\" (expected down, up, press, axis, button or lag)"},
        TMalformed{"frames ten\n", "line 1: the frame count \"ten\" is not a number from 0 to 2000000000"},
        TMalformed{"frames 10\nframes 20\n", "line 2: a second \"frames\" command"},
        TMalformed{"at 5 press Z\n", "line 2: the script never says how many frames to run (\"frames N\")"},
        TMalformed{"frames 10\nat 5 axis Z 10\n", "line 2: unknown axis \"Z\" (expected X or Y)"},
        TMalformed{"frames 10\nat 5 axis X 1001\n",
                   "line 2: the axis reading \"1001\" is not a number from -1000 to 1000"},
        TMalformed{"frames 10\nat 5 button 33 down\n", "line 2: the button \"33\" is not a number from 1 to 32"},
        TMalformed{"frames 10\nat 5 button 1 held\n",
                   "line 2: expected \"down\" or \"up\" after the button, not \"held\""},
        TMalformed{"frames 10\nat 5 lag 0\n", "line 2: the lag \"0\" is not a number from 1 to 100000"},
        TMalformed{"frames 10\nat 5 press Z Z\n", "line 2: expected \"at F press KEY\""},
        TMalformed{"frames 10\nwait 5\n", "line 2: unknown command \"wait\" (expected \"at\" or \"frames\")"},
        TMalformed{"frames 10\nat 5x press Z\n", "line 2: the frame \"5x\" is not a number from 1 to 2000000000"}));

struct TKeyName {
  const char* Word;
  int32_t Code;  // -1: not a key
};

class ReplayKeyName : public ::testing::TestWithParam<TKeyName> {};

TEST_P(ReplayKeyName, GivesItsVirtualKeyCode) {
  const auto key = ParseReplayKey(GetParam().Word);
  if (GetParam().Code < 0) {
    EXPECT_FALSE(key);
  } else {
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, GetParam().Code);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReplayKeyName,
    ::testing::Values(TKeyName{"Z", 90}, TKeyName{"x", 88}, TKeyName{"P", 80}, TKeyName{"A", 65}, TKeyName{"0", 48},
                      TKeyName{"9", 57}, TKeyName{"SPACE", 32}, TKeyName{"ENTER", 13}, TKeyName{"ESCAPE", 27},
                      TKeyName{"BACKSPACE", 8}, TKeyName{"LEFT", 37}, TKeyName{"RIGHT", 39}, TKeyName{"UP", 38},
                      TKeyName{"DOWN", 40}, TKeyName{"F2", 113}, TKeyName{"100", 100}, TKeyName{"08", 8},
                      TKeyName{"65535", 65535}, TKeyName{"65536", -1}, TKeyName{"F3", -1}, TKeyName{"-5", -1},
                      TKeyName{"ZZ", -1}));

TEST(RandomDraws, AreUnsigned32BitNumbersSeparatedByWhiteSpace) {
  std::string error;
  const auto draws = ParseRandomDraws("0 4294967295\n\t17\n", error);
  ASSERT_TRUE(draws) << error;
  EXPECT_EQ(*draws, (std::vector<uint32_t>{0u, 4294967295u, 17u}));
  EXPECT_FALSE(ParseRandomDraws("1 2 4294967296", error));
  EXPECT_EQ(error, "word 3, \"4294967296\", is not an unsigned 32-bit number in decimal");
  EXPECT_FALSE(ParseRandomDraws("1 -2", error));
  EXPECT_FALSE(ParseRandomDraws("1,2", error));
}

TEST(FrameList, TakesSingleFramesAndRanges) {
  const auto frames = ParseFrameList("3,10-12,40");
  ASSERT_TRUE(frames);
  for (int64_t frame : {3, 10, 11, 12, 40}) EXPECT_TRUE(frames->Contains(frame)) << frame;
  for (int64_t frame : {1, 2, 4, 9, 13, 39, 41}) EXPECT_FALSE(frames->Contains(frame)) << frame;
  EXPECT_FALSE(ParseFrameList("12-10"));
  EXPECT_FALSE(ParseFrameList("3,,4"));
  EXPECT_FALSE(ParseFrameList("0"));
}

// ---------------------------------------------------------------------------------------
// What is printed.

TEST(JsonNumber, IsTheShortestTextThatReadsBackExactly) {
  for (double value : {0.0, 1.0, -3.0, 0.1, 1.0 / 3.0, 400.5, -1e-7, 123456789.125, 1e300}) {
    const std::string text = JsonNumber(value);
    EXPECT_EQ(std::stod(text), value) << text;
    EXPECT_EQ(text.find_first_of(" \""), std::string::npos) << text;
  }
  EXPECT_EQ(JsonNumber(400), "400");
  EXPECT_EQ(JsonNumber(0.1), "0.1");
}

TEST(JsonString, EscapesWhatJsonCannotHoldAsItIs) {
  EXPECT_EQ(JsonString("AB_ \"Q\""), "\"AB_ \\\"Q\\\"\"");
  EXPECT_EQ(JsonString("a\\b"), "\"a\\\\b\"");
  EXPECT_EQ(JsonString(std::string("\x01\x7f", 2)), "\"\\u0001\\u007f\"");
}

class ReplayedGame : public ::testing::Test {
 protected:
  TScratchFolder Folder;
};

TEST_F(ReplayedGame, NamesEveryCreatureByItsClassInAttachmentOrder) {
  THeadlessGame game(1);
  const TSprite& root = *game.Form().DXSpriteEngine1.Root;
  std::vector<std::string> names;
  for (int32_t i = 0; i < root.ChildCount(); ++i) names.push_back(CreatureClassName(root.ChildAt(i)));
  std::vector<std::string> want;
  auto add = [&](const char* name, int n) { want.insert(want.end(), size_t(n), name); };
  add("THorseSprite", 4);
  add("TMantaSprite", 3);
  add("TBubbleSprite", 6);
  add("TMyFishSprite", 1);
  add("TFishSprite", 9);
  add("TFishSprite1", 12);
  add("TFishSprite2", 5);
  add("TAngelFishSprite", 4);
  add("TCrabSprite", 1);
  add("TSharkSprite", 1);
  EXPECT_EQ(names, want);
  EXPECT_EQ(CreatureState(Bubbles[0]), -1);
  Shark->State = 4;
  EXPECT_EQ(CreatureState(Shark), 4);
}

TEST_F(ReplayedGame, TheSameScriptGivesTheSameOutputEveryTime) {
  std::string error;
  const auto script = ParseReplayScript("frames 300\nat 25 press Z\nat 60 down LEFT\nat 150 up LEFT\n", error);
  ASSERT_TRUE(script) << error;
  TReplayOptions options;
  options.Seed = 9;
  options.Trace = true;
  std::ostringstream first, second, complaints;
  ASSERT_EQ(RunReplay(*script, options, first, complaints), ReplaySucceeded) << complaints.str();
  ASSERT_EQ(RunReplay(*script, options, second, complaints), ReplaySucceeded) << complaints.str();
  EXPECT_EQ(first.str(), second.str());
  int64_t traceLines = 0;
  std::istringstream lines(first.str());
  for (std::string line; std::getline(lines, line);) traceLines += line.rfind("{\"frame\": ", 0) == 0;
  EXPECT_EQ(traceLines, 300);
  options.Seed = 10;
  std::ostringstream other;
  ASSERT_EQ(RunReplay(*script, options, other, complaints), ReplaySucceeded);
  EXPECT_NE(other.str(), first.str()) << "the seed matters";
}

// The draws of the first 100 frames, one run with enough and others with too few: the
// run stops at the frame whose draw was missing, and the draws it had were taken in order.
TEST_F(ReplayedGame, DrawsFromAFileRunOutAtTheFrameThatWantedOneMore) {
  std::string error;
  const auto script = ParseReplayScript("frames 100\nat 5 press Z\n", error);
  ASSERT_TRUE(script) << error;
  std::vector<uint32_t> draws;
  for (uint32_t i = 0; i < 20000; ++i) draws.push_back(i * 2654435761u);
  TReplayOptions options;
  options.RandomDraws = draws;
  options.Trace = true;
  std::ostringstream whole, complaints;
  ASSERT_EQ(RunReplay(*script, options, whole, complaints), ReplaySucceeded) << complaints.str();

  options.RandomDraws = std::vector<uint32_t>(draws.begin(), draws.begin() + 40);
  std::ostringstream cut, cutComplaints;
  EXPECT_EQ(RunReplay(*script, options, cut, cutComplaints), ReplayOutOfRandomDraws);
  EXPECT_EQ(cutComplaints.str(), "marovane-replay: the random draws ran out while the program started, before frame 1\n");

  // Play draws every frame, so some prefix of the draws runs out in the middle of play;
  // the trace up to there is the same as with all of them.
  options.RandomDraws = std::vector<uint32_t>(draws.begin(), draws.begin() + 2000);
  std::ostringstream partial, partialComplaints;
  EXPECT_EQ(RunReplay(*script, options, partial, partialComplaints), ReplayOutOfRandomDraws);
  const std::string said = partialComplaints.str();
  ASSERT_EQ(said.rfind("marovane-replay: the random draws ran out at frame ", 0), 0u) << said;
  const int64_t frame = std::stoll(said.substr(said.rfind(' ') + 1));
  EXPECT_GT(frame, 5);
  EXPECT_LE(frame, 100);
  const std::string lines = partial.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), frame - 1);
  EXPECT_EQ(whole.str().substr(0, lines.size()), lines);
}

// ---------------------------------------------------------------------------------------
// The invariants.

class Invariants : public ReplayedGame {
 protected:
  void SetUp() override {
    Game = std::make_unique<THeadlessGame>(3);
    Game->KeyDown(VK_KEY('Z'));
    Game->Frame();
    Game->KeyUp(VK_KEY('Z'));
    for (int i = 0; i < 50; ++i) Game->Frame();
  }
  std::vector<std::string> Broken() { return BrokenInvariants(Game->Form()); }
  std::unique_ptr<THeadlessGame> Game;
};

TEST_F(Invariants, HoldInAGameInPlay) {
  EXPECT_EQ(TitleShowing, 0);
  EXPECT_EQ(Broken(), std::vector<std::string>{});
}

struct TBrokenValue {
  const char* Name;
  int32_t* Variable;
  int32_t Value;
  const char* Said;
};

class BrokenValue : public Invariants, public ::testing::WithParamInterface<TBrokenValue> {};

TEST_P(BrokenValue, IsNamed) {
  *GetParam().Variable = GetParam().Value;
  EXPECT_EQ(Broken(), std::vector<std::string>{GetParam().Said});
}

INSTANTIATE_TEST_SUITE_P(
    Counters, BrokenValue,
    ::testing::Values(TBrokenValue{"LivesBelowMinusOne", &Lives, -2, "Lives is -2, outside -1 to 2147483647"},
                      TBrokenValue{"LevelZero", &Level, 0, "Level is 0, outside 1 to 35"},
                      TBrokenValue{"Level36", &Level, 36, "Level is 36, outside 1 to 35"},
                      TBrokenValue{"PlayerSizeZero", &PlayerSize, 0, "PlayerSize is 0, outside 1 to 4"},
                      TBrokenValue{"PlayerSize5", &PlayerSize, 5, "PlayerSize is 5, outside 1 to 4"},
                      TBrokenValue{"NameCursorZero", &NameCursor, 0, "NameCursor is 0, outside 1 to 21"},
                      TBrokenValue{"NameCursor22", &NameCursor, 22, "NameCursor is 22, outside 1 to 21"}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(Invariants, AValueAtTheEdgeOfItsRangeIsNoFault) {
  Lives = -1;
  Level = 35;
  PlayerSize = 4;
  NameCursor = 21;
  EXPECT_EQ(Broken(), std::vector<std::string>{});
}

TEST_F(Invariants, ANameOfAnotherLengthIsNamed) {
  PlayerName = "ABC";
  EXPECT_EQ(Broken(), std::vector<std::string>{"PlayerName is 3 characters long, not 20"});
}

TEST_F(Invariants, APaintOrderOutOfDepthOrderIsNamed) {
  std::vector<TSprite*>& order = *Game->Form().DXSpriteEngine1.Root->PaintOrder;
  // The deepest first: swapping the first with the last puts a deep one before a shallow one.
  ASSERT_LT(order.front()->Z, order.back()->Z);
  std::swap(order.front(), order.back());
  const std::vector<std::string> broken = Broken();
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0].rfind("the paint order is not sorted by depth", 0), 0u) << broken[0];
}

TEST_F(Invariants, AMissingOrStrangePictureIsNamed) {
  Shark->Image = nullptr;
  Bubbles[2]->Image = Game->Form().DXImageList1.Item(0);
  EXPECT_EQ(Broken(), (std::vector<std::string>{"creature 9 (TBubbleSprite) shows a picture that is not in DXImageList7",
                                                "creature 45 (TSharkSprite) shows no picture of DXImageList1"}));
}

TEST_F(Invariants, ASpriteMoreOrLessUnderTheEngineIsNamed) {
  TSprite* stranger = new TBubbleSprite(Game->Form().DXSpriteEngine1.Root.get());
  static_cast<TBubbleSprite*>(stranger)->Image = Game->Form().DXImageList7.Item(0);
  EXPECT_EQ(Broken(), std::vector<std::string>{"the engine holds 47 sprites, not 46"});
}

}  // namespace
