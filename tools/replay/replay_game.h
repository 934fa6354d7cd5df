// The whole game on the headless host, as the replay tool, the soak test and the fuzzer
// run it. Unlike the tests' THeadlessGame it can take its random draws from a source
// from the very first draw of start-up, so that a file of draws covers the placement of
// the first creatures too.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/headless_host.h"
#include "shell/random.h"

class TForm1;

class TReplayGame {
 public:
  // Builds the game as the program starts it, with the display up and the title showing.
  // Without a source, the draws come from the generator, seeded with `seed`.
  explicit TReplayGame(uint64_t seed, TRandomSource source = nullptr);
  ~TReplayGame();
  TReplayGame(const TReplayGame&) = delete;
  TReplayGame& operator=(const TReplayGame&) = delete;

  THeadlessHost& Host() { return *FHost; }
  TForm1& Form() { return *FForm; }

  // A key goes down (the form's key-down event runs and the key is held) or up.
  void KeyDown(uint16_t key);
  void KeyUp(uint16_t key);
  void Tap(uint16_t key);
  void JoystickAxis(int32_t axis, int32_t value);
  void JoystickButton(int32_t button, bool held);
  // Every key, button and stick let go at once, as when the window loses the keyboard.
  void ReleaseEverything();

  // One frame: the clock moves on by `lagCount` intervals of 20 ms and the frame timer
  // runs if it may. Returns whether its event ran.
  bool Frame(int32_t lagCount = 1);

  // The program has ended (Escape on the title screen).
  bool Ended() const;
  // The last picture shown, or none before the first flip.
  const TDirectDrawSurface* Screen() const { return FHost->LastFrame(); }

 private:
  void Dispatch(THostEvent event);

  THeadlessHost* FHost = nullptr;
  std::unique_ptr<TForm1> FForm;
};
