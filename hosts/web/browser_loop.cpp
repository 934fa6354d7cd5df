#include "hosts/web/browser_loop.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <deque>
#include <utility>

#include "hosts/web/web_host.h"

namespace {

// What the loop runs, until it is stopped. Taken out for each call, since the game may
// stop the loop from within it.
std::function<uint32_t()> LoopTick;

bool Running() { return LoopTick && CurrentWebHost(); }

void TickOnce() {
  const std::function<uint32_t()> tick = LoopTick;
  tick();
}

// One animation frame of the browser: the pads read, then every game frame that is due,
// each after the clock has moved on to it, or, with none due, one pass with the clock
// standing for the events; then the newest picture. The frames, their order and their
// inputs are the game's own; only when they run is the browser's.
EM_BOOL AnimationFrame(double now, void*) {
  if (!Running()) return EM_FALSE;
  TWebHost& host = *CurrentWebHost();
  host.ReadPads();
  const int32_t due = host.FramesDue(now);
  if (due == 0) TickOnce();
  for (int32_t i = 0; i < due && LoopTick; ++i) {
    host.StepClock();
    TickOnce();
  }
  // The game may have ended within the frame, and the host with it.
  if (!Running()) return EM_FALSE;
  CurrentWebHost()->ShowFrame();
  return EM_TRUE;
}

// The steps waiting for their turn, the first next.
std::deque<std::function<void()>> Turns;

void NextTurn(void*) {
  if (Turns.empty()) return;
  const std::function<void()> step = std::move(Turns.front());
  Turns.pop_front();
  // The next step's task is asked for first: a step may ask for turns of its own, which
  // come after those already waiting.
  if (!Turns.empty()) emscripten_async_call(NextTurn, nullptr, 0);
  step();
}

}  // namespace

void RunInTurns(std::vector<std::function<void()>> steps) {
  const bool waiting = !Turns.empty();
  for (std::function<void()>& step : steps) Turns.push_back(std::move(step));
  if (!waiting && !Turns.empty()) emscripten_async_call(NextTurn, nullptr, 0);
}

void RunBrowserLoop(std::function<uint32_t()> tick) {
  LoopTick = std::move(tick);
  emscripten_request_animation_frame_loop(AnimationFrame, nullptr);
}

void StopBrowserLoop() {
  LoopTick = nullptr;
  ForgetCurrentWebHost();
}
