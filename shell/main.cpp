// The program: the command line, the player's settings, the application on the real
// host, the one form, and the event loop. Every game played is recorded; `marovane
// --play FILE` plays a recorded game in the window.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/application.h"
#include "files/player_settings.h"
#include "files/shown_text.h"
#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "hosts/sdl/sdl_host.h"
#include "recordings/daily_sea.h"
#include "recordings/folder.h"
#include "recordings/hall_sender.h"
#include "recordings/playback_host.h"
#include "recordings/player.h"
#include "recordings/recorder.h"
#include "shell/command_line.h"
#include "shell/form.h"
#include "shell/game_run.h"
#include "shell/help_page.h"
#include "shell/recorded_game.h"
#include "shell/recording_list.h"

namespace {

// The scaling was once chosen in the environment; a player who still sets it is told
// where the choice lives now.
constexpr const char* RetiredScaleVariable = "MAROVANE_SCALE";

// The settings file, then the command line over it. Whatever is wrong in the file is
// told on standard error and the rest of it still counts.
TSdlHostSettings SettingsOfThisRun(const TCommandLine& line) {
  TSdlHostSettings host;
  host.SettingsFile = SettingsFilePath();
  TSettingsFile(host.SettingsFile).Load(host.Player, [](const std::string& complaint) {
    std::fprintf(stderr, "%s\n", complaint.c_str());
  });
  line.ApplyTo(host.Player);
  if (const char* scale = std::getenv(RetiredScaleVariable); scale && *scale) {
    std::fprintf(stderr, "marovane: %s is no longer read; choose the scaling with --scale or in %s\n",
                 RetiredScaleVariable, host.SettingsFile.empty() ? "the settings file" : host.SettingsFile.c_str());
  }
  return host;
}

// The game in the window: recorded when `recorder` is given, or a recording played back
// when `player` is, each through a host of its own around the SDL host; with
// `dailySea`, the seeds are today's sea's.
int RunInTheWindow(TGameRecorder* recorder, TRecordingPlayer* player, TSdlHostSettings settings,
                   bool dailySea = false) {
  // A new player's game that missed the table: what the table needed, from the table the
  // title shows and the score the game ended with. The host is made before the run that
  // holds it, and the run's form goes before its host.
  const TGameRun* shown = nullptr;
  if (recorder) {
    settings.TableHint = [&shown] {
      const TForm1* form = shown ? shown->Form() : nullptr;
      return form ? TableHint(int32_t(Score), form->HighScores[HighScoreShown].Score) : std::string();
    };
  }
  std::unique_ptr<THost> host = CreateSdlHost(settings);
  if (dailySea) {
    auto daily = std::make_unique<TDailySeaHost>(std::move(host));
    if (recorder) recorder->SeaOfTheWorld = [sea = daily.get()] { return sea->SeaOfTheWorld(); };
    host = std::move(daily);
  }
  if (recorder) host = std::make_unique<TRecordingHost>(std::move(host), *recorder);
  if (player) {
    auto playback = std::make_unique<TPlaybackHost>(std::move(host), *player);
    // Watching begins where play does.
    playback->PassOverTheTitle();
    host = std::move(playback);
  }
  TGameRun run(std::move(host), TRecordedRun{recorder, player});
  shown = &run;
  if (!run.FindDisplay()) return 1;
  const TBindings bindings = ResolveBindings(settings.Player.Bindings);
  TForm1& form = run.MakeForm();
  if (!run.Show()) return 1;
  Application->Host().SetHelpPage([&form, bindings] { return MakeHelpPage(form, bindings); });
  StageTheGameBeforeTheRecording(form);
  Application->Run();
  if (player) player->ProgramEnded();
  RecordProgramEnd(form);
  Application->Host().SetHelpPage(nullptr);
  return 0;
}

// Refused recordings say why in one line and end the program with status 2.
int PlayRecording(const TCommandLine& line) {
  const std::string path = ShownText(line.Recording);
  std::string error;
  auto recording = ReadRecordingFile(line.Recording, error);
  if (!recording) {
    std::fprintf(stderr, "marovane: %s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  TRecordingPlayer player(std::move(*recording));
  const int status = RunInTheWindow(nullptr, &player, SettingsOfThisRun(line));
  if (status == 0 && !player.Divergence().empty())
    std::fprintf(stderr, "marovane: %s did not play as recorded: %s\n", path.c_str(), player.Divergence().c_str());
  return status;
}

// What saves and recordings cut off by a kill left behind goes, once it is a day old.
void RemoveStaleFiles() {
  RemoveStaleHighScoreTemporaries(HighScoreFilePath);
  RemoveStaleRecordingTemporaries(RecordingsFolder());
  RemoveStalePlaybackFolders();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Nothing starts before the whole command line is read: a mistake in it opens no
    // window, wakes no sound and touches no file.
    std::string error;
    const std::optional<TCommandLine> line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
      std::fprintf(stderr, "marovane: %s\n%s", error.c_str(), UsageText().c_str());
      return 2;
    }
    switch (line->Action) {
      case TCommandLine::ShowHelp: std::fputs(HelpText().c_str(), stdout); return 0;
      case TCommandLine::ShowVersion: std::printf("%s\n", VersionText().c_str()); return 0;
      case TCommandLine::ListRecordings: std::fputs(RecordingListText(RecordingsFolder()).c_str(), stdout); return 0;
      case TCommandLine::WatchARecording: return PlayRecording(*line);
      case TCommandLine::PlayTheGame: break;
    }
    // A player's first start: no settings file yet; it is made at the end (only its
    // comments), if the host has not written a setting into it by then. The title shows
    // how to start and where the help is until the player has started a few games.
    const bool firstStart = !TSettingsFile(SettingsFilePath()).Exists();
    HighScoreFilePath = HighScoreFileOf(*line);
    RemoveStaleFiles();
    TSdlHostSettings settings = SettingsOfThisRun(*line);
    if (settings.Player.GamesStarted < NewPlayersGames)
      settings.Hint = FirstStartHint(ResolveBindings(settings.Player.Bindings));
    TGameRecorder recorder(RecordingsFolder());
    recorder.Speed = settings.Player.Speed;
    // With a hall of fame chosen, a game that enters the table is sent there from a
    // thread of its own; games a run could not send wait in the queue for the next.
    std::unique_ptr<THallSender> hall;
    if (!settings.Player.Hall.empty()) {
      hall = std::make_unique<THallSender>(settings.Player.Hall,
                                           RecordingsFolder() + "/" + std::string(HallQueueFolderName));
      hall->Hears(recorder);
      hall->Start();
    }
    const int status = RunInTheWindow(&recorder, nullptr, settings, line->DailySea);
    if (firstStart && status == 0 && !TSettingsFile(settings.SettingsFile).MakeIfMissing(error))
      std::fprintf(stderr, "marovane: cannot keep the settings: %s\n", error.c_str());
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "marovane: %s\n", e.what());
    return 1;
  }
}
