/*
 * Registers each timer with the application for as long as it lives, and turns clock readings into
 * events. TakeDue decides whether an interval has passed and how many have, and Fire counts the
 * event and calls the handler. Enabling a timer restarts its clock.
 */
#include "components/dxtimer.h"

#include <algorithm>

#include "components/application.h"

TDXTimer::TDXTimer() {
  if (Application) Application->Timers.push_back(this);
}

TDXTimer::~TDXTimer() {
  if (Application) std::erase(Application->Timers, this);
}

void TDXTimer::SetEnabled(bool value) {
  if (value && !FEnabled && Application) {
    FLastTime = Application->Host().Ticks();
    FRateStart = FLastTime;
    FRateCount = 0;
  }
  FEnabled = value;
}

uint32_t TDXTimer::DueIn(uint32_t now) const {
  // Unsigned subtraction keeps the difference right when the millisecond clock wraps past zero.
  uint32_t passed = now - FLastTime;
  return passed >= uint32_t(Interval) ? 0 : uint32_t(Interval) - passed;
}

void TDXTimer::Poll(uint32_t now) {
  if (const int32_t LagCount = TakeDue(now)) Fire(LagCount);
}

int32_t TDXTimer::TakeDue(uint32_t now) {
  if (!FEnabled) return 0;
  if (ActiveOnly && Application && !Application->Active()) {
    // Time spent in the background is not owed as lag.
    FLastTime = now;
    return 0;
  }
  uint32_t passed = now - FLastTime;
  if (passed < uint32_t(Interval)) return 0;
  // Example: with an Interval of 20 and 65 ms passed, LagCount is 3. The 5 ms left over is
  // dropped, since FLastTime jumps to now.
  int32_t lagCount = std::max<int32_t>(1, int32_t(passed / uint32_t(Interval)));
  FLastTime = now;
  ++FRateCount;
  if (now - FRateStart >= 1000) {
    // Example: 50 events over 1004 ms gives 50000 / 1004, which is 49.
    FFrameRate = int32_t(uint64_t(FRateCount) * 1000 / (now - FRateStart));
    FRateStart = now;
    FRateCount = 0;
  }
  return lagCount;
}

void TDXTimer::Fire(int32_t LagCount) {
  ++FEventCount;
  if (OnTimer) OnTimer(LagCount);
}
