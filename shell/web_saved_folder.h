// The folder the browser's game plays in, as this tab keeps it: whatever the game writes
// there (the high-score table, the recordings, the games for the hall) goes on to the
// browser's storage, which the game's other tabs share (hosts/web/saved_folder.h). What
// this tab changed is made again over what another tab kept, and a name this tab stored
// goes into the table as the storage holds it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/folder_changes.h"

class TTabsSavedFolder {
 public:
  // The folder at `path`, which the game plays in.
  explicit TTabsSavedFolder(std::string path);

  // The folder is in from the browser's storage: what is there now is what is kept.
  void Opened();
  bool Ready() const { return FReady; }

  // A name went into the table: it is stored again, before the folder goes back, into
  // the table as the storage holds it then.
  void NameStored(const std::string& name, int32_t score);
  // Keeps the folder when the high-score file changed or a recording was written since
  // it was last kept. Watching the files, rather than hooking the saves, keeps every way
  // the table is written kept.
  void KeepWhenChanged(size_t recordingsWritten);
  // Whatever the game wrote into the folder goes on to the browser's storage; one copy at
  // a time, and one more after it when something changed meanwhile.
  void Keep();

  // The names stored again into the table: the game that stored them shows the table as
  // it was written.
  std::function<void()> TableWrittenAgain;

 private:
  // What the high-score file looks like from outside: a save writes a new file and
  // renames it into place, so the file's number changes with every save.
  struct TFileStamp {
    bool Exists = false;
    ino_t Node = 0;
    off_t Size = 0;
    int64_t Modified = 0;
    bool operator==(const TFileStamp&) const = default;
  };
  static TFileStamp StampOfHighScoreFile();

  void NoteWhatThisTabChanged();
  void MakeThisTabsChangesAgain();
  void Kept();

  struct TStoredName {
    std::string Name;
    int32_t Score = 0;
  };

  std::string FPath;
  bool FReady = false;
  // The folder as the browser's storage was last known to hold it, and what this tab
  // has changed since, noted when the folder is read again.
  TFolderSnapshot FKeptFiles;
  TFolderChanges FChangesOfThisTab;
  // The names this tab stored that the browser's storage may not hold yet. Another tab
  // may have stored a name since this one read its table.
  std::vector<TStoredName> FNamesToKeep;
  TFileStamp FKeptStamp;
  size_t FRecordingsWritten = 0;
  bool FKeeping = false;
  bool FKeepAgain = false;
};
