// Helpers for the tests of recorded games: a data home of their own, and whole sessions
// played through the host's event queue, as the SDL host hands events to the game.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "components/application.h"
#include "components/virtual_keys.h"
#include "game/game_state.h"
#include "hosts/headless/headless_host.h"
#include "recordings/bytes.h"
#include "recordings/digest.h"
#include "recordings/folder.h"
#include "recordings/format.h"
#include "recordings/recorder.h"
#include "shell/form.h"
#include "shell/recorded_game.h"
#include "testkit/headless_game.h"
#include "testkit/random_steering.h"
#include "testkit/recording_playback.h"
#include "testkit/replay_state.h"
#include "tests/shell_test_support.h"

// XDG_DATA_HOME points into `folder` while this lives, so that recordings go there.
class TScratchDataHome {
 public:
  explicit TScratchDataHome(const std::filesystem::path& folder) : FPath(folder / "data") {
    if (const char* old = std::getenv("XDG_DATA_HOME")) FOld = old;
    ::setenv("XDG_DATA_HOME", FPath.c_str(), 1);
  }
  ~TScratchDataHome() {
    if (FOld) {
      ::setenv("XDG_DATA_HOME", FOld->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }
  TScratchDataHome(const TScratchDataHome&) = delete;
  TScratchDataHome& operator=(const TScratchDataHome&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::string Recordings() const { return (FPath / "marovane" / "recordings").string(); }

 private:
  std::filesystem::path FPath;
  std::optional<std::string> FOld;
};

// One frame of a game as the trace shows it: the line without its frame number and
// waves, and the waves apart (the frame in which a recording's world is built began in
// the game before, whose sounds are not the recording's).
struct TTracedFrame {
  std::string Line;
  std::vector<int32_t> Waves;
  // A digest of the picture shown, for the frames around a start or end of play (0 for
  // the others: taken every frame, it would cost more than the game).
  uint64_t Picture = 0;
  bool operator==(const TTracedFrame&) const = default;
};

inline uint64_t PictureDigest(const TDirectDrawSurface& surface) {
  TDigest digest;
  for (int32_t y = 0; y < surface.Height(); ++y) {
    for (int32_t x = 0; x < surface.Width(); ++x) digest.Add(uint64_t(surface.Pixel(x, y)));
  }
  return digest.Value();
}

inline TTracedFrame TraceFrame(THeadlessGame& game, size_t& wavesSeen, bool picture = false) {
  const std::vector<TWaveLogEntry>& log = game.Host().AudioLog().Log;
  TTracedFrame frame{TraceLineJson(game.Form(), 0, {}), WavesPlayedSince(log, wavesSeen), 0};
  if (picture && game.Screen()) frame.Picture = PictureDigest(*game.Screen());
  wavesSeen = log.size();
  return frame;
}

// The restless random player of the soak runs, through the host's queue, with what a
// real keyboard and window add: held keys repeat their key-down event after half a
// second, the window now and then loses the keyboard (and no frame runs until it is back),
// and a player who now and then gives up with Escape.
class THostLikePlayer {
 public:
  explicit THostLikePlayer(uint64_t seed) : FSteering(seed), FState(seed ^ 0x5DEECE66Dull) {}

  // Queues this frame's input; returns the frame's LagCount.
  int32_t BeforeFrame(THeadlessGame& game) {
    ++FFrame;
    std::deque<THostEvent>& queue = game.Host().Events;
    if (!game.Host().WindowActive) {
      if (OneIn(40)) {
        game.Host().WindowActive = true;
        queue.push_back(Event(THostEvent::FocusGained));
      }
      return 1;
    }
    const size_t before = queue.size();
    const int32_t lag = FSteering.BeforeFrame(game);
    for (size_t i = before; i < queue.size(); ++i) Follow(queue[i]);
    // Repeats, at SDL's usual pace: after 25 frames held, every third frame.
    for (const auto& [key, since] : FHeldSince) {
      if (FFrame - since >= 25 && (FFrame - since) % 3 == 0) {
        THostEvent repeat = Event(THostEvent::KeyDown);
        repeat.Key = key;
        repeat.Repeat = true;
        queue.push_back(repeat);
      }
    }
    if (TitleShowing == 0 && NameEntryState != 1 && OneIn(4000)) {
      game.Tap(VK_ESCAPE);
      Follow(queue.back());
    }
    if (OneIn(3000)) {
      queue.push_back(Event(THostEvent::FocusLost));
      game.Host().WindowActive = false;
      FHeldSince.clear();
    }
    return lag;
  }

 private:
  static THostEvent Event(THostEvent::TKind kind) {
    THostEvent event;
    event.Kind = kind;
    return event;
  }
  void Follow(const THostEvent& event) {
    if (event.Kind == THostEvent::KeyDown && !event.Repeat) FHeldSince.emplace_back(event.Key, FFrame);
    if (event.Kind == THostEvent::KeyUp)
      std::erase_if(FHeldSince, [&](const auto& held) { return held.first == event.Key; });
  }
  bool OneIn(uint64_t n) {
    FState = FState * 6364136223846793005ull + 1442695040888963407ull;
    return (FState >> 33) % n == 0;
  }

  TRandomSteering FSteering;
  uint64_t FState;
  int64_t FFrame = 0;
  std::vector<std::pair<uint16_t, int64_t>> FHeldSince;
};

// A session of the program: start-up, `frames` frames of the host-like player, and the
// program's end, with `recorder` (if any) attached the way the program attaches it.
struct TSession {
  std::vector<TTracedFrame> Frames;  // every frame that ran
};

inline TSession PlaySession(uint64_t gameSeed, uint64_t playerSeed, int32_t frames, TGameRecorder* recorder) {
  TSession session;
  THeadlessGame game(gameSeed, true, nullptr, TRecordedRun{recorder});
  game.SendThroughTheHost();
  THostLikePlayer player(playerSeed);
  size_t wavesSeen = 0;
  int32_t picturesLeft = 2;
  for (int32_t i = 0; i < frames && !game.Ended(); ++i) {
    const int32_t lag = player.BeforeFrame(game);
    const int32_t titleBefore = TitleShowing;
    if (!game.Frame(lag)) continue;
    // The pictures of the frames where play begins or ends, and of the two after.
    if (TitleShowing != titleBefore) picturesLeft = 3;
    session.Frames.push_back(TraceFrame(game, wavesSeen, picturesLeft-- > 0));
  }
  RecordProgramEnd(game.Form());
  return session;
}

// A short game recorded into `recorder`'s folder: 20 frames on the title, play started,
// 150 frames of play, Escape, and the program's end. The name of its recording, or
// nothing when none was written.
inline std::string RecordAShortGame(TGameRecorder& recorder) {
  {
    THeadlessGame game(5, true, nullptr, TRecordedRun{&recorder});
    game.SendThroughTheHost();
    game.Frames(20);
    game.StartPlay();
    game.Frames(150);
    game.Tap(VK_ESCAPE);
    game.Frames(5);
    RecordProgramEnd(game.Form());
  }
  return recorder.Written().empty() ? "" : recorder.Written().front();
}

// Where each recording of a session begins among the session's frames: the frame that
// builds a world inside it belongs to both games it joins.
inline std::vector<size_t> FirstFrames(const std::vector<TRecording>& recordings) {
  std::vector<size_t> first;
  size_t next = 0;
  for (const TRecording& recording : recordings) {
    if (recording.Start == TRecordingStart::RestartInFrame) --next;
    first.push_back(next);
    next += size_t(recording.Frames);
  }
  return first;
}

inline TRecording ReadRecording(const std::string& path) {
  std::string error;
  auto recording = ReadRecordingFile(path, error);
  if (!recording) ADD_FAILURE() << path << ": " << error;
  return recording ? *recording : TRecording{};
}

// The items of a recording, and a stream made of items: a way to change what a game's
// input was while keeping the recording well made.
inline std::vector<TRecordedItem> ItemsOf(const TRecording& recording) {
  std::vector<TRecordedItem> items;
  TRecordingCursor cursor(recording.Stream);
  while (auto item = cursor.Next()) items.push_back(*item);
  return items;
}

inline std::vector<uint8_t> StreamOf(const std::vector<TRecordedItem>& items) {
  TRecordingStream stream;
  for (const TRecordedItem& item : items) stream.Append(item);
  return stream.Bytes();
}

inline void WriteRecording(const std::string& path, const TRecording& recording) {
  WriteFileBytes(path, EncodeRecording(recording));
}

// The lines a text holds.
inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
