// The folder the game saves in, kept in the browser's storage (IndexedDB) and shared
// with the game's other tabs under a lock they all take (the Web Locks API).
#pragma once

#include <functional>
#include <string>

// Makes `folder` a folder kept in the browser's storage and reads what was saved there
// into it; `ready` runs once that is done, or has failed (the folder then holds nothing
// yet and the game plays on with what it saves from now).
void MountSavedFolder(const std::string& folder, std::function<void()> ready);

// Copies the folder to the browser's storage. Under the lock that every tab takes:
// `beforeReading` runs (to note what this tab changed since), the folder is read again
// from the storage, `readAgain` runs (to make this tab's changes again), and the folder
// is copied back; then `kept` runs. What another tab stored meanwhile is then never
// written over by an older copy. The caller asks again only once `kept` has run.
struct TKeepingSteps {
  std::function<void()> BeforeReading;
  std::function<void()> ReadAgain;
  std::function<void()> Kept;
};
void KeepSavedFolderWithTheOtherTabs(TKeepingSteps steps);
