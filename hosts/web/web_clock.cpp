#include "hosts/web/web_clock.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <utility>

namespace {

// The game's frame, in the host's milliseconds: the clock moves on by this much before
// each frame the browser's loop runs.
constexpr uint32_t FrameMs = 20;
// Game frames owed for longer than this (the page was held up, or came back from the
// background) are dropped, never raced through.
constexpr double MostOwedMs = 250;
// While the test hook plays its input, this many frames an animation frame: the input
// is played as fast as that, whatever the time.
constexpr int32_t LockstepFramesPerAnimationFrame = 4;

}  // namespace

TWebClock::TWebClock(std::deque<THostEvent>& pending) : FPending(pending) { ReadTestHook(); }

void TWebClock::ReadTestHook() {
  TPageTestHook hook = ReadPageTestHook();
  FTestSeed = hook.Seed;
  FTestCommands = std::move(hook.Commands);
  FTestFrames = hook.Frames;
  FLockstep = hook.PlaysInput;
}

int32_t TWebClock::FramesDue(double now, bool active) {
  const double elapsed = FLastAnimationFrame < 0 ? 0 : std::max(0.0, now - FLastAnimationFrame);
  FLastAnimationFrame = now;
  if (!active) {
    FOwedMs = 0;
    return 0;
  }
  if (FLockstep) return LockstepFramesPerAnimationFrame;
  FOwedMs += elapsed;
  if (FOwedMs > MostOwedMs) {
    FDroppedMs += FOwedMs;
    ++FDrops;
    FOwedMs = 0;
  }
  const int32_t due = int32_t(FOwedMs / FrameMs);
  FOwedMs -= due * double(FrameMs);
  return due;
}

void TWebClock::Step() {
  if (!FLockstep) {
    FClock += FrameMs;
    return;
  }
  if (FTestFrame >= FTestFrames) {
    FLockstep = false;
    std::printf("marovane: test input played, %" PRId64 " frames\n", FTestFrame);
    FClock += FrameMs;
    return;
  }
  ++FTestFrame;
  int32_t lag = 1;
  for (const TTestCommand& command : FTestCommands) {
    if (command.Frame != FTestFrame) continue;
    if (command.Lag > 0) {
      lag = command.Lag;
    } else {
      FPending.push_back(command.Event);
    }
  }
  FClock += FrameMs * uint32_t(lag);
}
