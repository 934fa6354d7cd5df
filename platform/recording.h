// A recorded game: what the program needs to play one game again exactly, and its bytes
// on the disk. The game is deterministic: the seeds its generator takes, the host events
// it is handed and its frame events (with their LagCount) make the same game again, frame
// for frame. A recording holds them from the FormCreate that built the game's world up to
// the end of the game, with what that FormCreate took from outside: the high-score table
// and, after a restart, the little that the game before leaves behind.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

class TDXInput;

// Format 2 says the game's speed; format 1, which did not, is still read and played.
constexpr uint8_t RecordingFormatVersion = 2;
constexpr uint8_t OldestRecordingFormatVersion = 1;
inline const char* const RecordingGameVersion = "1.2";
inline const char* const RecordingFileExtension = ".mvrec";

// Bounds that a recording may not pass, so that a damaged or hostile file is refused
// before anything is allocated for it or run from it: a week of frames, and far more
// bytes than a week of hectic play ever takes.
constexpr int64_t MaxRecordedFrames = int64_t(50) * 60 * 60 * 24 * 7;
constexpr size_t MaxRecordingBytes = size_t(16) << 20;
constexpr size_t MaxCarriedWorldBytes = 4096;
constexpr int32_t RecordedHighScoreCount = 10;
constexpr size_t RecordedNameLength = 20;
// The game's speed in per cent, as the player chose it: the frames and the rules are the
// same at any speed, only the time between frames grows.
constexpr int32_t RecordedFullSpeed = 100;
constexpr int32_t RecordedLeastSpeed = 50;

// ---------------------------------------------------------------------------------------
// Bytes: little-endian fixed widths and LEB128 varints (signed ones zigzagged).

class TByteWriter {
 public:
  void Byte(uint8_t value) { Out.push_back(value); }
  void Unsigned(uint64_t value);
  void Signed(int64_t value);
  void Fixed32(uint32_t value);
  void Fixed64(uint64_t value);
  void Bytes(const std::vector<uint8_t>& bytes);
  void Text(const std::string& text);  // its length, then its bytes

  std::vector<uint8_t> Out;
};

// Reads until the first fault; from then on every read gives 0 and Ok() is false.
class TByteReader {
 public:
  TByteReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

  uint8_t Byte();
  uint64_t Unsigned();
  int64_t Signed();
  uint32_t Fixed32();
  uint64_t Fixed64();
  // `size` bytes, refused when fewer are left.
  std::vector<uint8_t> Bytes(size_t size);
  // A length of at most `limit`, then that many bytes.
  std::string Text(size_t limit);

  bool Ok() const { return !FFault; }
  size_t Left() const { return FSize - FAt; }
  size_t At() const { return FAt; }
  // Marks the reading as failed (a value out of its range, say).
  void Fail() { FFault = true; }

 private:
  bool Take(size_t size);
  const uint8_t* FData;
  size_t FSize;
  size_t FAt = 0;
  bool FFault = false;
};

// ---------------------------------------------------------------------------------------
// A digest of the game's state frame after frame (FNV-1a over 64-bit words, the same on
// every machine): a recording claims the digest of its whole game, so that a change of
// its input that changes anything at all in the game is caught, not only one that
// changes the score.

class TDigest {
 public:
  void Add(uint64_t word);
  void Add(int64_t value) { Add(uint64_t(value)); }
  void Add(double value);
  uint64_t Value() const { return FValue; }

 private:
  uint64_t FValue = 0xCBF29CE484222325ull;
};

// ---------------------------------------------------------------------------------------
// The items of a game, in the order the game met them.

struct TRecordedItem {
  enum TKind : uint8_t {
    FrameItem,  // the frame timer's event, with LagCount
    EventItem,  // a host event handed to the application
    SeedItem,   // what Randomize was given
  };
  TKind Kind = FrameItem;
  int32_t LagCount = 1;
  THostEvent Event;
  uint64_t Seed = 0;

  static TRecordedItem FrameOf(int32_t lagCount);
  static TRecordedItem EventOf(const THostEvent& event);
  static TRecordedItem SeedOf(uint64_t seed);
};

// Writes items one after the other; frames with LagCount 1 and nothing between them, the
// bulk of any game, take a few bytes per run however long it is.
class TRecordingStream {
 public:
  void Append(const TRecordedItem& item);
  // The bytes so far, the run under way included.
  std::vector<uint8_t> Bytes() const;
  size_t Size() const { return FBytes.size(); }
  int64_t Frames() const { return FFrames; }

 private:
  std::vector<uint8_t> FBytes;
  int64_t FRun = 0;
  int64_t FFrames = 0;
};

// Reads the items back one by one; a run of frames comes out frame by frame.
class TRecordingCursor {
 public:
  explicit TRecordingCursor(const std::vector<uint8_t>& stream) : FStream(&stream) {}

  // The next item, or nothing at the end of the stream or at a fault (Fault() says which).
  std::optional<TRecordedItem> Next();
  std::optional<TRecordedItem> Peek() const;
  // After a frame: the frames left in its run, skipped at once.
  int64_t SkipRestOfRun() {
    const int64_t left = FRunLeft;
    FRunLeft = 0;
    return left;
  }
  bool AtEnd() const { return FRunLeft == 0 && FAt >= FStream->size(); }
  const std::string& Fault() const { return FFault; }

 private:
  const std::vector<uint8_t>* FStream;
  size_t FAt = 0;
  int64_t FRunLeft = 0;
  std::string FFault;
};

// ---------------------------------------------------------------------------------------
// The input component as the events left it. The application hands every key, stick and
// button to the input component and each frame updates it; a restart leaves it as it is,
// so a recording that starts at a restart starts from it. Followed here from the events
// themselves, and put back through the component's own doors.

struct TRecordedInput {
  struct TRaw {
    std::bitset<256> Keys;
    std::array<int32_t, 2> Axes{};
    std::bitset<32> Buttons;
    bool operator==(const TRaw&) const = default;
  };
  // What the last update saw: held, or pressed since the update before.
  TRaw AtLastUpdate;
  // What is held now, and what went down since the last update.
  TRaw Now;
  std::bitset<256> KeysTapped;
  std::bitset<32> ButtonsTapped;
  // The state set the game reads and uses up, 36 bits.
  uint64_t States = 0;

  bool operator==(const TRecordedInput&) const = default;

  // Follows what the application hands the input component.
  void Heard(const THostEvent& event);
  void Updated();
  void TakeStates(const TDXInput& input);
  // Makes `input` hold exactly this.
  void RestoreInto(TDXInput& input) const;
};

// ---------------------------------------------------------------------------------------
// One recorded game.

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
