// The frame timer: asks for an event at most every `Interval` milliseconds and tells the
// handler how many whole intervals have passed since the last one.
#pragma once

#include <cstdint>
#include <functional>

class TDXTimer {
 public:
  TDXTimer();
  ~TDXTimer();

  int32_t Interval = 20;
  bool ActiveOnly = true;
  std::function<void(int32_t LagCount)> OnTimer;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);

  // Runs the event when it is due at `now`: TakeDue, then Fire.
  void Poll(uint32_t now);
  // When the event is due at `now`: takes it (the next is due an interval from now) and
  // says its LagCount, the whole intervals passed since the last; else 0.
  int32_t TakeDue(uint32_t now);
  // Runs the event with `LagCount`.
  void Fire(int32_t LagCount);
  // Milliseconds from `now` until the event is due (0 when it is).
  uint32_t DueIn(uint32_t now) const;

  // Counts events per second, measured over at least a second.
  int32_t FrameRate() const { return FFrameRate; }
  // Events run so far.
  int64_t EventCount() const { return FEventCount; }

 private:
  bool FEnabled = false;
  uint32_t FLastTime = 0;
  uint32_t FRateStart = 0;
  int32_t FRateCount = 0;
  int32_t FFrameRate = 0;
  int64_t FEventCount = 0;
};
