// The host a recorded game is played through. It stands in the real host's place as the
// source of all that makes a game: the events the loop hands on, the seeds Randomize
// takes, and the clock, which moves on by a recorded frame's LagCount when that frame is
// due, so that the frame timer runs it as it ran then. The real host still shows every
// picture and plays every sound, and its own events go to the one watching, never to
// the recorded game. When the playback is over it asks the loop to end, as a closed
// window does.
//
// Watched in a window, the recording plays at its own pace or faster; verified, every
// frame is due at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "components/wrapping_host.h"
#include "recordings/player.h"

class TPlaybackHost : public TWrappingHost {
 public:
  // `player` outlives the host.
  TPlaybackHost(std::unique_ptr<THost> inner, TRecordingPlayer& player);

  // As fast as the game can go: every frame is due at once.
  void SetUnpaced() { FUnpaced = true; }
  // The recorded game's wait on its title is passed over as fast as the game can go,
  // neither shown nor heard, and watching begins with the first frame of play; a key of
  // the one watching shows the title from where it stands.
  void PassOverTheTitle();
  bool PassingOver() const { return FPassingOver; }

  // Watching: speed 1 to 8 times the game's own, pause, stop. The real host is told of the
  // speed and the pause (THost::SetFastFrames, SetStatusLine), so that it shows them over
  // the picture and does not wait for the screen at every frame of a fast playback.
  void SetSpeed(int32_t times);
  int32_t Speed() const { return FSpeed; }
  void SetPaused(bool paused);
  bool Paused() const { return FPaused; }
  // What the host shows over the picture for the speed and the pause: "Paused", "4×"
  // (UTF-8), both, or nothing at the game's own pace; while the title is passed over,
  // that it is.
  std::string StatusLine() const;

  // The window's own events during playback. A window closed stops the playback. The keys
  // are the watcher's: Space pauses and resumes, Right doubles the speed up to 8 times,
  // Left halves it down to the game's own, and Escape stops; while the title is passed
  // over, any other key shows it.
  void ViewerEvent(const THostEvent& event);

  // Just before each recorded frame runs, with its LagCount: a real host whose clock only
  // moves when told (the headless one) moves it here.
  std::function<void(int32_t LagCount)> BeforeFrame;

  uint32_t Ticks() override { return FClock; }
  bool WaitEvent(THostEvent& event, uint32_t timeoutMs) override;
  // A recorded game was in front at every frame it ran, whatever the window does now.
  bool Active() override { return true; }
  // What the recorded game shows is not the one watching's: the real host reads the
  // keys and pads for watching throughout.
  void ScreenShown(TGameScreen /*screen*/) override {}
  uint64_t RandomSeed() override { return FPlayer.TakeSeed(); }
  void EventHandled() override;
  void FrameBegins(int32_t LagCount) override;
  void FrameEnds() override;

 private:
  // Milliseconds until the next frame is due at the real host's `now` (0: due).
  uint32_t DueIn(uint32_t now);
  void TellTheHost();
  bool EndOfPlayback(THostEvent& event, uint32_t timeoutMs);
  void StopPassingOver();

  TRecordingPlayer& FPlayer;
  // The game's clock: it moves only when a recorded frame is due.
  uint32_t FClock = 0;
  // The clock moved on for the next frame, which the frame timer has yet to run.
  bool FFrameDue = false;
  // The event under way is the recording's (and not the end of the playback).
  bool FRecordedEvent = false;
  bool FQuitGiven = false;
  bool FUnpaced = false;

  int32_t FSpeed = 1;
  bool FPaused = false;
  bool FPaceStarted = false;
  uint32_t FPaceBase = 0;    // the real host's milliseconds when watching began
  int64_t FLastFrameUs = 0;  // when the last frame was due, from FPaceBase
  bool FResumed = false;
  bool FPassingOver = false;
  bool FWatcherAway = false;  // the real host took no input when last asked
};
