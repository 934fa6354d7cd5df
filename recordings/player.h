// A recorded game played again: what the recording holds, item by item, and whether the
// game goes as it went. The player hands out the recorded events and seeds and hears of
// every frame through the playback host (playback_host.h), which stands in the real
// host's place; the game itself never knows a recording is playing, but for two things
// it tells the player as FormCreate begins (shell/recorded_game.h): which world it builds,
// and, for a recording that begins at a restart, that it set the game before as it stood
// when it restarted, so that the recorded restart can run again inside its own event or
// frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "recordings/digest.h"
#include "recordings/format.h"

class TRecordingPlayer {
 public:
  explicit TRecordingPlayer(TRecording recording);

  const TRecording& Recording() const { return FRecording; }

  // What comes next in the recording.
  enum TNext { NextEvent, NextFrame, NextSeed, NextNothing };
  TNext Next();
  // The next item, an event: taken.
  THostEvent TakeEvent();
  // The LagCount of the next frame (1 when no frame is left).
  int32_t NextFrameLag() const;

  // The seed for Randomize: the recording's in its own world, a stand-in's in the others.
  uint64_t TakeSeed();
  // An event of the recording was handled.
  void EventHandled();
  // A frame begins, with the LagCount the frame timer gave it, and ends.
  void FrameBegins(int32_t LagCount);
  void FrameEnds();

  // From the game, as FormCreate begins: which world it builds. Before the recording's
  // own, the world is a stand-in that the staging turns into the game before; the
  // recording's own world gets the input and the carried state the recording holds; the
  // world after it is the next game, built by the recording's last event or frame.
  enum TWorld { WorldBeforeTheRecording, WorldOfTheRecording, WorldAfterTheRecording };
  TWorld WorldBuilding(uint16_t outgoingScore);
  // The world being played now.
  TWorld World() const { return FWorld; }
  // The recorded game has left its title: its world took the seed of the play start,
  // the second seed of the recording after its own world's.
  bool PlayHasBegun() const { return FSeedsTaken >= 2; }

  bool Finished() const { return FFinished; }
  // Empty while the game goes as recorded; otherwise the first thing that went otherwise.
  const std::string& Divergence() const { return FDivergence; }
  // Something went otherwise than recorded: the playback ends with it.
  void Diverge(const std::string& why);
  // The program ended while the recording had more to play.
  void ProgramEnded();
  // Ends the playback where it stands (the one watching stopped it); Finished() from now on.
  void Stop() { FFinished = true; }
  int64_t FramesRun() const { return FFramesRun; }
  // The game's score when its recorded restart came, for a recording that ends so.
  std::optional<uint16_t> ScoreAtTheEnd() const { return FScoreAtTheEnd; }

  // The digest of the game's state, taken after every frame of the recording's own game
  // as the recorder did; set by the game (shell/recorded_game.h).
  std::function<void(TDigest&)> DigestTheGame;

 private:
  void CheckNoSeedLeft();
  void End();

  TRecording FRecording;
  TRecordingCursor FCursor;
  int32_t FWorldsBuilt = 0;
  TWorld FWorld = WorldBeforeTheRecording;
  bool FFinished = false;
  std::string FDivergence;
  int64_t FFramesRun = 0;
  int32_t FSeedsTaken = 0;  // by the recording's own world
  TDigest FDigest;
  std::optional<uint16_t> FScoreAtTheEnd;
};

// Earlier versions played a recording back in a folder of their own in /tmp
// ("marovane-playback-XXXXXX"), which a playback cut off by a kill left behind. Such
// folders of the player's, a day old and holding nothing but a high-score table, go.
// Playing back now touches no file at all: a name entry of the recorded game stores into
// the recording's table only.
void RemoveStalePlaybackFolders();
