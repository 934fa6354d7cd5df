#include "shell/web_session.h"

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "components/application.h"
#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "hosts/web/browser_loop.h"
#include "hosts/web/page_calls.h"
#include "hosts/web/page_notices.h"
#include "hosts/web/saved_folder.h"
#include "hosts/web/web_host.h"
#include "recordings/daily_sea.h"
#include "recordings/folder.h"
#include "shell/help_page.h"
#include "shell/recorded_game.h"
#include "shell/web_help.h"

namespace {

// The game plays in this folder, as on the desktop it plays in the folder it was started
// from; the browser keeps it between visits, recordings and games for the hall in it.
const char* const SavedFolder = "/marovane";
const char* const RecordingsOfThePage = "/marovane/recordings";
const char* const HallQueueOfThePage = "/marovane/hall-queue";
// While a watched game's wait on its title is passed over: frames run at each call of
// the browser's loop, some twenty times the game's pace.
constexpr int32_t PassingOverFramesPerTick = 20;

}  // namespace

TWebSession::TWebSession() : FFolder(SavedFolder), FHall(HallQueueOfThePage, FFolder), FNameEntryBefore(NameEntryNone) {
  // The game that stored a name shows the table as it was written.
  FFolder.TableWrittenAgain = [this] {
    if (FRun && FRun->Form() && NameEntryState == NameEntryStored)
      LoadHighScoreFile(HighScoreFilePath, FRun->Form()->HighScores);
  };
}

// ---- Play.

int TWebSession::Play() { return PlayOn(false); }

int TWebSession::PlayTodaysSea() { return PlayOn(true); }

int TWebSession::PlayOn(bool todaysSea) {
  FRecorder = std::make_unique<TGameRecorder>(RecordingsOfThePage);
  FRecorder->EnteredTheTable = [this](const std::string& path) { FHall.GameEnteredTheTable(path); };
  // A new player's line over the title names the browser's keys (shell/web_help.h).
  std::unique_ptr<THost> host = CreateWebHost(FirstStartHint(BrowserBindings()));
  if (todaysSea) {
    auto daily = std::make_unique<TDailySeaHost>(std::move(host));
    FRecorder->SeaOfTheWorld = [sea = daily.get()] { return sea->SeaOfTheWorld(); };
    host = std::move(daily);
  }
  FRun = std::make_unique<TGameRun>(std::make_unique<TRecordingHost>(std::move(host), *FRecorder),
                                    TRecordedRun{FRecorder.get(), nullptr});
  if (!FRun->FindDisplay()) {
    FRun.reset();
    return 1;
  }
  FHall.LookForIt();
  MountSavedFolder(SavedFolder, [this] { SavedFolderIn(); });
  return 0;
}

void TWebSession::SavedFolderIn() {
  if (::chdir(SavedFolder) != 0) std::fprintf(stderr, "marovane: cannot play in %s\n", SavedFolder);
  // A step at a time, the page answering between them: a phone's page is still loading.
  RunInTurns({
      [] { RemoveStaleRecordingTemporaries(RecordingsOfThePage); },
      [this] { FFolder.Opened(); },
      [this] { FHall.SendQueued(); },
      [this] { AwaitPlayer([this] { Start(); }); },
  });
}

void TWebSession::Start() {
  TForm1& form = FRun->MakeForm();
  if (!FRun->Show()) return CannotShow();
  Application->Host().SetHelpPage([&form] { return MakeHelpPage(form, BrowserBindings()); });
  RunBrowserLoop([this] { return Tick(); });
}

uint32_t TWebSession::Tick() {
  const uint32_t wait = Application->Tick();
  NoteStoredName();
  const bool ended = Application->Terminated();
  if (ended) EndTheGame();
  // A reload in the middle of a game finds the last saved table.
  FFolder.KeepWhenChanged(FRecorder->Written().size());
  if (ended) return 0;
  if (const std::optional<TWebReadout> readout = FReadout.Changed())
    TellPageTheReadout(readout->Score, readout->Lives, readout->Level, readout->Playing);
  // A name typed at a new high score: a touch screen's page offers its keyboard.
  const bool typing = NameEntryState == NameEntryTyping;
  if (typing != FToldNameEntry) {
    FToldNameEntry = typing;
    TellPageNameEntry(typing);
  }
  // The page offers today's sea at the title, never in the middle of a game.
  const bool title = TitleShowing == FlagSet;
  if (title != FToldTitle) {
    FToldTitle = title;
    TellPageTitleShown(title);
  }
  return wait;
}

void TWebSession::NoteStoredName() {
  if (NameEntryState == NameEntryStored && FNameEntryBefore != NameEntryStored) {
    FFolder.NameStored(PlayerName, int32_t(Score));
    // A page may be closed at any moment, and runs nothing when it is: the game is kept
    // (and sent to the hall) as soon as its name is in the table, as the desktop keeps a
    // game whose window is closed, rather than when the next game begins. What follows
    // on the game-over screen is no part of any recording.
    if (FRun->Form()) RecordProgramEnd(*FRun->Form());
  }
  FNameEntryBefore = NameEntryState;
}

void TWebSession::EndTheGame() {
  StopBrowserLoop();
  Application->Host().SetHelpPage(nullptr);  // the help goes with the form
  if (FRun->Form()) RecordProgramEnd(*FRun->Form());
  FRun.reset();
  TellPageTheGameEnded();
}

void TWebSession::CannotShow() {
  FRun.reset();
  FPlayback = nullptr;
  TellPageTheGameEnded();
}

// ---- Watching a recorded game.

int TWebSession::Watch(const std::string& path) {
  std::string error;
  auto recording = ReadRecordingFile(path, error);
  if (!recording) {
    TellPageTheRecordingIsRefused("The file is no recording of this game (" + error + ").");
    return 2;
  }
  FPlayer = std::make_unique<TRecordingPlayer>(std::move(*recording));
  auto playback = std::make_unique<TPlaybackHost>(CreateWebHost(), *FPlayer);
  // Watching begins where play does, as with --play on the desktop.
  playback->PassOverTheTitle();
  FPlayback = playback.get();
  FRun = std::make_unique<TGameRun>(std::move(playback), TRecordedRun{nullptr, FPlayer.get()});
  if (!FRun->FindDisplay()) {
    FRun.reset();
    FPlayback = nullptr;
    return 1;
  }
  FRun->MakeForm();
  AwaitPlayer([this] { StartWatching(); });
  return 0;
}

void TWebSession::StartWatching() {
  if (!FRun->Show()) return CannotShow();
  StageTheGameBeforeTheRecording(*FRun->Form());
  RunBrowserLoop([this] { return WatchTick(); });
}

// Each frame due runs the game's pace times the speed chosen: the playback host makes a
// frame due every 20 ms divided by the speed, and one pass of the loop runs one frame.
uint32_t TWebSession::WatchTick() {
  const int32_t passes = FPlayback->PassingOver() ? PassingOverFramesPerTick : FPlayback->Speed();
  uint32_t wait = 0;
  for (int32_t pass = 0; pass < passes && !Application->Terminated(); ++pass) wait = Application->Tick();
  if (!Application->Terminated()) return wait;
  EndTheWatch();
  return 0;
}

void TWebSession::EndTheWatch() {
  StopBrowserLoop();
  FPlayer->ProgramEnded();
  TWatchEnding ending;
  ending.FramesRun = FPlayer->FramesRun();
  ending.FramesRecorded = FPlayer->Recording().Frames;
  ending.Score = FPlayer->ScoreAtTheEnd().value_or(Score);
  ending.Divergence = FPlayer->Divergence();
  ending.Stopped = ending.Divergence.empty() && ending.FramesRun < ending.FramesRecorded;
  ending.AsRecorded = ending.Divergence.empty() && !ending.Stopped;
  FRun.reset();
  FPlayback = nullptr;
  TellPageTheWatchEnded(ending);
}
