// The replay script: which keys go down and up, how the joystick stands and which frames
// run late, frame by frame, and how many frames to run. One command a line; the whole
// text is read and checked before the first frame runs, so a typing slip never leaves a
// replay half done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/shown_text.h"

struct TReplayCommand {
  enum TKind {
    KeyDown,  // the form's key-down event, and the key held for the input states
    KeyUp,
    Axis,    // joystick axis Index (0: X, 1: Y) reads Value from now on
    Button,  // joystick button Index (1 to 32) is Held
    Lag,     // the frame runs with LagCount Value
  };
  TKind Kind = KeyDown;
  int64_t Frame = 1;  // applies just before this frame
  int32_t Index = 0;  // key code, axis or button
  int32_t Value = 0;  // axis reading or LagCount
  bool Held = false;
  int32_t Line = 0;  // where it was written
};

struct TReplayScript {
  int64_t Frames = 0;
  // In the order they apply: by frame, then as written, except that the release of a
  // `press` comes first among the commands of its frame, since it belongs to the frame
  // before.
  std::vector<TReplayCommand> Commands;
};

// The largest frame a script may name: beyond a year of play at 50 frames a second.
constexpr int64_t MaxReplayFrame = 2'000'000'000;
constexpr int32_t MaxReplayLag = 100'000;

// The most the tool reads of a script or a draws file, and the longest line of either:
// far beyond any real script, and small enough that an input without end (a device, a
// pipe fed forever, a runaway generator) is refused long before it fills the memory.
constexpr size_t MaxReplayTextBytes = size_t(64) << 20;
constexpr size_t MaxReplayLineBytes = 4096;

// Reads `in` to its end into `text`, never more than one byte past the limits above. On
// going past either, returns false and says which in `error` ("line 3 is longer than 4096
// bytes").
bool ReadReplayText(std::istream& in, std::string& text, std::string& error);

// Reads a whole script. On a malformed line, returns nothing and says which line and why
// in `error` ("line 4: unknown key \"SHIFT\"").
std::optional<TReplayScript> ParseReplayScript(std::string_view text, std::string& error);

// A key name of the script (case does not matter) or a decimal virtual-key code.
std::optional<uint16_t> ParseReplayKey(std::string_view word);

// Unsigned 32-bit numbers in decimal separated by white space, for --random. On anything
// else, returns nothing and says which word in `error`.
std::optional<std::vector<uint32_t>> ParseRandomDraws(std::string_view text, std::string& error);

// Frames chosen by a list such as "3,10-12,40".
struct TFrameSet {
  std::vector<std::pair<int64_t, int64_t>> Ranges;  // first and last, both included
  bool Contains(int64_t frame) const;
};
// Nothing when malformed.
std::optional<TFrameSet> ParseFrameList(std::string_view text);
