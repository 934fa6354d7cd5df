#include "components/application.h"

#include <algorithm>

#include "components/dxinput.h"
#include "components/dxtimer.h"

TApplication* Application = nullptr;

TApplication::TApplication(std::unique_ptr<THost> host) : FHost(std::move(host)) {}

TApplication::~TApplication() = default;

void TApplication::Dispatch(const THostEvent& event) {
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
  FHost->EventHandled();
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
  const int32_t LagCount = timer.TakeDue(now);
  if (LagCount == 0) return;
  // The host hears when a frame of the game begins and ends; other timers are none of its
  // business.
  const bool frame = &timer == Timers.front();
  if (frame) FHost->FrameBegins(LagCount);
  timer.Fire(LagCount);
  if (frame) FHost->FrameEnds();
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

void TApplication::Run() {
  while (!FTerminated) {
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
