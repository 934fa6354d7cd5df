// The replay tool's own parts: the script it reads, the draws file, the state it prints
// and the invariants it checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "components/virtual_keys.h"
#include "creatures/bubble.h"
#include "creatures/shark.h"
#include "game/game_state.h"
#include "shell/form.h"
#include "testkit/game_invariants.h"
#include "testkit/headless_game.h"
#include "testkit/replay_state.h"
#include "tests/shell_test_support.h"
#include "tools/replay/replay_run.h"
#include "tools/replay/replay_script.h"

namespace {

// ---------------------------------------------------------------------------------------
// The script.

TEST(ReplayScript, ReadsEveryCommandInTheOrderItApplies) {
  std::string error;
  // The parser sorts commands by frame, not by where they are written. A "press" becomes a KeyDown
  // at its frame and a KeyUp one frame later. "up 37" names LEFT by its raw code. The axis Y maps
  // to Index 1, and the button's state goes to Held. For example, "at 3 press Z" yields KeyDown 3
  // and KeyUp 4, and that KeyUp lands among the frame-4 commands.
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
  // Mirrors the five fields of TReplayCommand, so that each parsed command is compared field by
  // field and a failure names the command's position.
  struct TWant {
    C::TKind Kind;
    int64_t Frame;
    int32_t Index;
    int32_t Value;
    bool Held;
  };
  // The expected order traced from the script. The button at 2 comes first. Frame 4 holds Z's
  // generated release, then "down LEFT", then the axis. Frame 9 holds the release of 37 (LEFT)
  // before the lag, in written order.
  const std::vector<TWant> want = {
      {C::Button, 2, 32, 0, true},        {C::KeyDown, 3, 'Z', 0, false}, {C::KeyUp, 4, 'Z', 0, false},
      {C::KeyDown, 4, VK_LEFT, 0, false}, {C::Axis, 4, 1, -750, false},   {C::KeyUp, 9, VK_LEFT, 0, false},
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

// "frames" may come after the commands, and a command written for frame 6 may precede one for
// frame 5.
TEST(ReplayScript, AReleaseFromAPressComesBeforeTheCommandsWrittenForItsFrame) {
  std::string error;
  // "press Z" at 5 gives KeyDown 5 and KeyUp 6. That KeyUp is placed before the written "down Z"
  // at 6, so Z ends that frame held.
  const auto script = ParseReplayScript("at 6 down Z\nat 5 press Z\nframes 9\n", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->Commands.size(), 3u);
  EXPECT_EQ(script->Commands[0].Frame, 5);
  EXPECT_EQ(script->Commands[1].Kind, TReplayCommand::KeyUp);
  EXPECT_EQ(script->Commands[1].Frame, 6);
  EXPECT_EQ(script->Commands[2].Kind, TReplayCommand::KeyDown);
  EXPECT_EQ(script->Commands[2].Frame, 6);
}

// Pairs a script with the exact message the parser must give, line number included.
struct TMalformed {
  const char* Text;
  const char* Error;
};

class MalformedScript : public ::testing::TestWithParam<TMalformed> {};

TEST_P(MalformedScript, IsRefusedNamingTheLine) {
  std::string error;
  // The parser reports failure through its result and fills `error`. The message must match
  // exactly.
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
  // Any negative code marks a word that ParseReplayKey must refuse.
  int32_t Code;  // -1: not a key
};

class ReplayKeyName : public ::testing::TestWithParam<TKeyName> {};

TEST_P(ReplayKeyName, GivesItsVirtualKeyCode) {
  // The result is an optional: empty for an unknown word, otherwise the virtual key code.
  const auto key = ParseReplayKey(GetParam().Word);
  if (GetParam().Code < 0) {
    EXPECT_FALSE(key);
  } else {
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, GetParam().Code);
  }
}

// Letters are taken in either case ("x" gives 88). A single digit names its own key ("0" gives
// 48). A longer run of digits is read as a raw code from 0 to 65535, so "08" gives 8 and "65536"
// is refused. Signs, unknown names and two-letter words are refused.
INSTANTIATE_TEST_SUITE_P(Names, ReplayKeyName,
                         ::testing::Values(TKeyName{"Z", 90}, TKeyName{"x", 88}, TKeyName{"P", 80}, TKeyName{"A", 65},
                                           TKeyName{"0", 48}, TKeyName{"9", 57}, TKeyName{"SPACE", 32},
                                           TKeyName{"ENTER", 13}, TKeyName{"ESCAPE", 27}, TKeyName{"BACKSPACE", 8},
                                           TKeyName{"LEFT", 37}, TKeyName{"RIGHT", 39}, TKeyName{"UP", 38},
                                           TKeyName{"DOWN", 40}, TKeyName{"F2", 113}, TKeyName{"100", 100},
                                           TKeyName{"08", 8}, TKeyName{"65535", 65535}, TKeyName{"65536", -1},
                                           TKeyName{"F3", -1}, TKeyName{"-5", -1}, TKeyName{"ZZ", -1}));

// Any white space separates draws, tabs and newlines included. The error counts words from 1 and
// quotes the bad one. 4294967296 is one past the largest unsigned 32-bit value.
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

// Items are comma-separated, and ranges include both ends: "10-12" covers 10, 11 and 12. A
// descending range, an empty item and frame 0 each make the whole list fail.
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
// What the tool reads, and how it quotes what it reads back.

struct TQuoted {
  std::string Word;
  // The expected text for Word: quoted, escaped and cut as QuotedWord must show it.
  std::string Shown;
};

class QuotedWordOfTheInput : public ::testing::TestWithParam<TQuoted> {};

TEST_P(QuotedWordOfTheInput, IsShortAndPlain) { EXPECT_EQ(QuotedWord(GetParam().Word), GetParam().Shown); }

// Quotes and backslashes get a backslash. Bytes below 0x20, 0x7F and above become \xHH in upper
// case. The word is cut after 40 of its own bytes, with "..." after the closing quote. In the last
// case, 39 A's plus the BEL byte make the forty, so "\x07" is shown and "BBBB" is dropped.
INSTANTIATE_TEST_SUITE_P(
    Words, QuotedWordOfTheInput,
    ::testing::Values(TQuoted{"SHIFT", "\"SHIFT\""}, TQuoted{"", "\"\""}, TQuoted{"\x1b[31mred", "\"\\x1B[31mred\""},
                      TQuoted{"a\"b\\c", "\"a\\\"b\\\\c\""}, TQuoted{"\x7f\x80\xff\t", "\"\\x7F\\x80\\xFF\\x09\""},
                      TQuoted{std::string(40, 'A'), "\"" + std::string(40, 'A') + "\""},
                      TQuoted{std::string(41, 'A'), "\"" + std::string(40, 'A') + "\"..."},
                      // Forty bytes of the word, however many they take once escaped.
                      TQuoted{std::string(39, 'A') + "\x07" + "BBBB", "\"" + std::string(39, 'A') + "\\x07\"..."}));

// Hands out lines of "y" for ever, counting what it gave.
class TEndlessInput : public std::streambuf {
 public:
  // Total bytes handed out over all calls. A test reads it to see exactly how far the reader went.
  std::streamsize Given = 0;

 protected:
  // Fills the whole request with 'y', then puts a newline at every stream position that is a
  // multiple of 80. (80 - Given % 80) % 80 is the offset of the next such position in this chunk.
  // With Given = 100 it is 60, which is stream position 160. Lines therefore stay far below the
  // 4096-byte line limit, so only the size limit can stop a reader.
  std::streamsize xsgetn(char* s, std::streamsize n) override {
    std::memset(s, 'y', size_t(n));
    for (std::streamsize i = (80 - Given % 80) % 80; i < n; i += 80) s[i] = '\n';
    Given += n;
    return n;
  }
  // Reports the end to single-character reads, so data arrives only through bulk reads (xsgetn).
  int_type underflow() override { return traits_type::eof(); }
};

TEST(ReplayText, IsReadWholeWithinItsLimits) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Error;  // empty: read whole
  };
  // 4096 bytes is the longest line accepted, counted without its newline. The cases probe it and
  // one byte past it.
  const std::string longest(4096, 'x');
  const TCase cases[] = {
      {"a script", "frames 1\nat 1 press Z\n", ""},
      {"lines of 4096 bytes", longest + "\n" + longest, ""},
      {"a line of 4097 bytes", "frames 1\n\n" + longest + "x\n", "line 3 is longer than 4096 bytes"},
      {"a last line of 4097 bytes, unended", "frames 1\n" + longest + "x", "line 2 is longer than 4096 bytes"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::istringstream in(c.Text);
    std::string text, error;
    // Returns true exactly when the error is empty, and a text read whole comes back unchanged.
    EXPECT_EQ(ReadReplayText(in, text, error), c.Error.empty());
    EXPECT_EQ(error, c.Error);
    if (c.Error.empty()) {
      EXPECT_EQ(text, c.Text);
    }
  }
}

TEST(ReplayText, WithoutEndIsRefusedOneBytePast64MiB) {
  TEndlessInput endless;
  std::istream in(&endless);
  std::string text, error;
  EXPECT_FALSE(ReadReplayText(in, text, error));
  EXPECT_EQ(error, "larger than 64 MiB, the most the tool reads");
  // (64 << 20) + 1 = 67,108,865 bytes requested in all. The reader stops on the first byte past 64
  // MiB instead of reading on or buffering more.
  EXPECT_EQ(endless.Given, (std::streamsize(64) << 20) + 1);
}

// The tool itself, run by the shell with its message and exit status caught, on inputs
// that have no end or no sense.
class ReplayTool : public ::testing::Test {
 protected:
  // Commands refer to the tool as "$TOOL". ok.replay ("frames 1") is a valid script for cases that
  // need one beside a bad input.
  void SetUp() override {
    ::setenv("TOOL", MAROVANE_REPLAY_TOOL, 1);
    WriteFileBytes("ok.replay", {'f', 'r', 'a', 'm', 'e', 's', ' ', '1', '\n'});
  }

  // What the tool says on its error output, and then "status N".
  static std::string Run(const std::string& command) {
    // "2>&1 >/dev/null" in this order sends error output into the pipe and drops normal output.
    // The echo then appends the exit status to what was said.
    FILE* shell = ::popen(("(" + command + ") 2>&1 >/dev/null; echo \"status $?\"").c_str(), "r");
    if (!shell) return "cannot run the shell";
    std::string said;
    char buffer[4096];
    // Reads until the shell closes the pipe, so the text includes the "status N" line.
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), shell)) > 0;) said.append(buffer, got);
    ::pclose(shell);
    return said;
  }

  TScratchFolder Folder;
};

// Said is the expected start of the error output. UsageFollows marks cases where more text follows
// it, so only its prefix and the status are checked.
struct TRefusal {
  const char* Name;
  const char* Command;
  std::string Said;  // before the exit status
  bool UsageFollows;
};

// Each refusal exits with status 2. A quoted word shows at most 40 of its bytes with escapes
// applied: the escape byte plus 39 A's leaves 35 A's after "[31m".
TEST_F(ReplayTool, RefusesWhatItCannotHoldAndQuotesNoMoreThanAWord) {
  const TRefusal cases[] = {
      {"/dev/zero as the script", "\"$TOOL\" /dev/zero",
       "marovane-replay: /dev/zero: line 1 is longer than 4096 bytes\n", false},
      {"/dev/zero as the draws", "\"$TOOL\" --random /dev/zero ok.replay",
       "marovane-replay: /dev/zero: line 1 is longer than 4096 bytes\n", false},
      {"draws beyond 64 MiB", "yes 4 2>/dev/null | \"$TOOL\" --random /dev/stdin ok.replay",
       "marovane-replay: /dev/stdin: larger than 64 MiB, the most the tool reads\n", false},
      {"a line of 5 KiB", "{ echo 'frames 1'; head -c 5120 /dev/zero | tr '\\0' '#'; echo; } | \"$TOOL\" -",
       "marovane-replay: -: line 2 is longer than 4096 bytes\n", false},
      {"a long key with an escape sequence",
       "printf 'frames 1\\nat 1 press \\033[31m%s\\n' \"$(head -c 100 /dev/zero | tr '\\0' A)\" | \"$TOOL\" -",
       "marovane-replay: -: line 2: unknown key \"\\x1B[31m" + std::string(35, 'A') + "\"...\n", false},
      {"a long draw with a terminal title in it",
       "printf '1 2 \\033]0;x\\007%s\\n' \"$(head -c 60 /dev/zero | tr '\\0' 9)\" > draws.txt; "
       "\"$TOOL\" --random draws.txt ok.replay",
       "marovane-replay: draws.txt: word 3, \"\\x1B]0;x\\x07" + std::string(34, '9') +
           "\"..., is not an unsigned 32-bit number in decimal\n",
       false},
      {"an unknown option with an escape sequence", "\"$TOOL\" \"$(printf -- '--\\033[2J')\" ok.replay",
       "marovane-replay: unknown option \"--\\x1B[2J\"\n", true},
  };
  for (const TRefusal& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string said = Run(c.Command);
    EXPECT_EQ(said.substr(0, c.Said.size()), c.Said);
    EXPECT_TRUE(said.ends_with("\nstatus 2\n")) << said;
    if (!c.UsageFollows) {
      // 9 is the length of "status 2\n". Without usage text, nothing else may be printed.
      EXPECT_EQ(said.size(), c.Said.size() + 9) << said;
    }
  }
}

// An input without end stops the tool at the limit, well inside a memory limit that
// reading it all would break.
TEST_F(ReplayTool, AnEndlessScriptStopsAtTheLimitWithinLittleMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // Skipped under the sanitizers because they reserve more address space than the limit set below
  // allows.
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  // ulimit -v takes kilobytes, so the tool runs in about 1 GB of address space. exec makes the
  // limit apply to the tool itself. "yes" never ends, so only the 64 MiB limit can stop the read.
  EXPECT_EQ(Run("yes 2>/dev/null | (ulimit -v 1000000 && exec \"$TOOL\" -)"),
            "marovane-replay: -: larger than 64 MiB, the most the tool reads\nstatus 2\n");
}

// ---------------------------------------------------------------------------------------
// What is printed.

TEST(JsonNumber, IsTheShortestTextThatReadsBackExactly) {
  // Every value must read back bit-for-bit with stod. The text must hold no space or quote, so it
  // can stand bare in JSON.
  for (double value : {0.0, 1.0, -3.0, 0.1, 1.0 / 3.0, 400.5, -1e-7, 123456789.125, 1e300}) {
    const std::string text = JsonNumber(value);
    EXPECT_EQ(std::stod(text), value) << text;
    EXPECT_EQ(text.find_first_of(" \""), std::string::npos) << text;
  }
  // An integral value prints without a fraction or exponent.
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
  // Children of the root in the order they were attached. These indices are the creature numbers
  // that invariant messages use.
  for (int32_t i = 0; i < root.ChildCount(); ++i) names.push_back(CreatureClassName(root.ChildAt(i)));
  std::vector<std::string> want;
  // Appends n copies of a class name. The counts below sum to 46, which is the sprite count the
  // invariants expect.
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
  // A bubble reports -1, while the shark's State field is reported as it stands.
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
  // Both runs must succeed with identical printed output. The same stream collects the complaints
  // of both.
  ASSERT_EQ(RunReplay(*script, options, first, complaints), ReplaySucceeded) << complaints.str();
  ASSERT_EQ(RunReplay(*script, options, second, complaints), ReplaySucceeded) << complaints.str();
  EXPECT_EQ(first.str(), second.str());
  int64_t traceLines = 0;
  std::istringstream lines(first.str());
  // rfind at position 0 tests whether the line starts with the prefix. Each frame of the trace is
  // one line beginning {"frame": .
  for (std::string line; std::getline(lines, line);) traceLines += line.rfind("{\"frame\": ", 0) == 0;
  EXPECT_EQ(traceLines, 300);
  options.Seed = 10;
  std::ostringstream other;
  // Only the seed differs from the first run, and the output must change with it.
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
  // i * 2654435761 wraps modulo 2^32, giving 20000 varied draws. The whole run succeeds, so that
  // is enough for start-up and 100 frames.
  for (uint32_t i = 0; i < 20000; ++i) draws.push_back(i * 2654435761u);
  TReplayOptions options;
  options.RandomDraws = draws;
  options.Trace = true;
  std::ostringstream whole, complaints;
  ASSERT_EQ(RunReplay(*script, options, whole, complaints), ReplaySucceeded) << complaints.str();

  // Forty draws do not last through start-up, so the complaint names no frame, only "before frame
  // 1".
  options.RandomDraws = std::vector<uint32_t>(draws.begin(), draws.begin() + 40);
  std::ostringstream cut, cutComplaints;
  EXPECT_EQ(RunReplay(*script, options, cut, cutComplaints), ReplayOutOfRandomDraws);
  EXPECT_EQ(cutComplaints.str(),
            "marovane-replay: the random draws ran out while the program started, before frame 1\n");

  // Play draws every frame, so some prefix of the draws runs out in the middle of play;
  // the trace up to there is the same as with all of them.
  options.RandomDraws = std::vector<uint32_t>(draws.begin(), draws.begin() + 2000);
  std::ostringstream partial, partialComplaints;
  EXPECT_EQ(RunReplay(*script, options, partial, partialComplaints), ReplayOutOfRandomDraws);
  const std::string said = partialComplaints.str();
  ASSERT_EQ(said.rfind("marovane-replay: the random draws ran out at frame ", 0), 0u) << said;
  // The frame number is the last word of the complaint. stoll stops at the trailing newline.
  const int64_t frame = std::stoll(said.substr(said.rfind(' ') + 1));
  EXPECT_GT(frame, 5);
  EXPECT_LE(frame, 100);
  const std::string lines = partial.str();
  // Only frames that finished before the missing draw are traced, one line each, so frame N yields
  // N - 1 lines.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), frame - 1);
  // The partial trace must be an exact prefix of the full one, showing the draws were taken in the
  // same order.
  EXPECT_EQ(whole.str().substr(0, lines.size()), lines);
}

// ---------------------------------------------------------------------------------------
// The invariants.

class Invariants : public ReplayedGame {
 protected:
  // Taps Z for one frame and then runs 50 more. Each invariant test starts from this state, which
  // HoldInAGameInPlay checks is out of the title.
  void SetUp() override {
    Game = std::make_unique<THeadlessGame>(3);
    Game->KeyDown(VK_KEY('Z'));
    Game->Frame();
    Game->KeyUp(VK_KEY('Z'));
    for (int i = 0; i < 50; ++i) Game->Frame();
  }
  // Returns one message per broken invariant, so an empty list means all of them hold.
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

// The ranges being checked: Lives -1 and above, Level 1 to 35, PlayerSize 1 to 4, NameCursor 1 to
// 21. Each case breaks one bound by one, and Name becomes the test's name.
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

// Both bounds are inclusive, so each value here is allowed.
TEST_F(Invariants, AValueAtTheEdgeOfItsRangeIsNoFault) {
  Lives = -1;
  Level = 35;
  PlayerSize = 4;
  NameCursor = 21;
  EXPECT_EQ(Broken(), std::vector<std::string>{});
}

TEST_F(Invariants, ANameOfAnotherLengthIsNamed) {
  // The stored player name must be exactly 20 characters.
  PlayerName = "ABC";
  EXPECT_EQ(Broken(), std::vector<std::string>{"PlayerName is 3 characters long, not 20"});
}

TEST_F(Invariants, APaintOrderOutOfDepthOrderIsNamed) {
  std::vector<TSprite*>& order = *Game->Form().DXSpriteEngine1.Root->PaintOrder;
  // The deepest first: swapping the first with the last puts a deep one before a shallow one.
  ASSERT_LT(order.front()->Z, order.back()->Z);
  // After the swap, the first entry is shallower than the last, and exactly one message must name
  // the order.
  std::swap(order.front(), order.back());
  const std::vector<std::string> broken = Broken();
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0].rfind("the paint order is not sorted by depth", 0), 0u) << broken[0];
}

TEST_F(Invariants, AMissingOrStrangePictureIsNamed) {
  // Horses (4) and mantas (3) come first, so Bubbles[2] is creature 9 and the shark is creature
  // 45. Messages come in creature order.
  Shark->Image = nullptr;
  Bubbles[2]->Image = Game->Form().DXImageList1.Item(0);
  EXPECT_EQ(Broken(),
            (std::vector<std::string>{"creature 9 (TBubbleSprite) shows a picture that is not in DXImageList7",
                                      "creature 45 (TSharkSprite) shows no picture of DXImageList1"}));
}

TEST_F(Invariants, ASpriteMoreOrLessUnderTheEngineIsNamed) {
  // The constructor attaches the bubble under the root, making 47 where 46 are expected.
  TSprite* stranger = new TBubbleSprite(Game->Form().DXSpriteEngine1.Root.get());
  // A picture from DXImageList7 keeps the picture check quiet, so only the count is named.
  static_cast<TBubbleSprite*>(stranger)->Image = Game->Form().DXImageList7.Item(0);
  EXPECT_EQ(Broken(), std::vector<std::string>{"the engine holds 47 sprites, not 46"});
}

}  // namespace
