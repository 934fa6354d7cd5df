// The game's clock in the browser. It moves only as the browser's loop runs frames: 20 ms
// of real time for each game frame, counted from a fixed step, so that what an animation
// frame leaves over goes to the next; frames owed for too long are dropped, never raced
// through. While the test hook (web_test_input.h) plays its input, frames go as fast as
// the browser's loop allows, each moved on by its own LagCount.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "components/host.h"
#include "hosts/web/web_test_input.h"

class TWebClock {
 public:
  // The test hook's commands, when the page gives any, go to the back of `pending`.
  explicit TWebClock(std::deque<THostEvent>& pending);

  uint32_t Ticks() const { return FClock; }
  // How many game frames are due at the animation frame that began at `now` (the
  // browser's milliseconds). While the page is not `active` none are, and none are owed
  // after it.
  int32_t FramesDue(double now, bool active);
  // The clock moves on to the next game frame: one frame's 20 ms, or, while the test
  // hook plays its input, the next frame of it, whose commands go to the queue.
  void Step();

  // The seed the test hook gives, if it gives one.
  std::optional<uint64_t> TestSeed() const { return FTestSeed; }
  // Real time dropped so far, in milliseconds, and how many times: frames owed for too
  // long (the browser gave the page no animation frame for a quarter of a second).
  double DroppedMs() const { return FDroppedMs; }
  int32_t Drops() const { return FDrops; }

 private:
  void ReadTestHook();

  std::deque<THostEvent>& FPending;
  uint32_t FClock = 0;              // the game's clock, moved on frame by frame
  double FLastAnimationFrame = -1;  // when the last animation frame began, -1 before the first
  double FOwedMs = 0;               // real time not yet run as game frames
  double FDroppedMs = 0;            // real time dropped, owed for too long
  int32_t FDrops = 0;
  bool FLockstep = false;
  std::optional<uint64_t> FTestSeed;
  std::vector<TTestCommand> FTestCommands;
  int64_t FTestFrames = 0;
  int64_t FTestFrame = 0;
};
