// The program in a web page: the application on the browser's host, the saved folder
// brought in from the browser's storage, the one form, the player's "Tap or press a key
// to play", and the browser's loop. Every game is recorded, as on the desktop, and a game
// whose name went into the table is sent to the hall of fame of the page's own site when
// it has one. With #watch=ID in its address the page plays a recording of that hall
// instead, which the page has fetched (MAROVANE_WATCH names the file). main returns at
// once; the page runs on, and the game with it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/application.h"
#include "files/folder_changes.h"
#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "hosts/web/page_help.h"
#include "hosts/web/page_readout.h"
#include "hosts/web/web_host.h"
#include "recordings/folder.h"
#include "recordings/hall_queue.h"
#include "recordings/playback_host.h"
#include "recordings/player.h"
#include "recordings/recorder.h"
#include "shell/form.h"
#include "shell/help_page.h"
#include "shell/recorded_game.h"
#include "shell/web_help.h"
#include "shell/web_readout.h"

namespace {

// The game plays in this folder, as on the desktop it plays in the folder it was started
// from; the browser keeps it between visits, recordings and games for the hall in it.
const char* const SavedFolder = "/marovane";
const char* const RecordingsOfThePage = "/marovane/recordings";
const char* const HallQueueOfThePage = "/marovane/hall-queue";
// While a watched game's wait on its title is passed over: frames run at each call of
// the browser's loop, some twenty times the game's pace.
constexpr int32_t PassingOverFramesPerTick = 20;

// The form outlives main, which has long returned when the game runs; so do the
// recorder, or the player of a watched game and the host it plays through.
std::unique_ptr<TForm1> Form;
std::unique_ptr<TGameRecorder> Recorder;
std::unique_ptr<TRecordingPlayer> Player;
TPlaybackHost* Playback = nullptr;

// What the high-score file looks like from outside: a save writes a new file and renames
// it into place, so the file's number changes with every save.
struct TFileStamp {
  bool Exists = false;
  ino_t Node = 0;
  off_t Size = 0;
  int64_t Modified = 0;
  bool operator==(const TFileStamp&) const = default;
};

TFileStamp StampOfHighScoreFile() {
  struct stat info {};
  if (::stat(HighScoreFileName, &info) != 0) return {};
  return {true, info.st_ino, info.st_size, int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

TFileStamp KeptStamp;
// Whether the page was last told that a name is being typed.
bool ToldNameEntry = false;

// The names this tab stored that the browser's storage may not hold yet. Another tab may
// have stored a name since this one read its table: each is stored again into the table
// as the storage holds it, under the lock all the tabs take, before the folder goes back.
struct TStoredName {
  std::string Name;
  int32_t Score = 0;
};
std::vector<TStoredName> NamesToKeep;
int32_t NameEntryBefore = NameEntryNone;

// ---- The saved folder, kept with the other tabs of the game.

// The folder as the browser's storage was last known to hold it, and what this tab has
// changed since, noted when the folder is read again.
TFolderSnapshot KeptFiles;
TFolderChanges ChangesOfThisTab;
bool FolderReady = false;
bool Keeping = false;
bool KeepAgain = false;
size_t RecordingsWritten = 0;

void NoteWhatThisTabChanged() { ChangesOfThisTab = ChangesSince(SavedFolder, KeptFiles); }

// The folder is the storage's now: what this tab changed is made again, the names it
// stored go into the table as the storage holds it (the table this tab saved is not put
// back over another tab's names), and the folder is what the storage will hold.
void MakeThisTabsChangesAgain() {
  if (!NamesToKeep.empty()) ChangesOfThisTab.Written.erase(HighScoreFileName);
  std::string error;
  if (!PutBack(SavedFolder, ChangesOfThisTab, error)) std::fprintf(stderr, "marovane: %s\n", error.c_str());
  ChangesOfThisTab = {};
  if (!NamesToKeep.empty()) {
    THighScores table;
    for (const TStoredName& stored : NamesToKeep)
      StoreHighScoreInFile(HighScoreFilePath, stored.Name, stored.Score, table);
    NamesToKeep.clear();
    // The game that stored the name shows the table as it was written.
    if (Form && NameEntryState == NameEntryStored) LoadHighScoreFile(HighScoreFilePath, Form->HighScores);
  }
  KeptFiles = SnapshotOfFolder(SavedFolder);
  // Kept already: a copy of the folder now would change nothing.
  KeptStamp = StampOfHighScoreFile();
}

void KeepTheSavedFolder();

void FolderKept() {
  Keeping = false;
  if (KeepAgain) {
    KeepAgain = false;
    KeepTheSavedFolder();
  }
}

// Whatever the game wrote into the folder goes on to the browser's storage; one copy at a
// time, and one more after it when something changed meanwhile.
void KeepTheSavedFolder() {
  if (!FolderReady) return;
  if (Keeping) {
    KeepAgain = true;
    return;
  }
  Keeping = true;
  KeepSavedFolderWithTheOtherTabs(NoteWhatThisTabChanged, MakeThisTabsChangesAgain, FolderKept);
}

// ---- The hall of fame of the page's own site.

enum class THall { NotKnownYet, Here, NotHere };
THall Hall = THall::NotKnownYet;
std::unique_ptr<THallQueue> HallQueue;
// Games that went into the table before the page knew whether its site has a hall.
std::vector<std::string> GamesForTheHall;
std::function<void(const THallAnswer&)> HallAnswered;

void HallAnswer(int32_t status, const std::string& error, const std::string& reason, const std::string& location) {
  THallAnswer answer;
  answer.Status = status;
  answer.Error = error;
  answer.Reason = reason;
  answer.Location = location;
  if (auto answered = std::exchange(HallAnswered, nullptr)) answered(answer);
}

void PostGame(const std::vector<uint8_t>& bytes, std::function<void(const THallAnswer&)> answered) {
  HallAnswered = std::move(answered);
  PostToTheHall(bytes, HallAnswer);
}

void SendToTheHall() {
  if (!HallQueue || !FolderReady) return;
  for (const std::string& path : GamesForTheHall) {
    std::string error;
    if (!HallQueue->Enqueue(path, error)) std::fprintf(stderr, "marovane: %s\n", error.c_str());
  }
  if (!GamesForTheHall.empty()) KeepTheSavedFolder();
  GamesForTheHall.clear();
  HallQueue->SendQueued();
}

// A game went into the table: sent when the site has a hall, forgotten when it has none.
void GameEnteredTheTable(const std::string& recordingPath) {
  if (Hall == THall::NotHere) return;
  GamesForTheHall.push_back(recordingPath);
  SendToTheHall();
}

void HallFound(bool here) {
  Hall = here ? THall::Here : THall::NotHere;
  if (!here) {
    GamesForTheHall.clear();
    return;
  }
  HallQueue = std::make_unique<THallQueue>(HallQueueOfThePage, PostGame);
  HallQueue->Tell = TellPageAboutTheHall;
  HallQueue->Changed = KeepTheSavedFolder;
  HallQueue->TryAgainIn = [](int32_t seconds) { CallAfterSeconds(seconds, SendToTheHall); };
  // Games left waiting by an earlier visit go now.
  SendToTheHall();
}

// ---- Play.

void NoteStoredName() {
  if (NameEntryState == NameEntryStored && NameEntryBefore != NameEntryStored) {
    NamesToKeep.push_back(TStoredName{PlayerName, int32_t(Score)});
    // A page may be closed at any moment, and runs nothing when it is: the game is kept
    // (and sent to the hall) as soon as its name is in the table, as the desktop keeps a
    // game whose window is closed, rather than when the next game begins. What follows
    // on the game-over screen is no part of any recording.
    if (Form) RecordProgramEnd(*Form);
  }
  NameEntryBefore = NameEntryState;
}

void EndTheGame() {
  StopBrowserLoop();
  OfferHelpToThePage(nullptr, "");  // the help goes with the form (shell/web_help.h)
  if (Form) RecordProgramEnd(*Form);
  Form.reset();
  delete Application;
  Application = nullptr;
  RecordedRun = {};
  TellPageTheGameEnded();
}

TWebReadoutWatch Readout;  // the page's large score (shell/web_readout.h)

uint32_t Tick() {
  const uint32_t wait = Application->Tick();
  NoteStoredName();
  const bool ended = Application->Terminated();
  if (ended) EndTheGame();
  // Watching the files here, rather than hooking the saves, keeps every way the table is
  // written kept, and a reload in the middle of a game finds the last saved table.
  const TFileStamp stamp = StampOfHighScoreFile();
  if (!(stamp == KeptStamp) || Recorder->Written().size() != RecordingsWritten) {
    KeptStamp = stamp;
    RecordingsWritten = Recorder->Written().size();
    KeepTheSavedFolder();
  }
  if (ended) return 0;
  if (auto readout = Readout.Changed())  // the page's large score (shell/web_readout.h)
    TellPageTheReadout(readout->Score, readout->Lives, readout->Level, readout->Playing);
  // A name typed at a new high score: a touch screen's page offers its keyboard.
  const bool typing = NameEntryState == NameEntryTyping;
  if (typing != ToldNameEntry) {
    ToldNameEntry = typing;
    TellPageNameEntry(typing);
  }
  return wait;
}

void CannotShow() {
  std::fprintf(stderr, "marovane: cannot open the display (%s)\n", Application->Host().Error().c_str());
  Form.reset();
  delete Application;
  Application = nullptr;
  RecordedRun = {};
  TellPageTheGameEnded();
}

// Once the player has said so: the sound is opened (a browser lets it start at the
// player's tap or key), the form is made (FormCreate reads the table, and the pictures
// and sounds are unpacked) and shown, and the loop starts. Made here rather than while
// the page waits for the player, so that a phone's first second is the page's, not
// tenths of a second of unpacking that nothing yet shows.
void Start() {
  Application->Host().OpenAudio();
  Form = std::make_unique<TForm1>();
  // The help and the hint, by the browser's keys (shell/web_help.h).
  OfferHelpToThePage([] { return MakeHelpPage(*Form, BrowserBindings()); }, FirstStartHint(BrowserBindings()));
  if (!Form->Show()) return CannotShow();
  RunBrowserLoop(Tick);
}

// Once the saved folder is in, the page waits for the player.
void SavedFolderIn() {
  if (::chdir(SavedFolder) != 0) std::fprintf(stderr, "marovane: cannot play in %s\n", SavedFolder);
  RemoveStaleRecordingTemporaries(RecordingsOfThePage);
  KeptFiles = SnapshotOfFolder(SavedFolder);
  KeptStamp = StampOfHighScoreFile();
  FolderReady = true;
  SendToTheHall();
  AwaitPlayer(Start);
}

int Play() {
  Recorder = std::make_unique<TGameRecorder>(RecordingsOfThePage);
  Recorder->EnteredTheTable = GameEnteredTheTable;
  RecordedRun = TRecordedRun{Recorder.get(), nullptr};
  Application = new TApplication(std::make_unique<TRecordingHost>(CreateWebHost(), *Recorder));
  if (!Application->Host().FindDisplay()) {
    std::fprintf(stderr, "marovane: cannot open the display (%s)\n", Application->Host().Error().c_str());
    delete Application;
    Application = nullptr;
    RecordedRun = {};
    return 1;
  }
  LookForTheHall(HallFound);
  MountSavedFolder(SavedFolder, SavedFolderIn);
  return 0;
}

// ---- Watching a recorded game: nothing is read from the saved folder or written to it,
// nothing recorded and nothing sent.

void EndTheWatch() {
  StopBrowserLoop();
  Player->ProgramEnded();
  TWatchEnding ending;
  ending.FramesRun = Player->FramesRun();
  ending.FramesRecorded = Player->Recording().Frames;
  ending.Score = Player->ScoreAtTheEnd().value_or(Score);
  ending.Divergence = Player->Divergence();
  ending.Stopped = ending.Divergence.empty() && ending.FramesRun < ending.FramesRecorded;
  ending.AsRecorded = ending.Divergence.empty() && !ending.Stopped;
  Form.reset();
  delete Application;
  Application = nullptr;
  Playback = nullptr;
  RecordedRun = {};
  TellPageTheWatchEnded(ending);
}

// Each frame due runs the game's pace times the speed chosen: the playback host makes a
// frame due every 20 ms divided by the speed, and one pass of the loop runs one frame.
uint32_t WatchTick() {
  const int32_t passes = Playback->PassingOver() ? PassingOverFramesPerTick : Playback->Speed();
  uint32_t wait = 0;
  for (int32_t pass = 0; pass < passes && !Application->Terminated(); ++pass) wait = Application->Tick();
  if (!Application->Terminated()) return wait;
  EndTheWatch();
  return 0;
}

void StartWatching() {
  if (!Form->Show()) return CannotShow();
  StageTheGameBeforeTheRecording(*Form);
  RunBrowserLoop(WatchTick);
}

int Watch(const char* path) {
  std::string error;
  auto recording = ReadRecordingFile(path, error);
  if (!recording) {
    TellPageTheRecordingIsRefused("The file is no recording of this game (" + error + ").");
    return 2;
  }
  Player = std::make_unique<TRecordingPlayer>(std::move(*recording));
  auto playback = std::make_unique<TPlaybackHost>(CreateWebHost(), *Player);
  // Watching begins where play does, as with --play on the desktop.
  playback->PassOverTheTitle();
  Playback = playback.get();
  RecordedRun = TRecordedRun{nullptr, Player.get()};
  Application = new TApplication(std::move(playback));
  if (!Application->Host().FindDisplay()) {
    std::fprintf(stderr, "marovane: cannot open the display (%s)\n", Application->Host().Error().c_str());
    delete Application;
    Application = nullptr;
    RecordedRun = {};
    return 1;
  }
  Application->Host().OpenAudio();
  Form = std::make_unique<TForm1>();
  AwaitPlayer(StartWatching);
  return 0;
}

}  // namespace

int main() {
  if (const char* watch = std::getenv("MAROVANE_WATCH")) return Watch(watch);
  return Play();
}
