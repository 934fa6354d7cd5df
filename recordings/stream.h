// The items of a game, in the order the game met them: the host events it was handed, its
// frame events with their LagCount, and the seeds its generator took. Written one after
// the other into a stream of bytes, and read back one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "components/host.h"

// No game is recorded for longer than a day of frames: its verification, which plays
// every frame again, already takes minutes. A stream that claims more is no game the
// recorder kept, and is refused before anything is run from it.
constexpr int64_t MaxRecordedFrames = int64_t(50) * 60 * 60 * 24;
// The frame timer counts its 20 ms intervals on a 32-bit clock of milliseconds: no frame
// comes more of them late than that clock can hold, and a LagCount beyond it is no
// game's. Within it, the intervals of one frame still fit the clock.
constexpr int64_t FrameIntervalMs = 20;
constexpr int64_t MostLagCount = int64_t(UINT32_MAX) / FrameIntervalMs;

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
