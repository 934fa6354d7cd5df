/*
 * Turns a recorded game into bytes and back: a signature, a format byte, a header, the input
 * snapshot, the carried world and the item stream, closed by a checksum of all before it.
 * TByteWriter and TByteReader give the varint, zigzag and little-endian fields. TRecordingStream
 * gathers items, folding runs of LagCount-1 frames into one tag, and TRecordingCursor unfolds them
 * again. DecodeRecording checks every bound as it reads, then the checksum, then walks the whole
 * stream with CheckStream. TRecordedInput keeps what the input component heard, so that a replay
 * can put it back.
 */
#include "platform/recording.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/crc32.h"
#include "platform/dxinput.h"

namespace {

// A PNG-like signature: a text tool that turns line ends around or stops at ^Z breaks it.
constexpr uint8_t Magic[8] = {'M', 'V', 'R', 'E', 'C', '\r', '\n', 0x1A};
// The trailing Fixed32 checksum, which DecodeRecording expects to be exactly the bytes left at the
// end.
constexpr size_t ChecksumSize = 4;
// The longest game-version text accepted; a longer one faults the reader.
constexpr size_t GameVersionLimit = 16;
// The low InputStateCount bits: with a count of 5 it would be 0x1F, and a States value with any
// higher bit set is refused.
constexpr uint64_t StatesMask = (uint64_t(1) << InputStateCount) - 1;

// The stream's item tags; key events carry RepeatFlag while the key is held and repeating.
enum : uint8_t {
  // Tags sit in the low seven bits so that RepeatFlag can share the byte; only the two key tags
  // may carry it.
  TagFrames = 1,     // a run of N frames with LagCount 1
  TagLateFrame = 2,  // one frame with its LagCount
  TagSeed = 3,
  TagKeyDown = 4,
  TagKeyUp = 5,
  TagJoyAxis = 6,
  TagJoyButtonDown = 7,
  TagJoyButtonUp = 8,
  TagFocusGained = 9,
  TagFocusLost = 10,
  TagQuit = 11,
};
constexpr uint8_t RepeatFlag = 0x80;

uint32_t Checksum(const uint8_t* data, size_t size) { return Crc32(data, size); }

bool FitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// Reads a zigzag number and faults the reader when it does not fit 32 bits; a faulted reader
// yields 0.
int32_t Int32(TByteReader& in) {
  const int64_t value = in.Signed();
  if (!FitsInt32(value)) in.Fail();
  return in.Ok() ? int32_t(value) : 0;
}

void WriteItem(TByteWriter& out, const TRecordedItem& item) {
  switch (item.Kind) {
    // Every frame that reaches this is written with its lag: TRecordingStream::Append gathers the
    // LagCount-1 frames into runs and never hands them here singly.
    case TRecordedItem::FrameItem:
      out.Byte(TagLateFrame);
      out.Unsigned(uint64_t(item.LagCount));
      break;
    case TRecordedItem::SeedItem:
      out.Byte(TagSeed);
      out.Fixed64(item.Seed);
      break;
    case TRecordedItem::EventItem: {
      const THostEvent& e = item.Event;
      const uint8_t repeat = e.Repeat ? RepeatFlag : 0;
      switch (e.Kind) {
        case THostEvent::KeyDown:
        case THostEvent::KeyUp:
          out.Byte(uint8_t((e.Kind == THostEvent::KeyDown ? TagKeyDown : TagKeyUp) | repeat));
          out.Unsigned(e.Key);
          break;
        case THostEvent::JoyAxis:
          out.Byte(TagJoyAxis);
          out.Signed(e.Axis);
          out.Signed(e.Value);
          break;
        case THostEvent::JoyButton:
          out.Byte(e.Pressed ? TagJoyButtonDown : TagJoyButtonUp);
          out.Signed(e.Button);
          break;
        case THostEvent::FocusGained: out.Byte(TagFocusGained); break;
        case THostEvent::FocusLost: out.Byte(TagFocusLost); break;
        case THostEvent::Quit: out.Byte(TagQuit); break;
        case THostEvent::None: break;  // nothing for the game, nothing to keep
      }
      break;
    }
  }
}

// The count first, then each set key's number in ascending order; ReadKeys takes them back in the
// same shape.
void WriteKeys(TByteWriter& out, const std::bitset<256>& keys) {
  out.Unsigned(keys.count());
  for (size_t key = 0; key < keys.size(); ++key) {
    if (keys[key]) out.Unsigned(key);
  }
}

// A count over 256 or a key of 256 or more faults the reader; a key named twice just sets its bit
// again.
std::bitset<256> ReadKeys(TByteReader& in) {
  std::bitset<256> keys;
  const uint64_t count = in.Unsigned();
  if (count > keys.size()) in.Fail();
  for (uint64_t i = 0; i < count && in.Ok(); ++i) {
    const uint64_t key = in.Unsigned();
    if (key >= keys.size()) in.Fail();
    if (in.Ok()) keys.set(size_t(key));
  }
  return keys;
}

void WriteRaw(TByteWriter& out, const TRecordedInput::TRaw& raw) {
  WriteKeys(out, raw.Keys);
  for (const int32_t axis : raw.Axes) out.Signed(axis);
  // The 32 buttons as one little-endian word, bit 0 for button 1.
  out.Fixed32(uint32_t(raw.Buttons.to_ulong()));
}

TRecordedInput::TRaw ReadRaw(TByteReader& in) {
  TRecordedInput::TRaw raw;
  raw.Keys = ReadKeys(in);
  for (int32_t& axis : raw.Axes) axis = Int32(in);
  raw.Buttons = std::bitset<32>(in.Fixed32());
  return raw;
}

void WriteInput(TByteWriter& out, const TRecordedInput& input) {
  WriteRaw(out, input.AtLastUpdate);
  WriteRaw(out, input.Now);
  WriteKeys(out, input.KeysTapped);
  out.Fixed32(uint32_t(input.ButtonsTapped.to_ulong()));
  out.Unsigned(input.States);
}

TRecordedInput ReadInput(TByteReader& in) {
  TRecordedInput input;
  input.AtLastUpdate = ReadRaw(in);
  input.Now = ReadRaw(in);
  input.KeysTapped = ReadKeys(in);
  input.ButtonsTapped = std::bitset<32>(in.Fixed32());
  input.States = in.Unsigned();
  if ((input.States & ~StatesMask) != 0) in.Fail();
  return input;
}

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
    // Only the first two items and the last are kept, for the checks of how the game begins and
    // ends.
    if (items == 0) first = item;
    if (items == 1) second = item;
    last = item;
    ++items;
    // A run's remaining frames are passed over, not stepped through: frames grows by what
    // SkipRestOfRun returns.
    if (item->Kind == TRecordedItem::FrameItem) frames += 1 + cursor.SkipRestOfRun();
    // Stops at the first frame past the claim; the count then differs and the stream is refused
    // below.
    if (frames > recording.Frames) break;
    if (item->Kind == TRecordedItem::SeedItem) ++seeds;
  }
  if (!cursor.Fault().empty()) {
    error = "damaged stream: " + cursor.Fault();
    return false;
  }
  if (frames != recording.Frames) {
    error = "holds another number of frames than it claims";
    return false;
  }
  bool begins = false;
  // StartUp begins with a seed, RestartByKey with a key pressed and then a seed, RestartInFrame
  // with a frame and then a seed.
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
  // last is set here: a stream that got past the start check holds at least one item.
  if (recording.End == TRecordingEnd::Restart && !(last->Kind == TRecordedItem::FrameItem || IsKeyDown(*last))) {
    error = "does not end as a game ends";
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------

void TDigest::Add(uint64_t word) {
  // Each of the word's eight bytes, lowest first, is XORed in and the value multiplied, so the
  // digest depends on the order of what is added.
  for (int i = 0; i < 8; ++i) {
    FValue ^= (word >> (8 * i)) & 0xFF;
    FValue *= 0x100000001B3ull;
  }
}

void TDigest::Add(double value) {
  uint64_t bits;
  static_assert(sizeof bits == sizeof value);
  // The double's bits are taken as they are, so 0.0 and -0.0 add differently.
  std::memcpy(&bits, &value, sizeof bits);
  Add(bits);
}

void TByteWriter::Unsigned(uint64_t value) {
  // Seven bits a byte, lowest first, the top bit set on every byte but the last: 300 gives 0xAC,
  // then 0x02.
  while (value >= 0x80) {
    Out.push_back(uint8_t(value | 0x80));
    value >>= 7;
  }
  Out.push_back(uint8_t(value));
}

// Zigzag: the sign goes to the lowest bit so that small negatives stay short; 0, -1, 1 and -2
// become 0, 1, 2 and 3.
void TByteWriter::Signed(int64_t value) { Unsigned((uint64_t(value) << 1) ^ uint64_t(value >> 63)); }

// Little-endian, lowest byte first; Fixed64 does the same with eight bytes.
void TByteWriter::Fixed32(uint32_t value) {
  for (int i = 0; i < 4; ++i) Out.push_back(uint8_t(value >> (8 * i)));
}

void TByteWriter::Fixed64(uint64_t value) {
  for (int i = 0; i < 8; ++i) Out.push_back(uint8_t(value >> (8 * i)));
}

// An Unsigned count, then the bytes themselves; Text is written the same way.
void TByteWriter::Bytes(const std::vector<uint8_t>& bytes) {
  Unsigned(bytes.size());
  Out.insert(Out.end(), bytes.begin(), bytes.end());
}

void TByteWriter::Text(const std::string& text) {
  Unsigned(text.size());
  Out.insert(Out.end(), text.begin(), text.end());
}

// Only checks that `size` bytes remain; the caller moves FAt. A fault sticks: every later read
// fails and yields 0 or nothing.
bool TByteReader::Take(size_t size) {
  if (FFault || size > Left()) {
    FFault = true;
    return false;
  }
  return true;
}

uint8_t TByteReader::Byte() { return Take(1) ? FData[FAt++] : 0; }

uint64_t TByteReader::Unsigned() {
  uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    const uint8_t byte = Byte();
    if (FFault) return 0;
    // The tenth byte may add only the top bit.
    if (shift == 63 && byte > 1) break;
    value |= uint64_t(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  // A tenth byte over 1, which takes in one that would go on, is no 64-bit number.
  FFault = true;
  return 0;
}

int64_t TByteReader::Signed() {
  const uint64_t value = Unsigned();
  // Undoes the zigzag: 3 becomes 1 XOR -1, which is -2.
  return int64_t(value >> 1) ^ -int64_t(value & 1);
}

uint32_t TByteReader::Fixed32() {
  if (!Take(4)) return 0;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(FData[FAt++]) << (8 * i);
  return value;
}

uint64_t TByteReader::Fixed64() {
  if (!Take(8)) return 0;
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= uint64_t(FData[FAt++]) << (8 * i);
  return value;
}

std::vector<uint8_t> TByteReader::Bytes(size_t size) {
  if (!Take(size)) return {};
  std::vector<uint8_t> bytes(FData + FAt, FData + FAt + size);
  FAt += size;
  return bytes;
}

std::string TByteReader::Text(size_t limit) {
  const uint64_t size = Unsigned();
  if (size > limit) Fail();
  if (!Take(size_t(size))) return {};
  std::string text(reinterpret_cast<const char*>(FData + FAt), size_t(size));
  FAt += size_t(size);
  return text;
}

// ---------------------------------------------------------------------------------------

TRecordedItem TRecordedItem::FrameOf(int32_t lagCount) {
  TRecordedItem item;
  item.Kind = FrameItem;
  item.LagCount = lagCount;
  return item;
}

TRecordedItem TRecordedItem::EventOf(const THostEvent& event) {
  TRecordedItem item;
  item.Kind = EventItem;
  item.Event = event;
  return item;
}

TRecordedItem TRecordedItem::SeedOf(uint64_t seed) {
  TRecordedItem item;
  item.Kind = SeedItem;
  item.Seed = seed;
  return item;
}

// LagCount-1 frames only lengthen the run; any other item first flushes the run as TagFrames N,
// then is written. FFrames counts every frame either way.
void TRecordingStream::Append(const TRecordedItem& item) {
  if (item.Kind == TRecordedItem::FrameItem) ++FFrames;
  if (item.Kind == TRecordedItem::FrameItem && item.LagCount == 1) {
    ++FRun;
    return;
  }
  TByteWriter out;
  // The bytes move into the writer and back, so appending copies nothing.
  out.Out = std::move(FBytes);
  if (FRun > 0) {
    out.Byte(TagFrames);
    out.Unsigned(uint64_t(FRun));
    FRun = 0;
  }
  WriteItem(out, item);
  FBytes = std::move(out.Out);
}

// Adds the pending run without clearing it, so the stream can be read mid-recording and still
// appended to.
std::vector<uint8_t> TRecordingStream::Bytes() const {
  TByteWriter out;
  out.Out = FBytes;
  if (FRun > 0) {
    out.Byte(TagFrames);
    out.Unsigned(uint64_t(FRun));
  }
  return out.Out;
}

std::optional<TRecordedItem> TRecordingCursor::Peek() const {
  // A copy reads ahead, leaving this cursor where it was.
  TRecordingCursor ahead = *this;
  return ahead.Next();
}

std::optional<TRecordedItem> TRecordingCursor::Next() {
  if (!FFault.empty()) return std::nullopt;
  if (FRunLeft > 0) {
    --FRunLeft;
    return TRecordedItem::FrameOf(1);
  }
  if (FAt >= FStream->size()) return std::nullopt;
  // The reader starts at FAt, and FAt moves on by what it took only once the whole item has read
  // well.
  TByteReader in(FStream->data() + FAt, FStream->size() - FAt);
  const uint8_t tag = in.Byte();
  const uint8_t kind = uint8_t(tag & ~RepeatFlag);
  const bool repeat = (tag & RepeatFlag) != 0;
  // The repeat bit on anything but a key is no tag this format knows.
  if (repeat && kind != TagKeyDown && kind != TagKeyUp) {
    FFault = "an unknown item";
    return std::nullopt;
  }
  std::optional<TRecordedItem> item;
  switch (kind) {
    case TagFrames: {
      const uint64_t run = in.Unsigned();
      if (run == 0 || run > uint64_t(MaxRecordedFrames)) in.Fail();
      // A run of 5 hands one frame now and leaves 4 to the calls that follow, which read nothing.
      FRunLeft = int64_t(run) - 1;
      item = TRecordedItem::FrameOf(1);
      break;
    }
    case TagLateFrame: {
      const uint64_t lag = in.Unsigned();
      // A frame's lag is at least 1 and fits int32_t, as FrameOf takes it.
      if (lag == 0 || lag > uint64_t(std::numeric_limits<int32_t>::max())) in.Fail();
      item = TRecordedItem::FrameOf(int32_t(lag));
      break;
    }
    case TagSeed: item = TRecordedItem::SeedOf(in.Fixed64()); break;
    case TagKeyDown:
    case TagKeyUp: {
      const uint64_t key = in.Unsigned();
      if (key > 0xFFFF) in.Fail();
      item = TRecordedItem::EventOf(THostEvent::OfKey(kind == TagKeyDown, uint16_t(key), repeat));
      break;
    }
    case TagJoyAxis: {
      // The axis comes before its value.
      const int32_t axis = Int32(in);
      const int32_t value = Int32(in);
      item = TRecordedItem::EventOf(THostEvent::OfAxis(axis, value));
      break;
    }
    case TagJoyButtonDown:
    case TagJoyButtonUp:
      item = TRecordedItem::EventOf(THostEvent::OfButton(Int32(in), kind == TagJoyButtonDown));
      break;
    case TagFocusGained:
    case TagFocusLost:
    case TagQuit:
      item = TRecordedItem::EventOf(THostEvent::Of(kind == TagFocusGained ? THostEvent::FocusGained
                                                   : kind == TagFocusLost ? THostEvent::FocusLost
                                                                          : THostEvent::Quit));
      break;
    default: FFault = "an unknown item"; return std::nullopt;
  }
  if (!in.Ok()) {
    FFault = "a cut or impossible item";
    // A run begun by the failed item is dropped with it.
    FRunLeft = 0;
    return std::nullopt;
  }
  FAt += in.At();
  return item;
}

// ---------------------------------------------------------------------------------------

void TRecordedInput::Heard(const THostEvent& event) {
  // As TDXInput takes them: keys past 255, axes other than 0 and 1 and buttons beyond
  // 1 to 32 go nowhere; the values themselves are the component's to bound.
  switch (event.Kind) {
    case THostEvent::KeyDown:
    case THostEvent::KeyUp:
      if (event.Key >= Now.Keys.size()) break;
      Now.Keys[event.Key] = event.Kind == THostEvent::KeyDown;
      if (event.Kind == THostEvent::KeyDown) KeysTapped.set(event.Key);
      break;
    case THostEvent::JoyAxis:
      if (event.Axis == 0 || event.Axis == 1) Now.Axes[size_t(event.Axis)] = event.Value;
      break;
    case THostEvent::JoyButton:
      if (event.Button < 1 || event.Button > 32) break;
      Now.Buttons[size_t(event.Button - 1)] = event.Pressed;
      if (event.Pressed) ButtonsTapped.set(size_t(event.Button - 1));
      break;
    case THostEvent::FocusLost:
      // The game lets go of everything when the focus goes, so held input and taps are both
      // cleared.
      Now = TRaw{};
      KeysTapped.reset();
      ButtonsTapped.reset();
      break;
    default: break;
  }
}

void TRecordedInput::Updated() {
  // A press and release between two updates still counts as held at the update: key 30 down then
  // up leaves Now clear but KeysTapped set, so AtLastUpdate holds it.
  AtLastUpdate = TRaw{Now.Keys | KeysTapped, Now.Axes, Now.Buttons | ButtonsTapped};
  KeysTapped.reset();
  ButtonsTapped.reset();
}

void TRecordedInput::TakeStates(const TDXInput& input) { States = input.States.to_ullong(); }

void TRecordedInput::RestoreInto(TDXInput& input) const {
  // First what the last update saw, updated, so that the component remembers it as the
  // previous union; then what happened since; then the state set as the game left it.
  input.ReleaseAll();
  for (size_t key = 0; key < AtLastUpdate.Keys.size(); ++key) {
    if (AtLastUpdate.Keys[key]) input.SetKeyHeld(uint16_t(key), true);
  }
  for (int32_t axis = 0; axis < 2; ++axis) input.SetJoystickAxis(axis, AtLastUpdate.Axes[size_t(axis)]);
  for (int32_t button = 1; button <= 32; ++button) {
    if (AtLastUpdate.Buttons[size_t(button - 1)]) input.SetJoystickButton(button, true);
  }
  input.Update();

  // Taps are pressed again, then anything not held now is let go, so the component sees a press
  // and release that fell between updates.
  for (size_t key = 0; key < Now.Keys.size(); ++key) {
    if (KeysTapped[key]) input.SetKeyHeld(uint16_t(key), true);
    if (!Now.Keys[key] && input.KeyHeld(uint16_t(key))) input.SetKeyHeld(uint16_t(key), false);
  }
  for (int32_t axis = 0; axis < 2; ++axis) input.SetJoystickAxis(axis, Now.Axes[size_t(axis)]);
  for (int32_t button = 1; button <= 32; ++button) {
    const size_t b = size_t(button - 1);
    if (ButtonsTapped[b]) input.SetJoystickButton(button, true);
    // A button is released only if it was pressed here or held at the last update.
    if (!Now.Buttons[b] && (ButtonsTapped[b] || AtLastUpdate.Buttons[b])) input.SetJoystickButton(button, false);
  }
  input.States = TDXInputStates(States);
}

// ---------------------------------------------------------------------------------------

std::vector<uint8_t> EncodeRecording(const TRecording& recording) {
  TByteWriter out;
  // The signature, then the format byte and the fields in the order DecodeRecording reads them;
  // the speed only from format 2.
  out.Out.assign(std::begin(Magic), std::end(Magic));
  out.Byte(recording.FormatVersion);
  out.Text(recording.GameVersion);
  if (recording.FormatVersion >= 2) out.Byte(uint8_t(recording.Speed));
  out.Signed(recording.PlayStartedAt);
  out.Byte(uint8_t(recording.Start));
  out.Byte(uint8_t(recording.End));
  out.Unsigned(recording.FinalScore);
  out.Unsigned(uint64_t(recording.Frames));
  out.Fixed64(recording.Digest);
  for (const TRecordedHighScore& entry : recording.HighScores) {
    // Names longer than RecordedNameLength are cut, since DecodeRecording refuses longer ones.
    out.Text(entry.Name.substr(0, RecordedNameLength));
    out.Signed(entry.Score);
  }
  WriteInput(out, recording.Input);
  out.Bytes(recording.CarriedWorld);
  out.Bytes(recording.Stream);
  // The checksum covers every byte before it, signature and format byte included.
  out.Fixed32(Checksum(out.Out.data(), out.Out.size()));
  return out.Out;
}

std::optional<TRecording> DecodeRecording(const uint8_t* data, size_t size, std::string& error) {
  if (size < sizeof Magic || std::memcmp(data, Magic, sizeof Magic) != 0) {
    error = "not a Marovane recording";
    return std::nullopt;
  }
  // Too large a file is refused before any field is read.
  if (size > MaxRecordingBytes) {
    error = "larger than any recording can be";
    return std::nullopt;
  }
  if (size < sizeof Magic + 1) {
    error = "truncated";
    return std::nullopt;
  }
  const uint8_t version = data[sizeof Magic];
  if (version < OldestRecordingFormatVersion || version > RecordingFormatVersion) {
    error = "recording format " + std::to_string(version) + ", but this game reads formats " +
            std::to_string(OldestRecordingFormatVersion) + " to " + std::to_string(RecordingFormatVersion);
    return std::nullopt;
  }

  // The reader starts past the signature and the format byte, both checked above.
  TByteReader in(data + sizeof Magic + 1, size - sizeof Magic - 1);
  TRecording recording;
  recording.FormatVersion = version;
  recording.GameVersion = in.Text(GameVersionLimit);
  // Checks run only while the reader is sound; a cut file leaves it faulted, and is reported as
  // truncated below.
  if (in.Ok() && recording.GameVersion != RecordingGameVersion) {
    error = "recorded by Marovane " + recording.GameVersion + ", but this is Marovane " + RecordingGameVersion;
    return std::nullopt;
  }
  if (version >= 2) {
    const uint8_t speed = in.Byte();
    if (in.Ok() && (speed < RecordedLeastSpeed || speed > RecordedFullSpeed)) {
      error = "impossible header";
      return std::nullopt;
    }
    recording.Speed = speed;
  }
  recording.PlayStartedAt = in.Signed();
  const uint8_t start = in.Byte();
  const uint8_t end = in.Byte();
  const uint64_t score = in.Unsigned();
  const uint64_t frames = in.Unsigned();
  // start and end must name a known TRecordingStart and TRecordingEnd, the score must fit 16 bits
  // and the frames the limit.
  if (in.Ok() && (start > uint8_t(TRecordingStart::RestartInFrame) || end < uint8_t(TRecordingEnd::Restart) ||
                  end > uint8_t(TRecordingEnd::Stopped) || score > 0xFFFF || frames > uint64_t(MaxRecordedFrames))) {
    error = "impossible header";
    return std::nullopt;
  }
  recording.Start = TRecordingStart(start);
  recording.End = TRecordingEnd(end);
  recording.FinalScore = uint16_t(score);
  recording.Frames = int64_t(frames);
  recording.Digest = in.Fixed64();
  // As many entries as the recording's table holds, each name bounded by RecordedNameLength.
  for (TRecordedHighScore& entry : recording.HighScores) {
    entry.Name = in.Text(RecordedNameLength);
    entry.Score = Int32(in);
  }
  recording.Input = ReadInput(in);
  const uint64_t carried = in.Unsigned();
  if (carried > MaxCarriedWorldBytes) in.Fail();
  recording.CarriedWorld = in.Bytes(size_t(carried));
  const uint64_t stream = in.Unsigned();
  // A length over what is left faults here, before Bytes copies anything.
  if (in.Ok() && stream > in.Left()) in.Fail();
  recording.Stream = in.Bytes(size_t(stream));
  // Exactly the checksum must remain: fewer bytes is a cut file, more is trailing bytes.
  if (!in.Ok() || in.Left() < ChecksumSize) {
    error = "truncated";
    return std::nullopt;
  }
  if (in.Left() > ChecksumSize) {
    error = "has bytes after its end";
    return std::nullopt;
  }
  const uint32_t claimed = in.Fixed32();
  // Summed over the whole file but its last four bytes, signature and format byte included.
  if (claimed != Checksum(data, size - ChecksumSize)) {
    error = "damaged (its checksum does not match)";
    return std::nullopt;
  }
  // Only a header and checksum that pass lead to the full walk of the stream.
  if (!CheckStream(recording, error)) return std::nullopt;
  return recording;
}
