/*
 * Turns recorded items (frames, seeds and host events) into a tagged byte stream and reads them
 * back. TRecordingStream::Append does not write a LagCount-1 frame when it arrives: it counts it
 * in FRun and writes the whole run as one TagFrames item just before the next other item. Bytes()
 * adds the run under way to a copy of the bytes and leaves FRun as it is. TRecordingCursor::Next
 * decodes one item per call, hands out a run frame by frame through FRunLeft, and after its first
 * fault returns nothing for good, keeping the reason in FFault.
 */
#include "recordings/stream.h"

#include <limits>

#include "recordings/bytes.h"

namespace {

// The stream's item tags; key events carry RepeatFlag while the key is held and repeating.
enum : uint8_t {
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
// OR'd into a key tag, so every tag must stay below 0x80; the reader refuses the flag on any tag
// that is not a key tag.
constexpr uint8_t RepeatFlag = 0x80;

// Writes one item's tag and payload. Append only passes frames whose LagCount is not 1, so each
// frame that arrives here goes out as TagLateFrame with its LagCount.
void WriteItem(TByteWriter& out, const TRecordedItem& item) {
  switch (item.Kind) {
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
          // A held, repeating KeyDown goes out as 4 | 0x80 = 0x84; the reader masks the flag off
          // again.
          out.Byte(uint8_t((e.Kind == THostEvent::KeyDown ? TagKeyDown : TagKeyUp) | repeat));
          out.Unsigned(e.Key);
          break;
        case THostEvent::JoyAxis:
          out.Byte(TagJoyAxis);
          // Axis and then value, in the order the reader's two Int32 reads expect.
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

}  // namespace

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

void TRecordingStream::Append(const TRecordedItem& item) {
  // Every frame counts toward Frames(), including one that only lengthens the run.
  if (item.Kind == TRecordedItem::FrameItem) ++FFrames;
  // A plain frame writes nothing yet; it only lengthens the run under way.
  if (item.Kind == TRecordedItem::FrameItem && item.LagCount == 1) {
    ++FRun;
    return;
  }
  TByteWriter out;
  // The bytes are moved into the writer and moved back at the end, so appending does not copy the
  // stream.
  out.Out = std::move(FBytes);
  // The run is flushed ahead of the item to keep the order: three plain frames and then a seed
  // give TagFrames, 3, TagSeed, seed.
  if (FRun > 0) {
    out.Byte(TagFrames);
    out.Unsigned(uint64_t(FRun));
    FRun = 0;
  }
  WriteItem(out, item);
  FBytes = std::move(out.Out);
}

// Works on a copy and leaves FRun alone, so frames appended later still join the same run.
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
  // The copy shares the stream, position, run and fault, so advancing it leaves this cursor where
  // it was.
  TRecordingCursor ahead = *this;
  return ahead.Next();
}

std::optional<TRecordedItem> TRecordingCursor::Next() {
  // After a fault every call fails and FAt stays where the fault was met.
  if (!FFault.empty()) return std::nullopt;
  // Frames still left in a run come out without reading any bytes.
  if (FRunLeft > 0) {
    --FRunLeft;
    return TRecordedItem::FrameOf(1);
  }
  if (FAt >= FStream->size()) return std::nullopt;
  // The reader sees only the bytes from FAt on, so its At() is relative and is added to FAt once
  // the item has been read.
  TByteReader in(FStream->data() + FAt, FStream->size() - FAt);
  const uint8_t tag = in.Byte();
  const uint8_t kind = uint8_t(tag & ~RepeatFlag);
  const bool repeat = (tag & RepeatFlag) != 0;
  // The repeat flag is only valid on key tags; on any other tag the item counts as unknown.
  if (repeat && kind != TagKeyDown && kind != TagKeyUp) {
    FFault = "an unknown item (tag " + std::to_string(tag) + ")";
    return std::nullopt;
  }
  std::optional<TRecordedItem> item;
  switch (kind) {
    case TagFrames: {
      const uint64_t run = in.Unsigned();
      // Fail only marks the reader; every failure is checked at once after the switch.
      if (run == 0) in.Fail("a run of no frames");
      if (run > uint64_t(MaxRecordedFrames)) {
        in.Fail("a run of " + std::to_string(run) + " frames, more than any recording holds (" +
                std::to_string(MaxRecordedFrames) + ")");
      }
      // The first frame of the run is returned now and the rest wait in FRunLeft: a run of 5
      // returns one frame and leaves 4.
      FRunLeft = int64_t(run) - 1;
      item = TRecordedItem::FrameOf(1);
      break;
    }
    case TagLateFrame: {
      const uint64_t lag = in.Unsigned();
      if (lag == 0) in.Fail("a frame of LagCount 0");
      // Refuses a LagCount that would not fit the int32_t cast below.
      if (lag > uint64_t(MostLagCount)) {
        in.Fail("a frame of LagCount " + std::to_string(lag) + ", more than the frame timer can count (" +
                std::to_string(MostLagCount) + ")");
      }
      item = TRecordedItem::FrameOf(int32_t(lag));
      break;
    }
    case TagSeed: item = TRecordedItem::SeedOf(in.Fixed64()); break;
    case TagKeyDown:
    case TagKeyUp: {
      const uint64_t key = in.Unsigned();
      // Rejected before the uint16_t cast, which would otherwise wrap a larger code into a real
      // one.
      if (key > 0xFFFF) in.Fail("key code " + std::to_string(key) + ", which no key has");
      item = TRecordedItem::EventOf(THostEvent::OfKey(kind == TagKeyDown, uint16_t(key), repeat));
      break;
    }
    case TagJoyAxis: {
      // The axis comes before its value.
      const int32_t axis = in.Int32("a stick's axis");
      const int32_t value = in.Int32("a stick's reading");
      item = TRecordedItem::EventOf(THostEvent::OfAxis(axis, value));
      break;
    }
    case TagJoyButtonDown:
    case TagJoyButtonUp:
      item = TRecordedItem::EventOf(THostEvent::OfButton(in.Int32("a button"), kind == TagJoyButtonDown));
      break;
    case TagFocusGained:
    case TagFocusLost:
    case TagQuit:
      item = TRecordedItem::EventOf(THostEvent::Of(kind == TagFocusGained ? THostEvent::FocusGained
                                                   : kind == TagFocusLost ? THostEvent::FocusLost
                                                                          : THostEvent::Quit));
      break;
    // An unknown tag's length cannot be known, so reading stops here for good.
    default: FFault = "an unknown item (tag " + std::to_string(tag) + ")"; return std::nullopt;
  }
  // A short read gets a general message, and any other failure keeps the reader's own. FRunLeft is
  // cleared so a refused run yields no frames, and FAt is not advanced.
  if (!in.Ok()) {
    FFault = in.CutShort() ? "an item cut short" : in.Fault();
    FRunLeft = 0;
    return std::nullopt;
  }
  FAt += in.At();
  return item;
}
