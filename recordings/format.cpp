/*
 * Turns a TRecording into its file bytes and back. EncodeRecording writes the signature, a version
 * byte, the header fields in a fixed order, the input, the carried world and the stream, then a
 * CRC-32 of everything before it. DecodeRecording reads the same fields in the same order and
 * holds each number to what the recorder writes. It then requires the file to end exactly at the
 * checksum, requires the checksum to match, and last walks the stream with CheckStream. Which
 * fields exist depends on the version byte (speed from format 2, the sea from
 * DailySeaFormatVersion), so encoder and decoder must change together.
 */
#include "recordings/format.h"

#include <algorithm>
#include <cstring>

#include "files/crc32.h"
#include "files/shown_text.h"
#include "recordings/bytes.h"

namespace {

// A PNG-like signature: a text tool that turns line ends around or stops at ^Z breaks it.
constexpr uint8_t Magic[8] = {'M', 'V', 'R', 'E', 'C', '\r', '\n', 0x1A};
// The CRC-32 that closes every file; after the stream, exactly this many bytes must be left.
constexpr size_t ChecksumSize = 4;
// The most the game-version text may take when it is read.
constexpr size_t GameVersionLimit = 16;
// Play began after 1970 and before the year 10000: the recorder takes the clock's time.
constexpr int64_t LatestPlayStart = 253'402'300'799;

// What a format-3 recording says of its sea.
enum class TSeaKind : uint8_t { OfTheClock = 0, OfTheDay = 1 };

// What the reader found wrong, as the one refused reads it: a file that ran out of bytes
// is truncated; anything else says what.
std::string FaultOf(const TByteReader& in) { return in.CutShort() ? "truncated" : "impossible: " + in.Fault(); }

uint32_t Checksum(const uint8_t* data, size_t size) { return Crc32(data, size); }

// A key-down host event is both how a RestartByKey game begins and one way a Restart game ends.
bool IsKeyDown(const TRecordedItem& item) {
  return item.Kind == TRecordedItem::EventItem && item.Event.Kind == THostEvent::KeyDown;
}

// Walks the whole stream: every item readable, the frames as many as claimed, and the
// beginning and the end that the header names.
bool CheckStream(const TRecording& recording, std::string& error) {
  TRecordingCursor cursor(recording.Stream);
  int64_t frames = 0, seeds = 0, items = 0;
  std::optional<TRecordedItem> first, second, last;
  while (auto item = cursor.Next()) {
    if (items == 0) first = item;
    if (items == 1) second = item;
    last = item;
    ++items;
    // A frame item may stand for a run of frames; the count takes 1 plus what SkipRestOfRun skips,
    // so a run of 5 adds 5.
    if (item->Kind == TRecordedItem::FrameItem) frames += 1 + cursor.SkipRestOfRun();
    // Stops once the count passes the header's claim, so a stream holding far more frames than
    // claimed is not walked to its end; the mismatch is reported below.
    if (frames > recording.Frames) break;
    if (item->Kind == TRecordedItem::SeedItem) ++seeds;
  }
  // A damaged stream is reported as damaged before its frame count is judged.
  if (!cursor.Fault().empty()) {
    error = "damaged stream: " + cursor.Fault();
    return false;
  }
  if (frames != recording.Frames) {
    error = "holds another number of frames than it claims";
    return false;
  }
  bool begins = false;
  switch (recording.Start) {
    case TRecordingStart::StartUp: begins = first && first->Kind == TRecordedItem::SeedItem; break;
    case TRecordingStart::RestartByKey:
      begins = first && IsKeyDown(*first) && second && second->Kind == TRecordedItem::SeedItem;
      break;
    case TRecordingStart::RestartInFrame:
      begins = first && first->Kind == TRecordedItem::FrameItem && second && second->Kind == TRecordedItem::SeedItem;
      break;
  }
  if (!begins) {
    error = "does not begin as a game begins";
    return false;
  }
  // The world's seed and the seed of the play start on the title, at least.
  if (seeds < 2) {
    error = "holds no start of play";
    return false;
  }
  // last holds an item here, since at least two seeds were counted.
  if (recording.End == TRecordingEnd::Restart && !(last->Kind == TRecordedItem::FrameItem || IsKeyDown(*last))) {
    error = "does not end as a game ends";
    return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeRecording(const TRecording& recording) {
  TByteWriter out;
  out.Out.assign(std::begin(Magic), std::end(Magic));
  // Older formats have no place for the date, so a daily sea forces DailySeaFormatVersion at
  // least. Otherwise the recording's own version is kept, so a format-1 recording writes back
  // without a speed.
  const uint8_t version = recording.DailySea && recording.FormatVersion < DailySeaFormatVersion
                              ? DailySeaFormatVersion
                              : recording.FormatVersion;
  out.Byte(version);
  out.Text(recording.GameVersion);
  if (version >= 2) out.Byte(uint8_t(recording.Speed));
  if (version >= DailySeaFormatVersion) {
    out.Byte(uint8_t(recording.DailySea ? TSeaKind::OfTheDay : TSeaKind::OfTheClock));
    if (recording.DailySea) {
      out.Unsigned(uint64_t(recording.DailySea->Year));
      out.Byte(uint8_t(recording.DailySea->Month));
      out.Byte(uint8_t(recording.DailySea->Day));
    }
  }
  out.Signed(recording.PlayStartedAt);
  out.Byte(uint8_t(recording.Start));
  out.Byte(uint8_t(recording.End));
  out.Unsigned(recording.FinalScore);
  out.Unsigned(uint64_t(recording.Frames));
  out.Fixed64(recording.Digest);
  for (const TRecordedHighScore& entry : recording.HighScores) {
    // Names are cut to RecordedNameLength bytes, the limit the decoder reads them with.
    out.Text(entry.Name.substr(0, RecordedNameLength));
    out.Signed(entry.Score);
  }
  WriteRecordedInput(out, recording.Input);
  out.Bytes(recording.CarriedWorld);
  out.Bytes(recording.Stream);
  // The checksum covers everything from the signature on.
  out.Fixed32(Checksum(out.Out.data(), out.Out.size()));
  return out.Out;
}

std::optional<TRecording> DecodeRecording(const uint8_t* data, size_t size, std::string& error) {
  // The signature is checked before the size, so a large foreign file is reported as no recording.
  if (size < sizeof Magic || std::memcmp(data, Magic, sizeof Magic) != 0) {
    error = "not a Marovane recording";
    return std::nullopt;
  }
  if (size > MaxRecordingBytes) {
    error = "larger than any recording can be";
    return std::nullopt;
  }
  // The version byte follows the signature.
  if (size < sizeof Magic + 1) {
    error = "truncated";
    return std::nullopt;
  }
  const uint8_t version = data[sizeof Magic];
  if (version < OldestRecordingFormatVersion || version > NewestRecordingFormatVersion) {
    error = "recording format " + std::to_string(version) + ", but this game reads formats " +
            std::to_string(OldestRecordingFormatVersion) + " to " + std::to_string(NewestRecordingFormatVersion);
    return std::nullopt;
  }

  TByteReader in(data + sizeof Magic + 1, size - sizeof Magic - 1);
  TRecording recording;
  recording.FormatVersion = version;
  recording.GameVersion = in.Text(GameVersionLimit, "the game version");
  // Each check below runs only while in.Ok(), so no value read after a fault is judged. The first
  // fault is the one reported through FaultOf.
  if (in.Ok() && recording.GameVersion != RecordingGameVersion) {
    error =
        "recorded by Marovane " + ShownText(recording.GameVersion) + ", but this is Marovane " + RecordingGameVersion;
    return std::nullopt;
  }
  // Every number is held to what the recorder writes before anything is made of it.
  if (version >= 2) {
    const uint8_t speed = in.Byte();
    if (in.Ok() && (speed < RecordedLeastSpeed || speed > RecordedFullSpeed))
      in.Fail("its speed (" + std::to_string(speed) + "%) is none the game plays at");
    recording.Speed = speed;
  }
  if (version >= DailySeaFormatVersion) {
    const uint8_t sea = in.Byte();
    if (in.Ok() && sea > uint8_t(TSeaKind::OfTheDay)) in.Fail("its sea (" + std::to_string(sea) + ") is none it knows");
    if (in.Ok() && sea == uint8_t(TSeaKind::OfTheDay)) {
      const uint64_t year = in.Unsigned();
      const uint8_t month = in.Byte();
      const uint8_t day = in.Byte();
      // The year is clamped before it is narrowed to int32_t, so a huge year cannot wrap into one
      // in range.
      const TSeaDate date{int32_t(std::min<uint64_t>(year, uint64_t(LastSeaYear) + 1)), month, day};
      if (in.Ok() && !IsSeaDate(date)) {
        in.Fail("the date of its sea (" + std::to_string(year) + "-" + std::to_string(month) + "-" +
                std::to_string(day) + ") is no day of the calendar");
      }
      recording.DailySea = date;
    }
  }
  recording.PlayStartedAt = in.Signed();
  if (in.Ok() && (recording.PlayStartedAt < 0 || recording.PlayStartedAt > LatestPlayStart))
    in.Fail("play began at " + std::to_string(recording.PlayStartedAt) + " seconds after 1970");
  const uint8_t start = in.Byte();
  if (in.Ok() && start > uint8_t(TRecordingStart::RestartInFrame))
    in.Fail("its start (" + std::to_string(start) + ") is none a game has");
  const uint8_t end = in.Byte();
  if (in.Ok() && (end < uint8_t(TRecordingEnd::Restart) || end > uint8_t(TRecordingEnd::Stopped)))
    in.Fail("its end (" + std::to_string(end) + ") is none a game has");
  const uint64_t score = in.Unsigned();
  // FinalScore is a uint16_t, so anything larger would be cut.
  if (in.Ok() && score > 0xFFFF) in.Fail("its score (" + std::to_string(score) + ") is more than 65535");
  const uint64_t frames = in.Unsigned();
  if (in.Ok() && frames > uint64_t(MaxRecordedFrames)) {
    in.Fail("it claims " + std::to_string(frames) + " frames, more than the recorder ever keeps (" +
            std::to_string(MaxRecordedFrames) + ")");
  }
  // These casts happen even after a fault, but such a recording is discarded at the in.Ok() check
  // below.
  recording.Start = TRecordingStart(start);
  recording.End = TRecordingEnd(end);
  recording.FinalScore = uint16_t(score);
  recording.Frames = int64_t(frames);
  recording.Digest = in.Fixed64();
  // Exactly RecordedHighScoreCount entries are read, as many as the encoder writes.
  for (size_t k = 0; k < recording.HighScores.size(); ++k) {
    const std::string entry = "high-score entry " + std::to_string(k + 1);
    recording.HighScores[k].Name = in.Text(RecordedNameLength, "the name of " + entry);
    recording.HighScores[k].Score = in.Int32("the score of " + entry);
  }
  recording.Input = ReadRecordedInput(in);
  const uint64_t carried = in.Unsigned();
  // Bounded before in.Bytes allocates for it.
  if (in.Ok() && carried > MaxCarriedWorldBytes) {
    in.Fail("the world it begins with is " + std::to_string(carried) + " bytes long, more than " +
            std::to_string(MaxCarriedWorldBytes));
  }
  recording.CarriedWorld = in.Bytes(size_t(carried));
  const uint64_t stream = in.Unsigned();
  // A stream length past the bytes left is reported as a cut-short file, which FaultOf words as
  // "truncated", and nothing is allocated for it.
  if (in.Ok() && stream > in.Left()) in.Fail(TByteReader::CutShortFault);
  recording.Stream = in.Bytes(size_t(stream));
  if (!in.Ok()) {
    error = FaultOf(in);
    return std::nullopt;
  }
  if (in.Left() < ChecksumSize) {
    error = "truncated";
    return std::nullopt;
  }
  if (in.Left() > ChecksumSize) {
    error = "has bytes after its end";
    return std::nullopt;
  }
  const uint32_t claimed = in.Fixed32();
  // The checksum is over data[0, size - 4), signature and version byte included, as the encoder
  // computed it.
  if (claimed != Checksum(data, size - ChecksumSize)) {
    error = "damaged (its checksum does not match)";
    return std::nullopt;
  }
  // The stream walk comes last, once every cheaper check has passed.
  if (!CheckStream(recording, error)) return std::nullopt;
  return recording;
}
