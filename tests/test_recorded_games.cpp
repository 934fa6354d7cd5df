// Every game recorded, and every recording played back: frame for frame the game that was
// played, across the program's restarts, and caught when anything in it was changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <sstream>

#include "files/crc32.h"
#include "tests/environment_test_support.h"
#include "tests/recording_test_support.h"

namespace {

class RecordedGames : public ::testing::Test {
 protected:
  TScratchFolder Folder;
  TScratchDataHome Home{Folder.Path()};

  // Plays a short session at `speed` and gives the path of its first recording.
  std::string RecordAGame(int32_t frames = 2500, int32_t speed = RecordedFullSpeed) {
    TGameRecorder recorder(RecordingsFolder());
    recorder.Speed = speed;
    PlaySession(5, 11, frames, &recorder);
    EXPECT_FALSE(recorder.Written().empty());
    return recorder.Written().empty() ? "" : Home.Recordings() + "/" + recorder.Written().front();
  }

  struct TVerified {
    int Exit;
    std::string Out;
    std::string Err;
  };
  static TVerified Verify(const std::string& path) {
    std::ostringstream out, err;
    const int exit = VerifyRecordingFile(path, false, out, err);
    return TVerified{exit, out.str(), err.str()};
  }
};

// A recording as a hostile writer would make one, none of the recorder's limits kept:
// the version, entry 1's name and the input as given, the checksum made to match.
struct THostile {
  std::string Version = RecordingGameVersion;
  std::string FirstName;
  std::function<void(TByteWriter&)> Input;
};

std::vector<uint8_t> HostileRecording(const TRecording& r, const THostile& h) {
  TByteWriter out;
  out.Out = {'M', 'V', 'R', 'E', 'C', '\r', '\n', 0x1A};
  out.Byte(RecordingFormatVersion);
  out.Text(h.Version);
  out.Byte(uint8_t(r.Speed));
  out.Signed(r.PlayStartedAt);
  out.Byte(uint8_t(r.Start));
  out.Byte(uint8_t(r.End));
  out.Unsigned(r.FinalScore);
  out.Unsigned(uint64_t(r.Frames));
  out.Fixed64(r.Digest);
  for (size_t k = 0; k < r.HighScores.size(); ++k) {
    out.Text(k == 0 && !h.FirstName.empty() ? h.FirstName : r.HighScores[k].Name);
    out.Signed(r.HighScores[k].Score);
  }
  if (h.Input) {
    h.Input(out);
  } else {
    WriteRecordedInput(out, r.Input);
  }
  out.Bytes(r.CarriedWorld);
  out.Bytes(r.Stream);
  out.Fixed32(Crc32(out.Out.data(), out.Out.size()));
  return out.Out;
}

// The recording's items with its first frame made `lag` intervals late.
std::vector<uint8_t> WithFirstFrameLate(const TRecording& recording, int64_t lag) {
  std::vector<TRecordedItem> items = ItemsOf(recording);
  for (TRecordedItem& item : items) {
    if (item.Kind != TRecordedItem::FrameItem) continue;
    item.LagCount = int32_t(lag);
    break;
  }
  return StreamOf(items);
}

TEST_F(RecordedGames, PlayBackFrameForFrameWhateverBuiltTheirWorld) {
  TGameRecorder recorder(RecordingsFolder());
  const TSession session = PlaySession(5, 11, 25000, &recorder);

  std::vector<TRecording> recordings;
  for (const std::string& name : recorder.Written())
    recordings.push_back(ReadRecording(Home.Recordings() + "/" + name));
  ASSERT_GE(recordings.size(), 3u);
  // The session holds a game from the program's start, one after a game over and button
  // 1, and one after Escape.
  for (const TRecordingStart start :
       {TRecordingStart::StartUp, TRecordingStart::RestartInFrame, TRecordingStart::RestartByKey}) {
    EXPECT_TRUE(
        std::any_of(recordings.begin(), recordings.end(), [&](const TRecording& r) { return r.Start == start; }))
        << "no game begins by start kind " << int(start);
  }

  const std::vector<size_t> first = FirstFrames(recordings);
  for (size_t r = 0; r < recordings.size(); ++r) {
    SCOPED_TRACE("recording " + recorder.Written()[r]);
    std::vector<TTracedFrame> played;
    size_t wavesSeen = 0;
    const TPlaybackOutcome outcome = PlayRecordingHeadless(
        recordings[r],
        [&](THeadlessGame& game, int64_t frame) {
          const size_t live = first[r] + size_t(frame) - 1;
          const bool picture = live < session.Frames.size() && session.Frames[live].Picture != 0;
          played.push_back(TraceFrame(game, wavesSeen, picture));
        },
        TPictures::Drawn);
    EXPECT_TRUE(outcome.Reproduced) << outcome.Divergence;
    EXPECT_EQ(outcome.Score, recordings[r].FinalScore);
    ASSERT_EQ(int64_t(played.size()), recordings[r].Frames);
    ASSERT_LE(first[r] + played.size(), session.Frames.size());
    // A last frame that builds the next game's world shows that world, which is the next
    // recording's to play.
    const bool sharesLastFrame =
        r + 1 < recordings.size() && recordings[r + 1].Start == TRecordingStart::RestartInFrame;
    for (size_t f = 0; f + (sharesLastFrame ? 1 : 0) < played.size(); ++f) {
      const TTracedFrame& live = session.Frames[first[r] + f];
      ASSERT_EQ(played[f].Line, live.Line) << "frame " << f + 1;
      ASSERT_EQ(played[f].Picture, live.Picture) << "frame " << f + 1;
      if (f > 0 || recordings[r].Start == TRecordingStart::StartUp) {
        ASSERT_EQ(played[f].Waves, live.Waves) << "frame " << f + 1;
      }
    }
  }
}

// A verification leaves the pictures undrawn, and the game goes the same: nothing of it
// depends on what is drawn.
TEST_F(RecordedGames, PlayTheSameUndrawn) {
  const TRecording recording = ReadRecording(RecordAGame());
  std::vector<std::string> drawnLines;
  for (const TPictures pictures : {TPictures::Drawn, TPictures::Unseen}) {
    std::vector<std::string> lines;
    bool anythingDrawn = false;
    const TPlaybackOutcome outcome = PlayRecordingHeadless(
        recording,
        [&](THeadlessGame& game, int64_t frame) {
          lines.push_back(TraceLineJson(game.Form(), frame, {}));
          const TDirectDrawSurface& screen = *game.Screen();
          for (int32_t y = 0; y < screen.Height() && !anythingDrawn; y += 7) {
            for (int32_t x = 0; x < screen.Width() && !anythingDrawn; x += 7) anythingDrawn = screen.Pixel(x, y) != 0;
          }
        },
        pictures);
    EXPECT_TRUE(outcome.Reproduced) << outcome.Divergence;
    EXPECT_EQ(int64_t(lines.size()), recording.Frames);
    EXPECT_EQ(anythingDrawn, pictures == TPictures::Drawn);
    if (pictures == TPictures::Drawn) {
      drawnLines = lines;
    } else {
      EXPECT_EQ(lines, drawnLines);
    }
  }
}

TEST_F(RecordedGames, AreVerifiedFromTheirFileByAFreshGame) {
  const std::string path = RecordAGame();
  const TRecording recording = ReadRecording(path);
  // The game that recorded it is gone; a new one plays the file alone.
  std::filesystem::create_directory(Folder.Path() / "temporary");
  TScopedEnvironment environment;
  environment.Set("TMPDIR", (Folder.Path() / "temporary").string());
  const std::vector<std::string> before = Folder.Names();
  const TVerified verified = Verify(path);
  EXPECT_EQ(verified.Exit, VerifyReproduced) << verified.Err;
  EXPECT_EQ(verified.Out, std::to_string(recording.FinalScore) + " points in " + std::to_string(recording.Frames) +
                              " frames, as recorded\n");
  EXPECT_EQ(verified.Err, "");
  // Played back without a file touched: the player's folder and high-score file stay as
  // they were, and no folder is made for it that a kill could leave behind.
  EXPECT_EQ(Folder.Names(), before);
  EXPECT_TRUE(std::filesystem::is_empty(Folder.Path() / "temporary"));
}

TEST_F(RecordedGames, SayTheSpeedTheyWerePlayedAt) {
  for (const int32_t speed : {RecordedLeastSpeed, 73, RecordedFullSpeed}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    const std::string path = RecordAGame(2500, speed);
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[8], RecordingFormatVersion);
    const TRecording recording = ReadRecording(path);
    EXPECT_EQ(recording.FormatVersion, 2);
    EXPECT_EQ(recording.Speed, speed);
    // The frames are the same at any speed: the game plays back and verifies alike.
    const TVerified verified = Verify(path);
    EXPECT_EQ(verified.Exit, VerifyReproduced) << verified.Err;
    std::filesystem::remove_all(Home.Recordings());
  }
}

// Format 1 had no speed: the same bytes without it, under the version 1. A game recorded
// then still reads, writes back to the very same bytes, and verifies.
TEST_F(RecordedGames, OfTheFirstFormatStillPlayAndVerify) {
  const std::vector<uint8_t> now = ReadFileBytes(RecordAGame());
  // The magic, the format, the game version's length and its three letters, the speed.
  constexpr size_t SpeedAt = 8 + 1 + 1 + 3;
  ASSERT_EQ(now[SpeedAt], RecordedFullSpeed);
  std::vector<uint8_t> first = now;
  first[8] = 1;
  first.erase(first.begin() + long(SpeedAt));
  first.resize(first.size() - 4);
  const uint32_t crc = Crc32(first.data(), first.size());
  for (int32_t i = 0; i < 4; ++i) first.push_back(uint8_t(crc >> (8 * i)));

  std::string error;
  const auto recording = DecodeRecording(first.data(), first.size(), error);
  ASSERT_TRUE(recording) << error;
  EXPECT_EQ(recording->FormatVersion, 1);
  EXPECT_EQ(recording->Speed, RecordedFullSpeed);
  EXPECT_EQ(EncodeRecording(*recording), first);

  const std::string path = (Folder.Path() / "first-format.mvrec").string();
  WriteFileBytes(path, first);
  const TVerified verified = Verify(path);
  EXPECT_EQ(verified.Exit, VerifyReproduced) << verified.Err;
  EXPECT_NE(verified.Out.find(", as recorded"), std::string::npos) << verified.Out;
}

TEST_F(RecordedGames, ThatWereChangedAreCaught) {
  const std::string path = RecordAGame();
  const TRecording recorded = ReadRecording(path);
  auto afterPlayBegan = [](const std::vector<TRecordedItem>& items, auto matches) {
    int32_t seeds = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].Kind == TRecordedItem::SeedItem) ++seeds;
      if (seeds >= 2 && matches(items[i])) return i;
    }
    ADD_FAILURE() << "no such item";
    return size_t(0);
  };
  auto steeringKey = [](uint16_t key) { return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN; };
  struct TChange {
    const char* What;
    std::function<void(TRecording&)> Make;
  };
  const std::vector<TChange> changes = {
      {"an arrow key turned the other way",
       [&](TRecording& r) {
         auto items = ItemsOf(r);
         const size_t at = afterPlayBegan(items, [&](const TRecordedItem& item) {
           return item.Kind == TRecordedItem::EventItem && item.Event.Kind == THostEvent::KeyDown &&
                  !item.Event.Repeat && steeringKey(item.Event.Key);
         });
         const uint16_t key = items[at].Event.Key;
         items[at].Event.Key = key == VK_LEFT ? VK_RIGHT : key == VK_RIGHT ? VK_LEFT : key == VK_UP ? VK_DOWN : VK_UP;
         r.Stream = StreamOf(items);
       }},
      {"the stick pushed the other way",
       [&](TRecording& r) {
         auto items = ItemsOf(r);
         const size_t at = afterPlayBegan(items, [](const TRecordedItem& item) {
           return item.Kind == TRecordedItem::EventItem && item.Event.Kind == THostEvent::JoyAxis &&
                  std::abs(item.Event.Value) > 600;
         });
         items[at].Event.Value = -items[at].Event.Value;
         r.Stream = StreamOf(items);
       }},
      {"an arrow key press lost",
       [&](TRecording& r) {
         auto items = ItemsOf(r);
         // The first course the fish is given: without it, it waits where it was placed.
         const size_t at = afterPlayBegan(items, [&](const TRecordedItem& item) {
           return item.Kind == TRecordedItem::EventItem && item.Event.Kind == THostEvent::KeyDown &&
                  steeringKey(item.Event.Key);
         });
         items.erase(items.begin() + long(at));
         r.Stream = StreamOf(items);
       }},
      {"a score it did not make", [](TRecording& r) { r.FinalScore = uint16_t(r.FinalScore + 5); }},
      {"a game it did not play", [](TRecording& r) { r.Digest ^= 1; }},
  };
  for (const TChange& change : changes) {
    SCOPED_TRACE(change.What);
    TRecording changed = recorded;
    change.Make(changed);
    ASSERT_NE(changed, recorded);
    const std::string changedPath = (Folder.Path() / "changed.mvrec").string();
    WriteRecording(changedPath, changed);
    const TVerified verified = Verify(changedPath);
    EXPECT_EQ(verified.Exit, VerifyNotReproduced);
    EXPECT_EQ(LinesOf(verified.Err).size(), 1u) << verified.Err;
    EXPECT_NE(verified.Err.find("not reproduced"), std::string::npos) << verified.Err;
  }
}

TEST_F(RecordedGames, ChangedByteByByteAreRefusedAsDamaged) {
  const std::string path = RecordAGame();
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  const std::string changedPath = (Folder.Path() / "changed.mvrec").string();
  // A byte of the header, of the table, deep in the stream, and of the checksum itself.
  for (const size_t at : {size_t(12), size_t(40), bytes.size() / 2, bytes.size() - 20, bytes.size() - 1}) {
    SCOPED_TRACE("byte " + std::to_string(at));
    std::vector<uint8_t> changed = bytes;
    changed[at] ^= 0x01;
    WriteFileBytes(changedPath, changed);
    const TVerified verified = Verify(changedPath);
    EXPECT_EQ(verified.Exit, VerifyBadRecording);
    EXPECT_EQ(LinesOf(verified.Err).size(), 1u) << verified.Err;
  }
}

TEST_F(RecordedGames, ThatCannotBeWrittenAreDroppedWithOneLineEach) {
  // Where the recordings' folder should be stands a file.
  std::filesystem::create_directories(Home.Path());
  WriteFileBytes((Home.Path() / "marovane").string(), {'x'});
  const TSession unrecorded = PlaySession(5, 11, 4000, nullptr);

  TGameRecorder recorder(RecordingsFolder());
  testing::internal::CaptureStderr();
  const TSession recorded = PlaySession(5, 11, 4000, &recorder);
  const std::vector<std::string> lines = LinesOf(testing::internal::GetCapturedStderr());

  // The same session where recordings can be written, for the number of its games.
  TGameRecorder elsewhere((Folder.Path() / "elsewhere").string());
  PlaySession(5, 11, 4000, &elsewhere);

  EXPECT_TRUE(recorded.Frames == unrecorded.Frames) << "the game went otherwise for being recorded";
  EXPECT_TRUE(recorder.Written().empty());
  EXPECT_EQ(lines.size(), elsewhere.Written().size());
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("marovane: recording dropped: cannot make " + Home.Recordings(), 0), 0u) << line;
  }
}

TEST_F(RecordedGames, AreNotKeptWhenPlayNeverBegan) {
  TGameRecorder recorder(RecordingsFolder());
  {
    THeadlessGame game(3, true, nullptr, TRecordedRun{&recorder});
    game.Frames(100);
    game.Tap(VK_ESCAPE);  // leaves from the title
    ASSERT_TRUE(game.Ended());
    RecordProgramEnd(game.Form());
  }
  EXPECT_TRUE(recorder.Written().empty());
  EXPECT_FALSE(std::filesystem::exists(Home.Recordings()));
}

TEST_F(RecordedGames, ThatAreNoGoodGiveOneLineAndStatusTwo) {
  const TRecording recorded = ReadRecording(RecordAGame());
  const std::vector<uint8_t> bytes = EncodeRecording(recorded);
  auto with = [&](auto change) {
    TRecording r = recorded;
    change(r);
    return EncodeRecording(r);
  };
  struct TBad {
    const char* What;
    std::vector<uint8_t> Bytes;
    std::string Says;
  };
  const std::vector<TBad> bad = {
      {"empty", {}, "not a Marovane recording"},
      {"a text", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a Marovane recording"},
      {"cut in half", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() / 2)), "truncated"},
      {"cut short of its checksum", std::vector<uint8_t>(bytes.begin(), bytes.end() - 2), "truncated"},
      {"of a later format",
       [&] {
         auto b = bytes;
         b[8] = 4;
         return b;
       }(),
       "recording format 4, but this game reads formats 1 to 3"},
      {"of no format at all",
       [&] {
         auto b = bytes;
         b[8] = 0;
         return b;
       }(),
       "recording format 0, but this game reads formats 1 to 3"},
      {"played slower than the slowest speed", with([](TRecording& r) { r.Speed = RecordedLeastSpeed - 1; }),
       "impossible: its speed (" + std::to_string(RecordedLeastSpeed - 1) + "%) is none the game plays at"},
      {"played faster than full speed", with([](TRecording& r) { r.Speed = RecordedFullSpeed + 1; }),
       "impossible: its speed (" + std::to_string(RecordedFullSpeed + 1) + "%) is none the game plays at"},
      {"of another game version", with([](TRecording& r) { r.GameVersion = "1.3"; }),
       "recorded by Marovane 1.3, but this is Marovane 1.2"},
      {"claiming more frames than any game", with([](TRecording& r) { r.Frames = MaxRecordedFrames + 1; }),
       "impossible: it claims " + std::to_string(MaxRecordedFrames + 1) +
           " frames, more than the recorder ever keeps (" + std::to_string(MaxRecordedFrames) + ")"},
      {"claiming other frames than it holds", with([](TRecording& r) { r.Frames += 1; }),
       "holds another number of frames than it claims"},
      {"holding a run of a billion frames", with([](TRecording& r) {
         TByteWriter out;
         out.Byte(3);  // a seed, then another: the world's and the play's
         out.Fixed64(1);
         out.Byte(3);
         out.Fixed64(2);
         out.Byte(1);
         out.Unsigned(1'000'000'000);
         r.Start = TRecordingStart::StartUp;
         r.Stream = out.Out;
       }),
       "damaged stream: a run of 1000000000 frames, more than any recording holds (" +
           std::to_string(MaxRecordedFrames) + ")"},
      {"holding an unknown item", with([](TRecording& r) { r.Stream.insert(r.Stream.begin() + 9, 0x7E); }),
       "damaged stream: an unknown item (tag 126)"},
      {"without a start of play", with([](TRecording& r) {
         auto items = ItemsOf(r);
         std::erase_if(items, [first = true](const TRecordedItem& item) mutable {
           if (item.Kind != TRecordedItem::SeedItem) return false;
           const bool second = !first;
           first = false;
           return second;
         });
         r.Stream = StreamOf(items);
       }),
       "holds no start of play"},
      {"with a damaged world", with([](TRecording& r) {
         r.CarriedWorld = {0xFF, 0xFF, 0xFF};
       }),
       "the world it begins with is damaged: it is cut short"},
      // Numbers beyond anything the recorder writes are refused with what is wrong.
      {"claiming a week of frames", with([](TRecording& r) { r.Frames = int64_t(50) * 60 * 60 * 24 * 7; }),
       "impossible: it claims 30240000 frames, more than the recorder ever keeps (" +
           std::to_string(MaxRecordedFrames) + ")"},
      {"begun before 1970", with([](TRecording& r) { r.PlayStartedAt = -5; }),
       "impossible: play began at -5 seconds after 1970"},
      {"of a version of 17 characters", HostileRecording(recorded, THostile{std::string(17, '9'), "", nullptr}),
       "impossible: the game version is 17 bytes long, more than 16"},
      {"with a name of 21 characters",
       HostileRecording(recorded, THostile{RecordingGameVersion, std::string(21, 'A'), nullptr}),
       "impossible: the name of high-score entry 1 is 21 bytes long, more than 20"},
      {"holding 257 keys",
       HostileRecording(recorded, THostile{RecordingGameVersion, "",
                                           [](TByteWriter& out) {
                                             out.Unsigned(257);
                                             for (uint64_t key = 0; key < 257; ++key) out.Unsigned(key % 256);
                                           }}),
       "impossible: the keys held at the last update are 257 keys, more than there are (256)"},
      {"with state bit 36", with([](TRecording& r) { r.Input.States = uint64_t(1) << 36; }),
       "impossible: state bit 36 is no state of the input (there are 36)"},
      {"with a frame 2^31 - 1 intervals late",
       with([](TRecording& r) { r.Stream = WithFirstFrameLate(r, std::numeric_limits<int32_t>::max()); }),
       "damaged stream: a frame of LagCount 2147483647, more than the frame timer can count (" +
           std::to_string(MostLagCount) + ")"},
      {"with a swim tick the game never holds", with([](TRecording& r) {
         std::string error;
         TCarriedWorld world = *DecodeCarriedWorld(r.CarriedWorld, error);
         world.SwimTick = 11;
         r.CarriedWorld = EncodeCarriedWorld(world);
       }),
       "the world it begins with is damaged: the swim tick is 11, more than 10"},
      {"with a world of other creatures", with([](TRecording& r) {
         TCarriedWorld world;
         world.Creatures.resize(3);
         world.PaintOrder = {2, 0, 1};
         r.CarriedWorld = EncodeCarriedWorld(world);
         r.Start = TRecordingStart::RestartByKey;
         auto items = ItemsOf(r);
         items.insert(items.begin(), TRecordedItem::EventOf(THostEvent::OfKey(true, VK_ESCAPE)));
         r.Stream = StreamOf(items);
       }),
       "the world it begins with does not fit this game"},
  };
  const std::string path = (Folder.Path() / "bad.mvrec").string();
  for (const TBad& b : bad) {
    SCOPED_TRACE(b.What);
    WriteFileBytes(path, b.Bytes);
    const TVerified verified = Verify(path);
    EXPECT_EQ(verified.Exit, VerifyBadRecording);
    EXPECT_EQ(verified.Err, "marovane-replay: " + path + ": " + b.Says + "\n");
    EXPECT_EQ(verified.Out, "");
  }
}

TEST_F(RecordedGames, ThatAreNotFilesGiveOneLineAndStatusTwo) {
  const std::filesystem::path folder = Folder.Path() / "a-folder.mvrec";
  std::filesystem::create_directories(folder);
  const std::filesystem::path pipe = Folder.Path() / "a-pipe.mvrec";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::filesystem::path huge = Folder.Path() / "huge.mvrec";
  WriteFileBytes(huge.string(), {'M', 'V', 'R', 'E', 'C', '\r', '\n', 0x1A, 1});
  std::filesystem::resize_file(huge, MaxRecordingBytes + 1);
  struct TCase {
    std::filesystem::path Path;
    const char* Says;
  };
  for (const TCase& c :
       std::vector<TCase>{{folder, "not a file"},
                          {pipe, "not a file"},
                          {huge, "larger than any recording can be"},
                          {Folder.Path() / "missing.mvrec", "cannot read it: No such file or directory"}}) {
    SCOPED_TRACE(c.Path.string());
    const TVerified verified = Verify(c.Path.string());
    EXPECT_EQ(verified.Exit, VerifyBadRecording);
    EXPECT_EQ(verified.Err, "marovane-replay: " + c.Path.string() + ": " + c.Says + "\n");
  }
  // The path is quoted back escaped: an escape sequence in it never reaches the terminal.
  const std::string odd = (Folder.Path() / "\x1b]0;owned\x07.mvrec").string();
  EXPECT_EQ(Verify(odd).Err, "marovane-replay: " + Folder.Path().string() +
                                 "/\\x1B]0;owned\\x07.mvrec: cannot read it: No such file or directory\n");
}

TEST_F(RecordedGames, ThatGoOtherwiseNeverHang) {
  // A well-made recording of a game that pauses itself and then claims frames: the frame
  // timer is off where the recording runs a frame.
  TRecording recording = ReadRecording(RecordAGame());
  std::vector<TRecordedItem> items = ItemsOf(recording);
  int32_t seeds = 0;
  size_t at = 0;
  while (seeds < 2) seeds += items[at++].Kind == TRecordedItem::SeedItem ? 1 : 0;
  items.insert(items.begin() + long(at), TRecordedItem::EventOf(THostEvent::OfKey(true, VK_KEY('P'))));
  recording.Stream = StreamOf(items);
  const std::string path = (Folder.Path() / "paused.mvrec").string();
  WriteRecording(path, recording);
  const TVerified verified = Verify(path);
  EXPECT_EQ(verified.Exit, VerifyNotReproduced);
  EXPECT_NE(verified.Err.find("the game's frame timer was off at frame"), std::string::npos) << verified.Err;
}

// A frame as late as the frame timer can count is played without the clock going round
// (the sanitizers' run would catch an overflow); a LagCount changes nothing else in the
// game, so the recording still verifies.
TEST_F(RecordedGames, AFrameAsLateAsTheTimerCanCountPlaysWithoutGoingRound) {
  TRecording recording = ReadRecording(RecordAGame());
  recording.Stream = WithFirstFrameLate(recording, MostLagCount);
  const std::string path = (Folder.Path() / "late.mvrec").string();
  WriteRecording(path, recording);
  const TVerified verified = Verify(path);
  EXPECT_EQ(verified.Exit, VerifyReproduced) << verified.Err;
}

// A long game's verification says how far it has come, on a terminal each report over
// the one before, elsewhere a line each; a short game, or one not asked, says nothing.
TEST_F(RecordedGames, VerifiedSayHowFarTheyHaveComeWhenAsked) {
  const std::string path = RecordAGame();
  const TRecording recording = ReadRecording(path);
  struct TCase {
    const char* What;
    TVerifyProgress Progress;
    size_t Reports;
  };
  const TCase cases[] = {
      {"not asked", TVerifyProgress{false, false, 0}, 0},
      {"asked, a short game", TVerifyProgress{true, false, TVerifyProgress{}.From}, 0},
      {"asked, in lines", TVerifyProgress{true, false, 0}, 19},
      {"on a terminal", TVerifyProgress{true, true, 0}, 19},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::ostringstream out, err;
    EXPECT_EQ(VerifyRecordingFile(path, false, out, err, c.Progress), VerifyReproduced);
    const std::string said = err.str();
    const std::string who = "marovane-replay: " + path + ": ";
    size_t reports = 0, at = 0;
    int64_t last = 0;
    for (size_t found; (found = said.find(who, at)) != std::string::npos; at = found + who.size()) {
      ++reports;
      const int64_t percent = std::stoll(said.substr(found + who.size()));
      EXPECT_GT(percent, last);
      last = percent;
    }
    EXPECT_EQ(reports, c.Reports) << said;
    if (c.Reports > 0) {
      EXPECT_NE(said.find(who + "5% ("), std::string::npos) << said;
      EXPECT_NE(said.find(who + "95% ("), std::string::npos) << said;
      EXPECT_NE(said.find(" of " + std::to_string(recording.Frames) + " frames)"), std::string::npos) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.Progress.Terminal ? 1 : 19);
      EXPECT_EQ(std::count(said.begin(), said.end(), '\r'), c.Progress.Terminal ? 19 : 0);
    }
  }
}

}  // namespace
