#include "components/application.h"

#include <algorithm>

#include "components/dxinput.h"
#include "components/dxtimer.h"
#include "recordings/recorder.h"
#include "recordings/player.h"

TApplication* Application = nullptr;

TApplication::TApplication(std::unique_ptr<THost> host) : FHost(std::move(host)) {}

TApplication::~TApplication() = default;

void TApplication::Dispatch(const THostEvent& event) {
  if (Recorder) Recorder->EventDispatching(event);
  switch (event.Kind) {
    case THostEvent::Quit:
      if (OnClose) OnClose();
      Terminate();
      break;
    case THostEvent::KeyDown:
      if (Input) Input->SetKeyHeld(event.Key, true);
      if (OnKeyDown) OnKeyDown(event.Key);
      break;
    case THostEvent::KeyUp:
      if (Input) Input->SetKeyHeld(event.Key, false);
      break;
    case THostEvent::JoyAxis:
      if (Input) Input->SetJoystickAxis(event.Axis, event.Value);
      break;
    case THostEvent::JoyButton:
      if (Input) Input->SetJoystickButton(event.Button, event.Pressed);
      break;
    case THostEvent::FocusLost:
      // Keys let go behind another window would otherwise stay held.
      if (Input) Input->ReleaseAll();
      break;
    default: break;
  }
  if (Recorder) Recorder->EventDone();
}

uint64_t TApplication::RandomSeed() {
  if (Player) return Player->TakeSeed();
  const uint64_t seed = FHost->RandomSeed();
  if (Recorder) Recorder->SeedTaken(seed);
  return seed;
}

bool TApplication::RunFrame(int32_t LagCount) {
  TDXTimer* timer = Timers.empty() ? nullptr : Timers.front();
  if (!timer || !timer->Enabled()) return false;
  if (timer->OnTimer) timer->OnTimer(LagCount);
  return true;
}

void TApplication::ProcessMessages() {
  THostEvent event;
  while (!FTerminated && FHost->WaitEvent(event, 0)) Dispatch(event);
}

void TApplication::HandleTimers() {
  const uint32_t now = FHost->Ticks();
  auto timers = Timers;
  for (TDXTimer* timer : timers) {
    if (FTerminated) return;
    if (std::find(Timers.begin(), Timers.end(), timer) != Timers.end()) PollTimer(*timer, now);
  }
}

void TApplication::PollTimer(TDXTimer& timer, uint32_t now) {
  if (!Recorder || &timer != Timers.front()) {
    timer.Poll(now);
    return;
  }
  // The recorder hears the frame event on its way in, with the LagCount the timer gives
  // it; the game's own handler is back in place however the frame ends.
  struct TRestore {
    TDXTimer& Timer;
    std::function<void(int32_t)> Handler;
    ~TRestore() { Timer.OnTimer = std::move(Handler); }
  } restore{timer, std::move(timer.OnTimer)};
  timer.OnTimer = [this, &restore](int32_t LagCount) {
    Recorder->FrameStarting(LagCount);
    if (restore.Handler) restore.Handler(LagCount);
    if (Recorder) Recorder->FrameDone();
  };
  timer.Poll(now);
}

uint32_t TApplication::MillisecondsToNextTimer() {
  const uint32_t now = FHost->Ticks();
  uint32_t wait = 250;  // with no timer running, still look up now and then
  for (TDXTimer* timer : Timers) {
    if (timer->Enabled() && (!timer->ActiveOnly || Active())) wait = std::min(wait, timer->DueIn(now));
  }
  return wait;
}

uint32_t TApplication::Tick() {
  ProcessMessages();
  if (!FTerminated) HandleTimers();
  return FTerminated ? 0 : MillisecondsToNextTimer();
}

void TApplication::RunPlaybackPass() {
  // The window's own events are the watcher's; the recorded game hears only the recording.
  THostEvent event;
  while (!FTerminated && FHost->WaitEvent(event, 0)) Player->ViewerEvent(event);
  if (FTerminated) return;
  const uint32_t wait = Player->Pace(FHost->Ticks());
  if (!FTerminated && wait > 0 && FHost->WaitEvent(event, wait)) Player->ViewerEvent(event);
}

void TApplication::Run() {
  while (!FTerminated) {
    if (Player) {
      RunPlaybackPass();
      continue;
    }
    ProcessMessages();
    if (FTerminated) break;
    HandleTimers();
    if (FTerminated) break;
    // Sleep until an event arrives or the next frame is due; never spin.
    THostEvent event;
    const uint32_t wait = MillisecondsToNextTimer();
    if (wait > 0 && FHost->WaitEvent(event, wait)) Dispatch(event);
  }
}
