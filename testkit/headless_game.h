// The whole game on the headless host, built in one call, for tests, tools, benchmarks
// and fuzzers alike: start it as the program starts, press keys, move the joystick, run
// frames, and read everything back. It is not part of the game that ships.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "game/random.h"
#include "hosts/headless/headless_host.h"
#include "shell/recorded_game.h"

class TApplication;
class TForm1;
class TPlaybackHost;

class THeadlessGame {
 public:
  // Creates the application on a headless host and the form (which runs FormCreate).
  // With `show`, the form is shown as the program does: the display initialises, the
  // frame timer starts and the title screen is up. Without a `source` the random draws
  // come from the generator seeded with `seed`; with one, every draw from the very first
  // of start-up comes from it. With a recorder in `recorded`, every game is recorded
  // through a recording host, as the program records; with a player, the recording is
  // played through a playback host instead of the test's input.
  // With `dailySeaClock` (seconds since 1970), the seeds are those of the day's sea of
  // that clock's date (recordings/daily_sea.h), and a recorder is told the date.
  explicit THeadlessGame(uint64_t seed = 1, bool show = true, TRandomSource source = nullptr,
                         TRecordedRun recorded = {}, std::function<int64_t()> dailySeaClock = nullptr);
  ~THeadlessGame();
  THeadlessGame(const THeadlessGame&) = delete;
  THeadlessGame& operator=(const THeadlessGame&) = delete;

  // The host of the devices, under the recording or playback host if there is one.
  THeadlessHost& Host() { return *FHost; }
  // The playback host, when a recording plays.
  TPlaybackHost* Playback() { return FPlayback; }
  TForm1& Form() { return *FForm; }

  // A key goes down (the form's key-down event runs, and the key is held for the input
  // states) or up, by virtual-key code. Once the program has ended, input goes nowhere.
  void KeyDown(uint16_t key);
  void KeyUp(uint16_t key);
  // Down and up at once: a key-down event, and nothing held for the next frame.
  void Tap(uint16_t key);
  void JoystickAxis(int32_t axis, int32_t value);  // -1000..1000
  void JoystickButton(int32_t button, bool held);
  // Every key, button and stick let go at once, as when the window loses the keyboard.
  void ReleaseEverything();

  // Moves the clock on by `lagCount` intervals of 20 ms and lets the frame timer run; a
  // paused or stopped timer runs nothing. Returns whether a frame event ran.
  bool Frame(int32_t lagCount = 1);
  void Frames(int32_t count);
  // Moves the clock on by any number of milliseconds and lets the timer run.
  bool Advance(uint32_t milliseconds);

  // From the title screen into play: button 1 for one frame, then let go.
  void StartPlay();

  // From now on the input goes the way the SDL host's does: into the host's event queue,
  // which the application's loop empties and dispatches before each frame, instead of
  // being handed on at once.
  void SendThroughTheHost() { FThroughTheHost = true; }

  // The program has ended (Escape on the title screen).
  bool Ended() const;
  int64_t FramesRun() const { return FFramesRun; }
  // The last picture shown, or none before the first flip.
  const TDirectDrawSurface* Screen() const { return FHost->LastFrame(); }

 private:
  void Dispatch(const THostEvent& event);

  THeadlessHost* FHost = nullptr;
  TPlaybackHost* FPlayback = nullptr;
  std::unique_ptr<TForm1> FForm;
  int64_t FFramesRun = 0;
  bool FThroughTheHost = false;
};
