// The browser's host: the game in a web page, on SDL built for WebAssembly. The picture
// goes to the page's canvas at 800 x 600 and the page scales it (web/page.html); keys,
// game pads and sound are SDL's, as on the desktop. A page cannot be made to wait, so
// the browser's own timer calls the event loop once a tick instead of Run(), and the
// high-score folder lives in the browser's storage.
#pragma once

#include <cstdint>
#include <memory>

#include "components/host.h"

std::unique_ptr<THost> CreateWebHost();

// Calls `tick` from the browser's timer, the next time after the milliseconds it
// returned, until StopBrowserLoop. The call comes back at once; the page runs on.
void RunBrowserLoop(uint32_t (*tick)());
void StopBrowserLoop();

// Makes `folder` a folder kept in the browser's storage (IndexedDB) and reads what was
// saved there into it; `ready` runs once that is done, or has failed (the folder then
// holds nothing yet and the game plays on with what it saves from now).
void MountSavedFolder(const char* folder, void (*ready)());
// Copies the folder's files to the browser's storage; a copy already under way is
// followed by another.
void FlushSavedFolder();
// Another tab of the game shares the browser's storage: under a lock that every tab takes
// (the Web Locks API), the folder is read again from the storage, `readAgain` runs (to
// store into it again what this tab stored since), and the folder is copied back. What
// another tab stored meanwhile is then never written over by an older copy.
void KeepSavedFolderWithTheOtherTabs(void (*readAgain)());

// The game has ended (Escape on the title screen): the page says so.
void TellPageTheGameEnded();
