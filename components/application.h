// The application object: it owns the host, runs the event loop that turns host events
// into key events and input states, and fires the frame timer when it is due.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/host.h"

class TDXTimer;
class TDXInput;

class TApplication {
 public:
  explicit TApplication(std::unique_ptr<THost> host);
  ~TApplication();

  THost& Host() { return *FHost; }

  // The window is in front: timers with ActiveOnly run and input devices report.
  bool Active() { return FHost->Active(); }

  // Runs until Terminate: events, then the timer when due, then sleep until the next
  // event or the next due frame.
  void Run();
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }

  // One pass of the loop without sleeping: every waiting event, then the timers.
  void ProcessMessages();
  void HandleTimers();
  // The same pass for a host that must not sleep, such as a browser, which calls it from
  // its own timer: every waiting event, then the timers when due. Returns the milliseconds
  // until the next frame is due, so that the host can come back then (0 once terminated).
  uint32_t Tick();

  // Hands one event to its handlers, then tells the host it was handled (used by the loop
  // and by tests).
  void Dispatch(const THostEvent& event);

  // The seed for the game's random generator, from the host.
  uint64_t RandomSeed() { return FHost->RandomSeed(); }

  void MessageBox(const std::string& text) { FHost->ShowWarning(text); }

  // Who hears what.
  std::function<void(uint16_t key)> OnKeyDown;
  std::function<void()> OnClose;
  TDXInput* Input = nullptr;
  // The first timer is the frame timer.
  std::vector<TDXTimer*> Timers;

 private:
  uint32_t MillisecondsToNextTimer();
  void PollTimer(TDXTimer& timer, uint32_t now);

  std::unique_ptr<THost> FHost;
  bool FTerminated = false;
};

// The program's one application object.
extern TApplication* Application;
