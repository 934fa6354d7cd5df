// The host's clock for a game played slower than its own pace: the milliseconds the
// frame timer reads run at `speed` per cent of real ones, and a wait the event loop asks
// for in them is stretched to match in real ones. The frames, their LagCount and every
// rule stay as they are; only the real time between frames grows. The sound is not
// slowed: it plays in real time.
#pragma once

#include <cstdint>

class TGameClock {
 public:
  // `speed` in per cent, from 1 to 100.
  explicit TGameClock(int32_t speed) : FSpeed(speed < 1 ? 1 : speed > 100 ? 100 : speed) {}

  int32_t Speed() const { return FSpeed; }

  // The game's milliseconds at `realMs` real ones since the host started. They wrap as
  // the host's own do, every 49 days of game time.
  uint32_t GameMilliseconds(uint64_t realMs) const { return uint32_t(realMs * uint64_t(FSpeed) / 100); }

  // Real milliseconds in which `gameMs` of the game's pass; rounded up, so that a wait
  // never ends before the frame it waited for is due.
  uint32_t RealMilliseconds(uint32_t gameMs) const {
    return uint32_t((uint64_t(gameMs) * 100 + uint64_t(FSpeed) - 1) / uint64_t(FSpeed));
  }

 private:
  int32_t FSpeed;
};
