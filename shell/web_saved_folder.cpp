#include "shell/web_saved_folder.h"

#include <sys/stat.h>

#include <cstdio>

#include "highscores/high_score_table.h"
#include "hosts/web/saved_folder.h"
#include "shell/form.h"

TTabsSavedFolder::TTabsSavedFolder(std::string path) : FPath(std::move(path)) {}

TTabsSavedFolder::TFileStamp TTabsSavedFolder::StampOfHighScoreFile() {
  struct stat info {};
  if (::stat(HighScoreFileName, &info) != 0) return {};
  return {true, info.st_ino, info.st_size, int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void TTabsSavedFolder::Opened() {
  FKeptFiles = SnapshotOfFolder(FPath);
  FKeptStamp = StampOfHighScoreFile();
  FReady = true;
}

void TTabsSavedFolder::NameStored(const std::string& name, int32_t score) {
  FNamesToKeep.push_back(TStoredName{name, score});
}

void TTabsSavedFolder::KeepWhenChanged(size_t recordingsWritten) {
  const TFileStamp stamp = StampOfHighScoreFile();
  if (stamp == FKeptStamp && recordingsWritten == FRecordingsWritten) return;
  FKeptStamp = stamp;
  FRecordingsWritten = recordingsWritten;
  Keep();
}

void TTabsSavedFolder::Keep() {
  if (!FReady) return;
  if (FKeeping) {
    FKeepAgain = true;
    return;
  }
  FKeeping = true;
  KeepSavedFolderWithTheOtherTabs(
      TKeepingSteps{[this] { NoteWhatThisTabChanged(); }, [this] { MakeThisTabsChangesAgain(); }, [this] { Kept(); }});
}

void TTabsSavedFolder::NoteWhatThisTabChanged() { FChangesOfThisTab = ChangesSince(FPath, FKeptFiles); }

// The folder is the storage's now: what this tab changed is made again, the names it
// stored go into the table as the storage holds it (the table this tab saved is not put
// back over another tab's names), and the folder is what the storage will hold.
void TTabsSavedFolder::MakeThisTabsChangesAgain() {
  if (!FNamesToKeep.empty()) FChangesOfThisTab.Written.erase(HighScoreFileName);
  std::string error;
  if (!PutBack(FPath, FChangesOfThisTab, error)) std::fprintf(stderr, "marovane: %s\n", error.c_str());
  FChangesOfThisTab = {};
  if (!FNamesToKeep.empty()) {
    THighScores table;
    for (const TStoredName& stored : FNamesToKeep)
      StoreHighScoreInFile(HighScoreFilePath, stored.Name, stored.Score, table);
    FNamesToKeep.clear();
    if (TableWrittenAgain) TableWrittenAgain();
  }
  FKeptFiles = SnapshotOfFolder(FPath);
  // Kept already: a copy of the folder now would change nothing.
  FKeptStamp = StampOfHighScoreFile();
}

void TTabsSavedFolder::Kept() {
  FKeeping = false;
  if (FKeepAgain) {
    FKeepAgain = false;
    Keep();
  }
}
