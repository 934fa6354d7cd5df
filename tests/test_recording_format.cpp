// The bytes of a recording: every item and field reads back as written, plain frames
// take a few bytes per run, the input component comes back exactly as the events left
// it, and what is cut or impossible is refused.
#include <gtest/gtest.h>

#include <limits>

#include "assets/settings.h"
#include "components/dxinput.h"
#include "files/crc32.h"
#include "tests/recording_test_support.h"

namespace {

// Every kind of item there is, with values at their edges.
std::vector<TRecordedItem> EveryItem() {
  // Runs of FrameOf(1) are broken up by seeds and events and then start again, so any run the
  // stream forms must end and restart partway through. The edge values show that no field is
  // narrowed on the way through: key codes 0 and 0xFFFF, both int32_t extremes on an axis, a
  // negative button and MostLagCount.
  std::vector<TRecordedItem> items = {
      TRecordedItem::SeedOf(0xFEDCBA9876543210ull),
      TRecordedItem::FrameOf(1),
      TRecordedItem::FrameOf(1),
      TRecordedItem::EventOf(THostEvent::OfKey(true, VK_KEY('Z'))),
      TRecordedItem::FrameOf(1),
      TRecordedItem::SeedOf(0),
      TRecordedItem::EventOf(THostEvent::OfKey(true, VK_LEFT, true)),
      TRecordedItem::EventOf(THostEvent::OfKey(false, 0xFFFF)),
      TRecordedItem::EventOf(THostEvent::OfKey(false, 0, true)),
      TRecordedItem::EventOf(THostEvent::OfAxis(0, -1000)),
      TRecordedItem::EventOf(
          THostEvent::OfAxis(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())),
      TRecordedItem::EventOf(THostEvent::OfButton(1, true)),
      TRecordedItem::EventOf(THostEvent::OfButton(-7, false)),
      TRecordedItem::EventOf(THostEvent::Of(THostEvent::FocusLost)),
      TRecordedItem::EventOf(THostEvent::Of(THostEvent::FocusGained)),
      TRecordedItem::FrameOf(3),
      TRecordedItem::FrameOf(int32_t(MostLagCount)),
      TRecordedItem::EventOf(THostEvent::Of(THostEvent::Quit)),
      TRecordedItem::FrameOf(1),
  };
  return items;
}

// Only the fields of the item's Kind are compared. For events all seven event fields are compared
// whatever the event kind, so reading back must also reproduce the fields an event kind leaves at
// their defaults.
bool SameItem(const TRecordedItem& a, const TRecordedItem& b) {
  if (a.Kind != b.Kind) return false;
  switch (a.Kind) {
    case TRecordedItem::FrameItem: return a.LagCount == b.LagCount;
    case TRecordedItem::SeedItem: return a.Seed == b.Seed;
    case TRecordedItem::EventItem:
      return a.Event.Kind == b.Event.Kind && a.Event.Key == b.Event.Key && a.Event.Repeat == b.Event.Repeat &&
             a.Event.Axis == b.Event.Axis && a.Event.Value == b.Event.Value && a.Event.Button == b.Event.Button &&
             a.Event.Pressed == b.Event.Pressed;
  }
  // Reached only for a Kind outside the three handled; such a pair counts as different.
  return false;
}

TRecording SampleRecording() {
  TRecording recording;
  recording.PlayStartedAt = 1'797'447'873;
  recording.FinalScore = 65535;
  recording.Digest = 0x0123456789ABCDEFull;
  recording.HighScores[0] = {"ODRAN VELKIST", 30000};
  // An empty name and a negative score must both read back as they are.
  recording.HighScores[1] = {"", -5};
  // A twenty-letter name and the lowest int32_t score.
  recording.HighScores[2] = {"ABCDEFGHIJKLMNOPQRST", std::numeric_limits<int32_t>::min()};
  recording.Input.AtLastUpdate.Keys.set(VK_LEFT);
  recording.Input.AtLastUpdate.Axes = {-1000, 40};
  recording.Input.AtLastUpdate.Buttons.set(31);
  // Key index 255 here and tapped index 0 below put bits at both ends of a one-byte key code.
  recording.Input.Now.Keys.set(255);
  recording.Input.KeysTapped.set(0);
  recording.Input.ButtonsTapped.set(0);
  // Bits 0 and 35 are set, so the state mask must keep more than 32 bits.
  recording.Input.States = (uint64_t(1) << 35) | 1;
  recording.CarriedWorld = {1, 2, 3};
  recording.Stream = StreamOf(EveryItem());
  // EveryItem holds six frame items with lags 1, 1, 1, 3, MostLagCount and 1, so Frames counts
  // frame items, not lag.
  recording.Frames = 6;
  recording.End = TRecordingEnd::Stopped;
  return recording;
}

TEST(RecordingStream, GivesBackEveryItemAsWritten) {
  const std::vector<TRecordedItem> written = EveryItem();
  const std::vector<TRecordedItem> read = ItemsOf(SampleRecording());
  ASSERT_EQ(read.size(), written.size());
  // The index goes into the failure message so that a mismatch can be found.
  for (size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(SameItem(read[i], written[i])) << "item " << i;
}

// 100,000 plain frames must fit in at most four bytes, which needs them stored as a run. Reading
// back must still give them one at a time, each with lag 1.
TEST(RecordingStream, KeepsPlainFramesAsRuns) {
  TRecordingStream stream;
  for (int32_t i = 0; i < 100'000; ++i) stream.Append(TRecordedItem::FrameOf(1));
  EXPECT_LE(stream.Bytes().size(), 4u);
  EXPECT_EQ(stream.Frames(), 100'000);
  const std::vector<uint8_t> bytes = stream.Bytes();
  TRecordingCursor cursor(bytes);
  int64_t frames = 0;
  while (auto item = cursor.Next()) frames += item->Kind == TRecordedItem::FrameItem && item->LagCount == 1 ? 1 : 0;
  EXPECT_EQ(frames, 100'000);
  // An empty Fault means the cursor stopped at the stream's end and not on bytes it could not
  // read.
  EXPECT_TRUE(cursor.Fault().empty());
}

// Unsigned values sit on both sides of the points where a number needs another byte (127 and 128,
// 16383 and 16384) and at the 64-bit top. Signed values cover small values of both signs and the
// int64_t extremes.
TEST(RecordingBytes, ReadNumbersBackAtTheirEdges) {
  const std::vector<uint64_t> unsignedValues = {
      0, 1, 127, 128, 16383, 16384, uint64_t(1) << 63, std::numeric_limits<uint64_t>::max()};
  const std::vector<int64_t> signedValues = {
      0, -1, 1, -64, 64, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  TByteWriter out;
  for (const uint64_t value : unsignedValues) out.Unsigned(value);
  for (const int64_t value : signedValues) out.Signed(value);
  TByteReader in(out.Out.data(), out.Out.size());
  for (const uint64_t value : unsignedValues) EXPECT_EQ(in.Unsigned(), value);
  for (const int64_t value : signedValues) EXPECT_EQ(in.Signed(), value);
  EXPECT_TRUE(in.Ok());
  // Left() of zero means every written byte was read and none was left over.
  EXPECT_EQ(in.Left(), 0u);
}

TEST(RecordingBytes, RefuseNumbersThatDoNotEnd) {
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  // In each case the number's last byte still asks for more, or the bits would run past 64.
  for (const TCase& c : std::vector<TCase>{
           {"cut", {0x80}},
           {"eleven bytes", std::vector<uint8_t>(10, 0xFF)},
           {"past 64 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}},
       }) {
    TByteReader in(c.Bytes.data(), c.Bytes.size());
    // The value read is ignored; only the reader's Ok state afterwards is checked.
    in.Unsigned();
    EXPECT_FALSE(in.Ok()) << c.What;
  }
}

// Each way a recording can begin is paired with its leading items. A restart by key begins with
// the Escape press, and a restart in a frame begins with a frame of lag 2.
TEST(RecordingBytes, ReadBackWhateverTheGameRecorded) {
  struct TCase {
    const char* What;
    TRecordingStart Start;
    TRecordingEnd End;
    std::vector<TRecordedItem> Lead;  // before EveryItem()
  };
  THostEvent escape = THostEvent::OfKey(true, VK_ESCAPE);
  for (const TCase& c : std::vector<TCase>{
           {"from the start to the program's end", TRecordingStart::StartUp, TRecordingEnd::Stopped, {}},
           {"from the start to a restart", TRecordingStart::StartUp, TRecordingEnd::Restart, {}},
           {"from Escape", TRecordingStart::RestartByKey, TRecordingEnd::Restart, {TRecordedItem::EventOf(escape)}},
           {"from a game over", TRecordingStart::RestartInFrame, TRecordingEnd::Restart, {TRecordedItem::FrameOf(2)}},
       }) {
    SCOPED_TRACE(c.What);
    TRecording recording = SampleRecording();
    recording.Start = c.Start;
    recording.End = c.End;
    std::vector<TRecordedItem> items = c.Lead;
    for (const TRecordedItem& item : EveryItem()) items.push_back(item);
    recording.Stream = StreamOf(items);
    // Frames counts the lead's frame item too. For RestartInFrame that gives 6 + 1 = 7; the other
    // leads hold no frame item, so they stay at 6.
    recording.Frames = 6 + (c.Start == TRecordingStart::RestartInFrame ? 1 : 0);
    const std::vector<uint8_t> bytes = EncodeRecording(recording);
    std::string error;
    const auto read = DecodeRecording(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(read) << error;
    // The whole recording must compare equal, including Start, End, the stream and the carried
    // world.
    EXPECT_EQ(*read, recording);
  }
}

// Every prefix of the encoding, from empty up to one byte short, must be refused with a reason. So
// the format has no point before its last byte where it can pass for complete.
TEST(RecordingBytes, RefuseEveryCutOfThem) {
  const std::vector<uint8_t> bytes = EncodeRecording(SampleRecording());
  for (size_t size = 0; size < bytes.size(); ++size) {
    std::string error;
    EXPECT_FALSE(DecodeRecording(bytes.data(), size, error)) << "cut at " << size;
    EXPECT_FALSE(error.empty());
  }
}

// ---------------------------------------------------------------------------------------
// The input component as the events leave it.

// The events a keyboard and a pad can send, and the frames between them.
struct TInputStep {
  // Dispatch sends Event through the application and Update advances the component by a frame.
  // UseUpAPress clears one bit of the component's States directly.
  enum TKind { Dispatch, Update, UseUpAPress };
  TKind Kind;
  THostEvent Event;
  // Used only by UseUpAPress, as the index of the bit to clear.
  int32_t State = 0;
};

// The steps depend only on the seed, so the same seed always gives the same sequence.
std::vector<TInputStep> RandomInputSteps(uint64_t seed, int32_t count) {
  uint64_t state = seed;
  auto below = [&](uint32_t n) {
    // A 64-bit linear congruential step. The high bits taken below vary more than the low ones.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t((state >> 33) % n);
  };
  // Bound keys, keys bound to the same state, unbound keys and codes past 255.
  const uint16_t keys[] = {VK_LEFT,  VK_KEY('H'), VK_RIGHT,  VK_UP, VK_KEY('K'), VK_DOWN, VK_KEY('Z'),
                           VK_SPACE, VK_KEY('X'), VK_RETURN, VK_F2, VK_KEY('Q'), 300};
  std::vector<TInputStep> steps;
  for (int32_t i = 0; i < count; ++i) {
    // The default is a dispatch of an empty event, which each event case then fills in.
    TInputStep step{TInputStep::Dispatch, {}};
    // Nine outcomes: 0–1 press a key (2 in 9), 2–3 release one, 4 moves an axis, 5 a button, 6 a
    // focus change, 7 an update and 8 uses up a press.
    switch (below(9)) {
      case 0:
      // The index ranges over all 13 keys; one press in four is marked as a repeat.
      case 1: step.Event = THostEvent::OfKey(true, keys[below(13)], below(4) == 0); break;
      case 2:
      case 3: step.Event = THostEvent::OfKey(false, keys[below(13)]); break;
      // Axis 0 to 2, value from 0 − 1200 = −1200 up to 2400 − 1200 = 1200.
      case 4: step.Event = THostEvent::OfAxis(int32_t(below(3)), int32_t(below(2401)) - 1200); break;
      case 5: step.Event = THostEvent::OfButton(int32_t(below(34)), below(2) == 0); break;
      // Focus is lost in one case of six and gained in the others.
      case 6: step.Event = THostEvent::Of(below(6) == 0 ? THostEvent::FocusLost : THostEvent::FocusGained); break;
      case 7: step.Kind = TInputStep::Update; break;
      default:
        step.Kind = TInputStep::UseUpAPress;
        step.State = int32_t(below(InputStateCount));
        break;
    }
    steps.push_back(step);
  }
  return steps;
}

// The application's own Dispatch feeds the component, as in the game.
void RunStep(TApplication& application, TDXInput& input, const TInputStep& step, TRecordedInput* followed) {
  switch (step.Kind) {
    case TInputStep::Dispatch:
      // One application serves both components in the test below, so Input is set on every
      // dispatch to send the event to the component being run.
      application.Input = &input;
      application.Dispatch(step.Event);
      // The follower hears only what was dispatched, after the component has handled it.
      if (followed) followed->Heard(step.Event);
      break;
    case TInputStep::Update:
      // The follower is told of the update before the component performs it.
      if (followed) followed->Updated();
      input.Update();
      break;
    // This changes only the component and not the follower. That is why the follower takes States
    // from the component once the steps are done.
    case TInputStep::UseUpAPress: input.States.reset(size_t(step.State)); break;
  }
}

// The check at a file's end is the usual CRC-32, so that other tools can verify it too.
TEST(RecordingBytes, CheckTheirEndWithTheUsualCrc32) {
  const std::string text = "123456789";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // An empty range gives zero.
  EXPECT_EQ(Crc32(bytes, 0), 0u);
  EXPECT_EQ(Crc32(bytes, text.size()), 0xCBF43926u);
  // Run over in two pieces it gives the same as in one.
  EXPECT_EQ(Crc32(bytes + 4, 5, Crc32(bytes, 4)), 0xCBF43926u);
  const uint8_t zeros[32] = {};
  // Thirty-two zero bytes give a non-zero value, so zeros are not skipped.
  EXPECT_EQ(Crc32(zeros, sizeof zeros), 0x190A55ADu);
}

// For 200 seeds, 60 random steps drive one component while a follower watches. A second component
// is rebuilt from what the follower kept, and then another 60 steps, drawn from a different seed,
// must leave both alike after every step.
TEST(RecordedInput, PutsBackWhatTheEventsLeftExactly) {
  TApplication application(std::make_unique<THeadlessHost>());
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<TInputStep> before = RandomInputSteps(seed, 60);
    const std::vector<TInputStep> after = RandomInputSteps(seed * 7919, 60);

    TDXInput original;
    // Both components get the same settings, so they bind keys to states alike.
    ApplyInputSettings(original);
    TRecordedInput followed;
    for (const TInputStep& step : before) RunStep(application, original, step, &followed);
    followed.TakeStates(original);

    TDXInput restored;
    ApplyInputSettings(restored);
    followed.RestoreInto(restored);
    ASSERT_EQ(restored.States, original.States);
    // From here on the two must answer alike, update after update.
    for (const TInputStep& step : after) {
      // Nothing follows from here on, so nullptr is passed.
      RunStep(application, original, step, nullptr);
      RunStep(application, restored, step, nullptr);
      ASSERT_EQ(restored.HeldNow(), original.HeldNow());
      ASSERT_EQ(restored.States, original.States);
    }
  }
}

// ---------------------------------------------------------------------------------------
// What a restart carries over.

TEST(CarriedWorld, ReadsBackAsWritten) {
  // A negative BoostTicks, a negative creature value and a paint order that is not 0, 1, 2 must
  // all survive the round trip.
  TCarriedWorld world;
  world.SwimTick = 10;
  world.CrabJump = 6;
  world.BoostTicks = -3;
  world.BackdropTick = 298;
  world.Creatures = {{true, 1}, {false, 100}, {true, -5}};
  world.PaintOrder = {2, 0, 1};
  std::string error;
  const auto read = DecodeCarriedWorld(EncodeCarriedWorld(world), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, world);
}

// The base world has three creatures painted in order 0, 1, 2, and each case changes one thing.
// PaintOrder must name every creature index exactly once; an empty input and a trailing byte are
// refused as well.
TEST(CarriedWorld, RefusesWhatIsNoWorld) {
  TCarriedWorld world;
  world.Creatures = {{true, 1}, {false, 2}, {true, 3}};
  world.PaintOrder = {0, 1, 2};
  // The change works on a copy, so the cases do not affect each other.
  auto with = [&](auto change) {
    TCarriedWorld w = world;
    change(w);
    return EncodeCarriedWorld(w);
  };
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  std::vector<uint8_t> extra = EncodeCarriedWorld(world);
  // A single zero byte after an encoding that is otherwise valid.
  extra.push_back(0);
  for (const TCase& c : std::vector<TCase>{
           {"nothing", {}},
           {"a creature drawn twice", with([](TCarriedWorld& w) {
              w.PaintOrder = {0, 0, 2};
            })},
           {"a creature that is not there drawn", with([](TCarriedWorld& w) {
              w.PaintOrder = {0, 1, 3};
            })},
           {"a creature left undrawn", with([](TCarriedWorld& w) {
              w.PaintOrder = {0, 1};
            })},
           {"bytes after its end", extra},
       }) {
    std::string error;
    EXPECT_FALSE(DecodeCarriedWorld(c.Bytes, error)) << c.What;
  }
}

}  // namespace
