// The program in a web page: the application on the browser's host, the high-score
// folder brought in from the browser's storage, the one form, the player's "Tap or press
// a key to play", and the browser's loop. main returns at once; the page runs on,
// and the game with it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "components/application.h"
#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "hosts/web/web_host.h"
#include "shell/form.h"

namespace {

// The game plays in this folder, as on the desktop it plays in the folder it was started
// from; the browser keeps it between visits.
const char* const SavedFolder = "/marovane";

// The form outlives main, which has long returned when the game runs.
std::unique_ptr<TForm1> Form;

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
bool KeepingNames = false;

void NoteStoredName() {
  if (NameEntryState == NameEntryStored && NameEntryBefore != NameEntryStored)
    NamesToKeep.push_back(TStoredName{PlayerName, int32_t(Score)});
  NameEntryBefore = NameEntryState;
}

void StoreNamesAgain() {
  THighScores table;
  for (const TStoredName& stored : NamesToKeep)
    StoreHighScoreInFile(HighScoreFilePath, stored.Name, stored.Score, table);
  NamesToKeep.clear();
  KeepingNames = false;
  // The game that stored the name shows the table as it was written.
  if (Form && NameEntryState == NameEntryStored) LoadHighScoreFile(HighScoreFilePath, Form->HighScores);
  // Kept already: a copy of the folder now could only write over another tab's name.
  KeptStamp = StampOfHighScoreFile();
}

// True when the folder goes to the storage with the names stored here merged in.
bool KeepStoredNamesWithTheOtherTabs() {
  if (NamesToKeep.empty()) return false;
  if (!KeepingNames) {
    KeepingNames = true;
    KeepSavedFolderWithTheOtherTabs(StoreNamesAgain);
  }
  return true;
}

void EndTheGame() {
  StopBrowserLoop();
  Form.reset();
  delete Application;
  Application = nullptr;
  TellPageTheGameEnded();
}

uint32_t Tick() {
  const uint32_t wait = Application->Tick();
  NoteStoredName();
  // Whatever the form wrote into the folder goes on to the browser's storage. Watching the
  // file here, rather than hooking the save, keeps every way the table is written kept,
  // and a reload in the middle of a game finds the last saved table.
  const TFileStamp stamp = StampOfHighScoreFile();
  if (!(stamp == KeptStamp)) {
    KeptStamp = stamp;
    if (!KeepStoredNamesWithTheOtherTabs()) FlushSavedFolder();
  }
  if (Application->Terminated()) {
    EndTheGame();
    return 0;
  }
  // A name typed at a new high score: a touch screen's page offers its keyboard.
  const bool typing = NameEntryState == NameEntryTyping;
  if (typing != ToldNameEntry) {
    ToldNameEntry = typing;
    TellPageNameEntry(typing);
  }
  return wait;
}

// Once the player has said so: the form is shown and the loop starts.
void Start() {
  if (!Form->Show()) {
    std::fprintf(stderr, "marovane: cannot open the display (%s)\n", Application->Host().Error().c_str());
    Form.reset();
    delete Application;
    Application = nullptr;
    TellPageTheGameEnded();
    return;
  }
  RunBrowserLoop(Tick);
}

// Once the saved folder is in: the form is made (FormCreate reads the table there, and
// the pictures and sounds are unpacked, a few tenths of a second), while the page waits
// for the player.
void MakeForm() {
  if (::chdir(SavedFolder) != 0) std::fprintf(stderr, "marovane: cannot play in %s\n", SavedFolder);
  KeptStamp = StampOfHighScoreFile();
  Form = std::make_unique<TForm1>();
  AwaitPlayer(Start);
}

}  // namespace

int main() {
  Application = new TApplication(CreateWebHost());
  if (!Application->Host().FindDisplay()) {
    std::fprintf(stderr, "marovane: cannot open the display (%s)\n", Application->Host().Error().c_str());
    delete Application;
    Application = nullptr;
    return 1;
  }
  Application->Host().OpenAudio();
  MountSavedFolder(SavedFolder, MakeForm);
  return 0;
}
