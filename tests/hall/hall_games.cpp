#include "tests/hall/hall_games.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>

#include "components/application.h"
#include "components/virtual_keys.h"
#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "recordings/recorder.h"
#include "testkit/headless_game.h"

namespace {

// Games that were seen to end quickly, with a few different scores: the seed of the
// game and the way the fish is steered from the start of play on.
struct TBaseGame {
  uint64_t Seed;
  uint16_t Steer;
};
constexpr TBaseGame BaseGames[] = {
    {18, VK_LEFT}, {10, VK_RIGHT}, {28, VK_UP}, {16, VK_RIGHT}, {1, VK_LEFT},
};
// A game over comes well within this; the name entry 92 frames after it.
constexpr int32_t MostFramesToTheNameEntry = 20'000;
constexpr int32_t TitleFrames = 29;
constexpr int32_t SlowSpeed = 70;
// When play began, for every game: the file's name says it, the game never reads it.
constexpr int64_t PlayedAt = 1'797'447'873;

// Where the recorder writes, and the table the games are played against, in a folder of
// their own; the current folder goes there meanwhile.
class TGameFolder {
 public:
  explicit TGameFolder(const std::filesystem::path& path, bool withTable) : FPath(path) {
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
    FPrevious = std::filesystem::current_path();
    std::filesystem::current_path(FPath);
    if (withTable) {
      THighScores table;
      for (int32_t k = 1; k <= HighScoreShown; ++k) {
        table[size_t(k)].SetName("NOBODY");
        table[size_t(k)].Score = -1;
      }
      SaveHighScoreFile(table, HighScoreFileName);
    }
  }
  ~TGameFolder() {
    std::error_code ignored;
    std::filesystem::current_path(FPrevious, ignored);
    std::filesystem::remove_all(FPath, ignored);
  }
  TGameFolder(const TGameFolder&) = delete;
  TGameFolder& operator=(const TGameFolder&) = delete;
  std::string Recordings() const { return (FPath / "recordings").string(); }

 private:
  std::filesystem::path FPath;
  std::filesystem::path FPrevious;
};

// A game from start-up, recorded, with the fish steered one way from the start of play.
class TRecordedPlay {
 public:
  TRecordedPlay(const TGameFolder& folder, const TBaseGame& base, int32_t speed,
                const std::function<void(TGameRecorder&)>& prepare = nullptr,
                std::function<int64_t()> dailySeaClock = nullptr)
      : FRecorder(folder.Recordings()) {
    FRecorder.Speed = speed;
    FRecorder.WallClock = [] { return PlayedAt; };
    FRecorder.Complain = [this](const std::string& line) { FComplaints += line + "\n"; };
    if (prepare) prepare(FRecorder);
    FGame =
        std::make_unique<THeadlessGame>(base.Seed, true, nullptr, TRecordedRun{&FRecorder}, std::move(dailySeaClock));
    FGame->Frames(TitleFrames);
    FGame->StartPlay();
    FGame->KeyDown(base.Steer);
  }
  THeadlessGame& Game() { return *FGame; }
  const TGameRecorder& Recorder() const { return FRecorder; }
  const std::string& Complaints() const { return FComplaints; }

  // Runs frames until `until` holds; false when it never did.
  bool RunUntil(const std::function<bool()>& until) {
    for (int32_t frame = 0; frame < MostFramesToTheNameEntry && !until(); ++frame) FGame->Frame();
    return until();
  }
  void Type(const std::string& name) {
    for (const char c : name) FGame->Tap(uint16_t(static_cast<unsigned char>(c)));
    FGame->Tap(VK_RETURN);
    FGame->Frame();
  }

 private:
  TGameRecorder FRecorder;
  std::unique_ptr<THeadlessGame> FGame;
  std::string FComplaints;
};

// The recording written last, moved to `target`.
std::string Keep(const TRecordedPlay& play, const std::string& folder, const std::string& target) {
  if (play.Recorder().Written().empty()) return "no recording was written: " + play.Complaints();
  std::error_code fault;
  std::filesystem::rename(std::filesystem::path(play.Recorder().Folder()) / play.Recorder().Written().back(),
                          std::filesystem::path(folder) / target, fault);
  return fault ? "cannot keep " + target + ": " + fault.message() : "";
}

// Runs `finish` in a copy of this process, which ends with it: the game played so far is
// finished there in one way, and here it stands as it was, to be finished in another.
std::string InACopy(const std::function<std::string()>& finish) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return "cannot fork";
  if (pid == 0) {
    const std::string error = finish();
    if (!error.empty()) std::fprintf(stderr, "make_hall_games: %s\n", error.c_str());
    std::fflush(nullptr);
    ::_exit(error.empty() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "a game could not be finished";
}

bool AtTheNameEntry() { return NameEntryState == NameEntryTyping; }

// A game of the day's sea of `now`, steered each way in turn until one way comes to the
// name entry (the seeds are the day's, so which way does is not known beforehand); the
// `skip` first ways that do are passed over, so that two games of a day differ.
std::string PlayADaysSea(const std::filesystem::path& scratch, const std::string& out, int64_t now,
                         const std::string& name, const std::string& target, int32_t skip = 0) {
  for (const uint16_t steer : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
    TGameFolder games(scratch, true);
    TRecordedPlay play(games, TBaseGame{1, steer}, RecordedFullSpeed, nullptr, [now] { return now; });
    if (!play.RunUntil(AtTheNameEntry) || skip-- > 0) continue;
    play.Type(name);
    play.Game().Tap(VK_ESCAPE);
    return Keep(play, out, target);
  }
  return "no game of the day's sea came to the name entry";
}

}  // namespace

std::string HallGames::BurstFile(int32_t index) {
  char name[16];
  std::snprintf(name, sizeof name, "%03d.mvrec", int(index));
  return name;
}

std::string HallGames::TrailingFile(int32_t frames) {
  char name[24];
  std::snprintf(name, sizeof name, "trailing-%02d.mvrec", int(frames));
  return name;
}

std::string MakeHallGames(const std::string& folder) {
  std::filesystem::create_directories(folder);
  const std::string out = std::filesystem::absolute(folder).string();
  const std::filesystem::path scratch = std::filesystem::path(out) / "scratch";
  std::string error;

  for (size_t b = 0; b < std::size(BaseGames) && error.empty(); ++b) {
    TGameFolder games(scratch, true);
    TRecordedPlay play(games, BaseGames[b], RecordedFullSpeed);
    if (!play.RunUntil(AtTheNameEntry)) return "game " + std::to_string(b) + " never came to the name entry";
    // The burst: the same game under many names, each a recording of its own.
    for (int32_t i = int32_t(b); i < HallGames::BurstCount && error.empty(); i += int32_t(std::size(BaseGames))) {
      error = InACopy([&] {
        char name[8];
        std::snprintf(name, sizeof name, "P%03d", int(i));
        play.Type(name);
        play.Game().Tap(VK_ESCAPE);
        return Keep(play, out, HallGames::BurstFile(i));
      });
    }
    if (b != 0 || !error.empty()) continue;
    error = InACopy([&] {
      play.Type("ACE");
      play.Game().Tap(VK_ESCAPE);
      return Keep(play, out, HallGames::Whole);
    });
    for (int32_t frames = 0; frames <= HallGames::MostTrailingFrames && error.empty(); ++frames) {
      error = InACopy([&] {
        play.Type("ACE");
        play.Game().Frames(frames);
        play.Game().Tap(VK_ESCAPE);
        return Keep(play, out, HallGames::TrailingFile(frames));
      });
    }
    if (error.empty()) {
      error = InACopy([&] {
        play.Type(HallGames::MarkupNameText);
        play.Game().Tap(VK_ESCAPE);
        return Keep(play, out, HallGames::MarkupName);
      });
    }
    if (error.empty()) {
      error = InACopy([&] {
        // Button 1 after the name: the next game begins inside that frame, on the title.
        play.Type("ACE");
        play.Game().KeyUp(BaseGames[0].Steer);
        play.Game().StartPlay();
        if (TitleShowing != FlagSet) return std::string("button 1 did not bring the title back");
        play.Game().Frames(TitleFrames);
        play.Game().StartPlay();
        if (TitleShowing != FlagClear) return std::string("the next game did not begin");
        play.Game().Frames(50);
        play.Game().Tap(VK_ESCAPE);
        return Keep(play, out, HallGames::AfterAStoredName);
      });
    }
  }
  if (!error.empty()) return error;
  {
    // Another game than the others: the same game at another speed is the same game.
    TGameFolder games(scratch, true);
    TRecordedPlay play(games, BaseGames[1], SlowSpeed);
    if (!play.RunUntil(AtTheNameEntry)) return "the slow game never came to the name entry";
    play.Type("ACE");
    play.Game().Tap(VK_ESCAPE);
    error = Keep(play, out, HallGames::Slow);
  }
  if (!error.empty()) return error;
  const int64_t now = int64_t(std::time(nullptr));
  constexpr int64_t SecondsPerDay = 86'400;
  error = PlayADaysSea(scratch, out, now, "DAY", HallGames::DailyToday);
  if (error.empty()) error = PlayADaysSea(scratch, out, now, "TWO", HallGames::DailyTodayOther, 1);
  if (error.empty()) error = PlayADaysSea(scratch, out, now - 3 * SecondsPerDay, "DAY", HallGames::DailyLongAgo);
  if (!error.empty()) return error;
  {
    // The table of a new player: "EMPTY" with 1000 points at the bottom.
    TGameFolder games(scratch, false);
    TRecordedPlay play(games, BaseGames[0], RecordedFullSpeed);
    if (!play.RunUntil([] { return Lives < 0 && GameOverTicks > 100; })) return "the game without an entry never ended";
    if (NameEntryState != NameEntryNone) return "the game without an entry was offered one";
    play.Game().Tap(VK_ESCAPE);
    error = Keep(play, out, HallGames::NoEntry);
  }
  return error;
}

std::string PlayAGameIntoTheTable(const std::string& folder, const std::string& name,
                                  const std::function<void(TGameRecorder&)>& prepare) {
  TGameFolder games(std::filesystem::absolute(folder), true);
  TRecordedPlay play(games, BaseGames[0], RecordedFullSpeed, prepare);
  if (!play.RunUntil(AtTheNameEntry)) return "the game never came to the name entry";
  play.Type(name);
  play.Game().Tap(VK_ESCAPE);
  return play.Recorder().Written().empty() ? "no recording was written: " + play.Complaints() : "";
}
