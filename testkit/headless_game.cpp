#include "testkit/headless_game.h"

#include "creatures/population.h"
#include "game/game_state.h"
#include "game/world.h"
#include "components/application.h"
#include "components/dxtimer.h"
#include "shell/form.h"

namespace {

// Whatever the last game left behind goes, so that games built one after another in one
// process each start as the program does.
void ForgetTheLastGame() {
  ClearRandomScript();
  SetRandomSource(nullptr);
  ResetProgramState();
  ForgetCreatures();
}

}  // namespace

THeadlessGame::THeadlessGame(uint64_t seed, bool show, TRandomSource source,
                             const std::function<void(TApplication&)>& beforeTheForm) {
  ForgetTheLastGame();
  SetRandomSource(std::move(source));
  RandSeed(seed);
  auto host = std::make_unique<THeadlessHost>();
  host->BaseSeed = seed;
  FHost = host.get();
  Application = new TApplication(std::move(host));
  if (beforeTheForm) beforeTheForm(*Application);
  try {
    FForm = std::make_unique<TForm1>();
  } catch (...) {
    // A source of draws that runs dry in the middle of start-up: nothing of the half-made
    // game may outlive this.
    Form1 = nullptr;
    SetWorld(nullptr);
    delete Application;
    Application = nullptr;
    ForgetTheLastGame();
    throw;
  }
  if (show) FForm->Show();
}

THeadlessGame::~THeadlessGame() {
  FForm.reset();
  delete Application;
  Application = nullptr;
  ForgetTheLastGame();
}

void THeadlessGame::Dispatch(const THostEvent& event) {
  if (Ended()) return;
  if (FThroughTheHost) {
    FHost->Events.push_back(event);
  } else {
    Application->Dispatch(event);
  }
}

void THeadlessGame::KeyDown(uint16_t key) { Dispatch(THostEvent::OfKey(true, key)); }

void THeadlessGame::KeyUp(uint16_t key) { Dispatch(THostEvent::OfKey(false, key)); }

void THeadlessGame::Tap(uint16_t key) {
  KeyDown(key);
  KeyUp(key);
}

void THeadlessGame::JoystickAxis(int32_t axis, int32_t value) { Dispatch(THostEvent::OfAxis(axis, value)); }

void THeadlessGame::JoystickButton(int32_t button, bool held) { Dispatch(THostEvent::OfButton(button, held)); }

void THeadlessGame::ReleaseEverything() { Dispatch(THostEvent::Of(THostEvent::FocusLost)); }

bool THeadlessGame::Advance(uint32_t milliseconds) {
  const int64_t before = FForm->DXTimer1.EventCount();
  if (FThroughTheHost) Application->ProcessMessages();
  FHost->Clock += milliseconds;
  Application->HandleTimers();
  ++FFramesRun;
  return FForm->DXTimer1.EventCount() != before;
}

bool THeadlessGame::Frame(int32_t lagCount) { return Advance(uint32_t(20 * lagCount)); }

void THeadlessGame::Frames(int32_t count) {
  for (int32_t i = 0; i < count && !Ended(); ++i) Frame();
}

void THeadlessGame::StartPlay() {
  KeyDown(uint16_t('Z'));
  Frame();
  KeyUp(uint16_t('Z'));
}

bool THeadlessGame::Ended() const { return FForm->Closed() || Application->Terminated(); }
