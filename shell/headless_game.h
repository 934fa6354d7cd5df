// The whole game on the headless host, built in one call: start it as the program starts,
// press keys, move the joystick, run frames, and read everything back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/headless_host.h"

class TForm1;

class THeadlessGame {
 public:
  // Creates the application on a headless host and the form (which runs FormCreate).
  // With `show`, the form is shown as the program does: the display initialises, the
  // frame timer starts and the title screen is up.
  explicit THeadlessGame(uint64_t seed = 1, bool show = true);
  ~THeadlessGame();
  THeadlessGame(const THeadlessGame&) = delete;
  THeadlessGame& operator=(const THeadlessGame&) = delete;

  THeadlessHost& Host() { return *FHost; }
  TForm1& Form();

  // A key goes down (the form's key-down event runs, and the key is held for the input
  // states) or up, by virtual-key code.
  void KeyDown(uint16_t key);
  void KeyUp(uint16_t key);
  // Down and up at once: a key-down event, and nothing held for the next frame.
  void Tap(uint16_t key);
  void JoystickAxis(int32_t axis, int32_t value);  // -1000..1000
  void JoystickButton(int32_t button, bool held);

  // Moves the clock on by `lagCount` intervals of 20 ms and lets the frame timer run; a
  // paused or stopped timer runs nothing. Returns whether a frame event ran.
  bool Frame(int32_t lagCount = 1);
  void Frames(int32_t count);
  // Moves the clock on by any number of milliseconds and lets the timer run.
  bool Advance(uint32_t milliseconds);

  // From the title screen into play: button 1 for one frame, then let go.
  void StartPlay();

  int64_t FramesRun() const { return FFramesRun; }
  // The last picture shown, or none before the first flip.
  const TDirectDrawSurface* Screen() const;

 private:
  THeadlessHost* FHost = nullptr;
  std::unique_ptr<TForm1> FForm;
  int64_t FFramesRun = 0;
};
