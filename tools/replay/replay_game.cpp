/*
 * Runs the whole game on the headless host. The constructor resets the program's global state,
 * installs the draw source and the seed, and builds the application and the form; the destructor
 * tears this down in reverse order. Every input method builds a THostEvent and passes it to
 * Dispatch, which drops events once the game has ended. Frame moves the host clock on and then
 * lets the application's timers run.
 */
#include "tools/replay/replay_game.h"

#include "platform/application.h"
#include "platform/dxtimer.h"
#include "shell/form.h"
#include "shell/game_state.h"

TReplayGame::TReplayGame(uint64_t seed, TRandomSource source) {
  // Global state and scripted draws are cleared first, so nothing left from an earlier game
  // reaches this game's start-up draws.
  ResetProgramState();
  ClearRandomScript();
  SetRandomSource(std::move(source));
  RandSeed(seed);
  auto host = std::make_unique<THeadlessHost>();
  host->BaseSeed = seed;
  FHost = host.get();
  // The application takes ownership of the host; FHost is only a pointer into it.
  Application = new TApplication(std::move(host));
  try {
    FForm = std::make_unique<TForm1>();
  } catch (...) {
    // A source of draws that runs dry in the middle of start-up: nothing of the half-made
    // game may outlive this.
    Form1 = nullptr;
    delete Application;
    Application = nullptr;
    SetRandomSource(nullptr);
    ResetProgramState();
    // Whatever start-up threw is passed on, after the same teardown that the destructor does.
    throw;
  }
  FForm->Show();
}

TReplayGame::~TReplayGame() {
  // The form is destroyed before the application it was built under.
  FForm.reset();
  delete Application;
  Application = nullptr;
  ClearRandomScript();
  SetRandomSource(nullptr);
  ResetProgramState();
}

void TReplayGame::Dispatch(THostEvent event) {
  if (!Ended()) Application->Dispatch(event);
}

void TReplayGame::KeyDown(uint16_t key) {
  THostEvent event;
  event.Kind = THostEvent::KeyDown;
  event.Key = key;
  Dispatch(event);
}

void TReplayGame::KeyUp(uint16_t key) {
  THostEvent event;
  event.Kind = THostEvent::KeyUp;
  event.Key = key;
  Dispatch(event);
}

void TReplayGame::Tap(uint16_t key) {
  KeyDown(key);
  KeyUp(key);
}

void TReplayGame::JoystickAxis(int32_t axis, int32_t value) {
  THostEvent event;
  event.Kind = THostEvent::JoyAxis;
  event.Axis = axis;
  event.Value = value;
  Dispatch(event);
}

void TReplayGame::JoystickButton(int32_t button, bool held) {
  THostEvent event;
  event.Kind = THostEvent::JoyButton;
  event.Button = button;
  event.Pressed = held;
  Dispatch(event);
}

void TReplayGame::ReleaseEverything() {
  THostEvent event;
  event.Kind = THostEvent::FocusLost;
  Dispatch(event);
}

bool TReplayGame::Frame(int32_t lagCount) {
  const int64_t before = FForm->DXTimer1.EventCount();
  // A lagCount of 0 leaves the clock unchanged. The result is true only if the form's timer event
  // count moved during HandleTimers.
  FHost->Clock += uint32_t(20 * lagCount);
  Application->HandleTimers();
  return FForm->DXTimer1.EventCount() != before;
}

bool TReplayGame::Ended() const { return FForm->Closed() || Application->Terminated(); }
