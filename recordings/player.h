// Plays a recorded game into the running application. While a player is attached
// (TApplication::Player) the recording takes the host's place as the source of all that
// makes a game: host events, frame events with their LagCount, and Randomize's seeds; the
// host still shows every picture and plays every sound, and its own events go to the one
// watching, never to the recorded game.
//
// The game helps twice: FormCreate asks WorldBuilding what the world it builds is to the
// recording, and, for a recording that begins at a restart, the game is first set as the
// game before stood when it restarted (see shell/recorded_game.h), so that the recorded
// restart can run again inside its own event or frame.
//
// Headless, Step() runs one frame at a time as fast as it can; in a window, the
// application's loop calls Pace() and the recording plays at its own pace or faster.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "recordings/format.h"

class TRecordingPlayer {
 public:
  explicit TRecordingPlayer(TRecording recording);

  const TRecording& Recording() const { return FRecording; }

  // From the application: the seed for Randomize.
  uint64_t TakeSeed();

  // From the game, as FormCreate begins: which world it builds. Before the recording's
  // own, the world is a stand-in that the staging turns into the game before; the
  // recording's own world gets the input and the carried state the recording holds; the
  // world after it is the next game, built by the recording's last event or frame.
  enum TWorld { WorldBeforeTheRecording, WorldOfTheRecording, WorldAfterTheRecording };
  TWorld WorldBuilding(uint16_t outgoingScore);

  // Runs the recorded events up to and including the next frame; true when a frame ran.
  bool Step();
  bool Finished() const { return FFinished; }
  // Empty while the game goes as recorded; otherwise the first thing that went otherwise.
  const std::string& Divergence() const { return FDivergence; }
  // Something went otherwise than recorded: the playback ends with it.
  void Diverge(const std::string& why);
  int64_t FramesRun() const { return FFramesRun; }
  // The game's score when its recorded restart came, for a recording that ends so.
  std::optional<uint16_t> ScoreAtTheEnd() const { return FScoreAtTheEnd; }

  // Watching: speed 1 to 8 times the game's own, pause, stop. The host is told of the
  // speed and the pause (THost::SetFastFrames, SetStatusLine), so that it shows them over
  // the picture and does not wait for the screen at every frame of a fast playback.
  void SetSpeed(int32_t times);
  int32_t Speed() const { return FSpeed; }
  void SetPaused(bool paused);
  bool Paused() const { return FPaused; }
  // Ends the playback where it stands; Finished() from now on.
  void Stop();
  // Runs every frame that is due at `now` (the host's milliseconds) and says how many
  // milliseconds until the next one is.
  uint32_t Pace(uint32_t now);

  // What the host shows over the picture for the speed and the pause: "Paused", "4×"
  // (UTF-8), both, or nothing at the game's own pace.
  std::string StatusLine() const;

  // The window's own events during playback. A window closed stops the playback in any
  // case. Without a handler the keys are the watcher's: Space pauses and resumes, Right
  // doubles the speed up to 8 times, Left halves it down to the game's own, and Escape
  // stops.
  std::function<void(const THostEvent&)> OnViewerEvent;
  void ViewerEvent(const THostEvent& event);
  // Once, when the playback is over; without a handler the application ends.
  std::function<void()> OnFinished;
  // The digest of the game's state, taken after every frame of the recording's own game
  // as the recorder did; set by the game (shell/recorded_game.h).
  std::function<void(TDigest&)> DigestTheGame;
  // Just before each recorded frame runs, with its LagCount: a host whose clock only
  // moves when told (the headless one) moves it here.
  std::function<void(int32_t LagCount)> BeforeFrame;

 private:
  void CheckNoSeedLeft();
  void TellTheHost();
  void End();
  int32_t NextFrameLag() const;

  TRecording FRecording;
  TRecordingCursor FCursor;
  int32_t FWorldsBuilt = 0;
  TWorld FWorld = WorldBeforeTheRecording;
  bool FFinished = false;
  bool FFinishTold = false;
  std::string FDivergence;
  int64_t FFramesRun = 0;
  TDigest FDigest;
  std::optional<uint16_t> FScoreAtTheEnd;

  int32_t FSpeed = 1;
  bool FPaused = false;
  bool FPaceStarted = false;
  uint32_t FPaceBase = 0;    // the host's milliseconds when watching began
  int64_t FLastFrameUs = 0;  // when the last frame ran, from FPaceBase
  bool FResumed = false;
};

// A fresh current folder for as long as it lives, removed afterwards. A recorded game
// that ends with a name entry saves its high-score table, as it did; played back, it
// saves into this folder and never into the player's own table.
class TPlaybackFolder {
 public:
  TPlaybackFolder();
  ~TPlaybackFolder();
  TPlaybackFolder(const TPlaybackFolder&) = delete;
  TPlaybackFolder& operator=(const TPlaybackFolder&) = delete;
  // False when no folder could be made; the current folder is then unchanged.
  bool Made() const { return !FPath.empty(); }

 private:
  std::filesystem::path FPrevious;
  std::filesystem::path FPath;
};
