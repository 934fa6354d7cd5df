/*
 * Drives the whole game without a display. The constructor resets the program's shared state and
 * random source, seeds them, and builds the application on a headless host. Input calls become
 * host events dispatched through the application. Advance moves the host's clock, lets the timers
 * fire, and reports a frame when the frame timer's event count changed. The destructor releases
 * the form, then the application, and resets the shared state again so the next game starts alike.
 */
#include "shell/headless_game.h"

#include "platform/application.h"
#include "platform/dxinput.h"
#include "shell/form.h"
#include "shell/game_state.h"
#include "shell/random.h"

THeadlessGame::THeadlessGame(uint64_t seed, bool show) {
  ResetProgramState();
  ClearRandomScript();
  SetRandomSource(nullptr);
  RandSeed(seed);
  auto host = std::make_unique<THeadlessHost>();
  host->BaseSeed = seed;
  // The pointer is taken before the move, because the application owns the host after the next
  // line.
  FHost = host.get();
  Application = new TApplication(std::move(host));
  FForm = std::make_unique<TForm1>();
  if (show) FForm->Show();
}

THeadlessGame::~THeadlessGame() {
  FForm.reset();
  delete Application;
  Application = nullptr;
  ClearRandomScript();
  SetRandomSource(nullptr);
  ResetProgramState();
}

TForm1& THeadlessGame::Form() { return *FForm; }

void THeadlessGame::KeyDown(uint16_t key) {
  THostEvent event;
  event.Kind = THostEvent::KeyDown;
  event.Key = key;
  Application->Dispatch(event);
}

void THeadlessGame::KeyUp(uint16_t key) {
  THostEvent event;
  event.Kind = THostEvent::KeyUp;
  event.Key = key;
  Application->Dispatch(event);
}

void THeadlessGame::Tap(uint16_t key) {
  KeyDown(key);
  KeyUp(key);
}

void THeadlessGame::JoystickAxis(int32_t axis, int32_t value) {
  THostEvent event;
  event.Kind = THostEvent::JoyAxis;
  event.Axis = axis;
  event.Value = value;
  Application->Dispatch(event);
}

void THeadlessGame::JoystickButton(int32_t button, bool held) {
  THostEvent event;
  event.Kind = THostEvent::JoyButton;
  event.Button = button;
  event.Pressed = held;
  Application->Dispatch(event);
}

bool THeadlessGame::Advance(uint32_t milliseconds) {
  const int64_t before = FForm->DXTimer1.EventCount();
  FHost->Clock += milliseconds;
  Application->HandleTimers();
  ++FFramesRun;
  // This reports true only when the frame timer ran at least one event during this call.
  return FForm->DXTimer1.EventCount() != before;
}

// Each lag step is 20 ms, so Frame(3) moves the clock on by 60 ms.
bool THeadlessGame::Frame(int32_t lagCount) { return Advance(uint32_t(20 * lagCount)); }

void THeadlessGame::Frames(int32_t count) {
  // The loop stops early once the form has closed, for example after Escape on the title.
  for (int32_t i = 0; i < count && !FForm->Closed(); ++i) Frame();
}

void THeadlessGame::StartPlay() {
  KeyDown(uint16_t('Z'));
  Frame();
  KeyUp(uint16_t('Z'));
}

const TDirectDrawSurface* THeadlessGame::Screen() const { return FHost->LastFrame(); }
