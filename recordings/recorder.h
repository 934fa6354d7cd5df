// Records every game. The recording host (below) tells the recorder each host event, frame
// event and seed on its way to the game; the game tells it when FormCreate builds a world,
// what that world carries over from the game before, and which high-score table it loaded.
// A recording runs from one FormCreate to the next (or to the program's end) and is kept
// only when play began in between; it is written when its game is over, between two
// events, and a recording that cannot be written is dropped with one line on standard
// error, the game going on untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/wrapping_host.h"
#include "recordings/digest.h"
#include "recordings/folder.h"
#include "recordings/format.h"

class TDXInput;

// What the game says of a game that ends.
struct TGameEnding {
  uint16_t Score = 0;
  // Its score went into the high-score table, under this name.
  bool EnteredTable = false;
  std::string Name;
};

// A game the recorder follows, and one over and waiting to be written.
struct TGameUnderRecording {
  TRecording Recording;
  TRecordingStream Stream;
  TDigest Digest;
  int32_t Seeds = 0;
  bool Unrecordable = false;
  bool TooLong = false;
};
struct TGameRecorded {
  TRecording Recording;
  TGameEnding Ending;
};

class TGameRecorder {
 public:
  // Keeps recordings in `folder`; with none, every game's recording is dropped.
  explicit TGameRecorder(std::string folder);

  // From the recording host, in the order the game meets them.
  void EventDispatching(const THostEvent& event);
  void EventDone() { ItemDone(); }
  void FrameStarting(int32_t LagCount);
  void FrameDone();
  void SeedTaken(uint64_t seed);

  // From the game. FormCreate begins: the game before, if any, ends here, and the new one
  // inherits `carriedWorld` (the game's own encoding) and `input` as it stands.
  void WorldBuilding(const TGameEnding& ending, std::vector<uint8_t> carriedWorld, const TDXInput& input);
  // FormCreate loaded its high-score table; pruning reads it too.
  void HighScoresLoaded(const THighScoreTableInView& table);
  // The program ends: a game in play is kept as it stands, with the table as it stands.
  void ProgramEnding(const TGameEnding& ending, const THighScoreTableInView& table);

  // The digest of the game's state as it stands, taken after every frame; set by the
  // game (shell/recorded_game.h).
  std::function<void(TDigest&)> DigestTheGame;

  // The game's speed in per cent for this run (the player's choice); every recording
  // says it.
  int32_t Speed = RecordedFullSpeed;
  // The date of the day's sea whose world was just built, asked when the world takes its
  // seed; none, or nothing given, for a game of the clock's seeds.
  std::function<std::optional<TSeaDate>()> SeaOfTheWorld;
  // How many of the newest recordings are kept beside those high scores hold.
  size_t Keep = RecordingsKept;
  // Seconds since 1970, for the names; the real clock unless a test sets one.
  std::function<int64_t()> WallClock;
  // One line about a dropped recording; standard error unless a test listens.
  std::function<void(const std::string&)> Complain;
  // Told the path of every recording written whose game went into the high-score table.
  std::function<void(const std::string& path)> EnteredTheTable;

  const std::string& Folder() const { return FFolder; }
  // The names of the recordings written so far, oldest first.
  const std::vector<std::string>& Written() const { return FWritten; }

 private:
  void Append(const TRecordedItem& item);
  void Finish(TRecordingEnd end, const TGameEnding& ending);
  void ItemDone();
  void WriteFinished();
  void Say(const std::string& line);

  std::string FFolder;
  TRecordedInput FInput;
  std::optional<TGameUnderRecording> FGame;
  std::optional<TGameRecorded> FFinished;
  std::optional<TRecordedItem> FCurrent;  // the event or frame the game is handling
  bool FWorldBuiltBefore = false;
  THighScoreTableInView FTable;
  std::vector<std::string> FWritten;
};

// The host the game is recorded through: it stands between the loop and the real host and
// tells the recorder every event and seed it hands on and every frame the loop runs.
class TRecordingHost : public TWrappingHost {
 public:
  // `recorder` outlives the host.
  TRecordingHost(std::unique_ptr<THost> inner, TGameRecorder& recorder)
      : TWrappingHost(std::move(inner)), FRecorder(recorder) {}

  bool WaitEvent(THostEvent& event, uint32_t timeoutMs) override;
  void EventHandled() override;
  void FrameBegins(int32_t LagCount) override;
  void FrameEnds() override;
  uint64_t RandomSeed() override;

 private:
  TGameRecorder& FRecorder;
};
