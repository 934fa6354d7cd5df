/*
 * Builds the whole game on a headless host and drives it from a test. The constructor clears
 * whatever an earlier game left in the program's globals, stacks the hosts around the devices, and
 * makes the global Application and the form; the destructor tears the same globals down again.
 * Input becomes events in the headless host's queue, handled at once or, after SendThroughTheHost,
 * just before the timers run. Advance moves the host's clock, runs the timers, and reports a frame
 * when the form's timer event count rose.
 */
#include "testkit/headless_game.h"

#include "components/application.h"
#include "components/dxtimer.h"
#include "creatures/population.h"
#include "game/game_state.h"
#include "game/world.h"
#include "recordings/daily_sea.h"
#include "recordings/playback_host.h"
#include "recordings/recorder.h"
#include "shell/form.h"

namespace {

// Whatever the last game left behind goes, so that games built one after another in one
// process each start as the program does.
void ForgetTheLastGame() {
  ClearRandomScript();
  SetRandomSource(nullptr);
  RecordedRun = {};
  ResetProgramState();
  ForgetCreatures();
}

}  // namespace

THeadlessGame::THeadlessGame(uint64_t seed, bool show, TRandomSource source, TRecordedRun recorded,
                             std::function<int64_t()> dailySeaClock) {
  // This comes before the source and seed are set, because it sets the random source back to none.
  ForgetTheLastGame();
  SetRandomSource(std::move(source));
  RandSeed(seed);
  auto devices = std::make_unique<THeadlessHost>();
  devices->BaseSeed = seed;
  // A plain pointer is kept before the wrappers take ownership; it stays valid as long as
  // Application holds the host.
  FHost = devices.get();
  std::unique_ptr<THost> host = std::move(devices);
  if (dailySeaClock) {
    auto daily = std::make_unique<TDailySeaHost>(std::move(host), std::move(dailySeaClock));
    if (recorded.Recorder) recorded.Recorder->SeaOfTheWorld = [sea = daily.get()] { return sea->SeaOfTheWorld(); };
    host = std::move(daily);
  }
  // Each wrapper takes the host built so far: devices innermost, then the day's sea, then
  // recording, with playback outermost.
  if (recorded.Recorder) host = std::make_unique<TRecordingHost>(std::move(host), *recorded.Recorder);
  if (recorded.Player) {
    auto playback = std::make_unique<TPlaybackHost>(std::move(host), *recorded.Player);
    FPlayback = playback.get();
    host = std::move(playback);
  }
  RecordedRun = recorded;
  Application = new TApplication(std::move(host));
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
  // The form goes before Application, the reverse of the order they were made in.
  FForm.reset();
  delete Application;
  Application = nullptr;
  ForgetTheLastGame();
}

void THeadlessGame::Dispatch(const THostEvent& event) {
  if (Ended()) return;
  // Every event comes through the host, as the program's do, so that a host that records
  // the game hears it.
  FHost->Events.push_back(event);
  // Otherwise the event waits in the queue until Advance processes messages before the timers.
  if (!FThroughTheHost) Application->ProcessMessages();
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
  // A paused or stopped timer leaves this count unchanged, which is how the result tells whether a
  // frame ran.
  const int64_t before = FForm->DXTimer1.EventCount();
  if (FThroughTheHost) Application->ProcessMessages();
  FHost->Clock += milliseconds;
  Application->HandleTimers();
  // Counts every call, whether or not a frame event ran.
  ++FFramesRun;
  return FForm->DXTimer1.EventCount() != before;
}

// A lagCount of 3 moves the clock 60 ms.
bool THeadlessGame::Frame(int32_t lagCount) { return Advance(uint32_t(20 * lagCount)); }

void THeadlessGame::Frames(int32_t count) {
  // Stops as soon as the program ends, so no frames run after the form closes.
  for (int32_t i = 0; i < count && !Ended(); ++i) Frame();
}

void THeadlessGame::StartPlay() {
  // Z goes down, one frame runs with it held, then it is let go.
  KeyDown(uint16_t('Z'));
  Frame();
  KeyUp(uint16_t('Z'));
}

// Once either holds, Dispatch drops every further event.
bool THeadlessGame::Ended() const { return FForm->Closed() || Application->Terminated(); }
