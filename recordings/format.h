// A recorded game: what the program needs to play one game again exactly, and its bytes
// on the disk. The game is deterministic: the seeds its generator takes, the host events
// it is handed and its frame events (with their LagCount) make the same game again, frame
// for frame. A recording holds them from the FormCreate that built the game's world up to
// the end of the game, with what that FormCreate took from outside: the high-score table
// and, after a restart, the little that the game before leaves behind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recordings/daily_sea.h"
#include "recordings/recorded_input.h"
#include "recordings/stream.h"

// Format 2 says the game's speed; format 1, which did not, is still read and played.
// Format 3 says besides whether the game is of a day's sea, and of which date. A game of
// the clock's seeds is written in format 2, as it always was, and a day's sea in format 3:
// each in the oldest format that says all it holds.
constexpr uint8_t RecordingFormatVersion = 2;
constexpr uint8_t DailySeaFormatVersion = 3;
constexpr uint8_t NewestRecordingFormatVersion = DailySeaFormatVersion;
constexpr uint8_t OldestRecordingFormatVersion = 1;
inline const char* const RecordingGameVersion = "1.2";
inline const char* const RecordingFileExtension = ".mvrec";

// Bounds that a recording may not pass, so that a damaged or hostile file is refused
// before anything is allocated for it or run from it: far more bytes than a day of
// hectic play ever takes (and a day of frames at most, stream.h).
constexpr size_t MaxRecordingBytes = size_t(16) << 20;
constexpr size_t MaxCarriedWorldBytes = 4096;
constexpr int32_t RecordedHighScoreCount = 10;
constexpr size_t RecordedNameLength = 20;
// The game's speed in per cent, as the player chose it: the frames and the rules are the
// same at any speed, only the time between frames grows.
constexpr int32_t RecordedFullSpeed = 100;
constexpr int32_t RecordedLeastSpeed = 50;

struct TRecordedHighScore {
  std::string Name;  // at most 20 characters
  int32_t Score = 0;
  bool operator==(const TRecordedHighScore&) const = default;
};
using TRecordedHighScores = std::array<TRecordedHighScore, RecordedHighScoreCount>;

// How the recorded game's world came to be built.
enum class TRecordingStart : uint8_t {
  StartUp = 0,         // by the program's start; the stream begins with its seed
  RestartByKey = 1,    // by a key event (Escape) of the game before; the stream begins with it
  RestartInFrame = 2,  // inside a frame of the game before (button 1 after its game over)
};
// How it ended.
enum class TRecordingEnd : uint8_t {
  Restart = 1,  // the last item built the next game: back to the title
  Stopped = 2,  // the program ended after the last item (the window was closed)
};

struct TRecording {
  // The format it was read in, and is written in: a recording read from a format-1 file
  // writes back to the same bytes, and says nothing of its speed.
  uint8_t FormatVersion = RecordingFormatVersion;
  std::string GameVersion = RecordingGameVersion;
  // The game's speed in per cent (RecordedLeastSpeed to RecordedFullSpeed); a format-1
  // recording reads as full speed.
  int32_t Speed = RecordedFullSpeed;
  // The date of the day's sea it is a game of; nothing for a game of the clock's seeds.
  // It is written in format 3 at least, whatever FormatVersion says.
  std::optional<TSeaDate> DailySea;
  // When play began, in seconds since 1970 (names the file; not read by the game).
  int64_t PlayStartedAt = 0;
  TRecordingStart Start = TRecordingStart::StartUp;
  TRecordingEnd End = TRecordingEnd::Restart;
  // What the recorder saw at the end; verification holds the game to it.
  uint16_t FinalScore = 0;
  int64_t Frames = 0;
  // Of the game's state after each of its frames (TDigest).
  uint64_t Digest = 0;
  // Entries 1 to 10 as FormCreate loaded them.
  TRecordedHighScores HighScores{};
  TRecordedInput Input;
  // What else the game before left behind, in the game's own encoding.
  std::vector<uint8_t> CarriedWorld;
  std::vector<uint8_t> Stream;

  bool operator==(const TRecording&) const = default;
};

std::vector<uint8_t> EncodeRecording(const TRecording& recording);
// Checks everything, the whole stream included, before it answers. On refusal, `error`
// says why in a few words ("truncated", "recorded by Marovane 1.3").
std::optional<TRecording> DecodeRecording(const uint8_t* data, size_t size, std::string& error);
