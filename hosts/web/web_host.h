// The browser's host: the game in a web page, on SDL built for WebAssembly. The picture
// goes to the page's canvas at 800 x 600 and the page scales it (web/page.html); keys and
// sound are SDL's, as on the desktop, game pads the browser's own, and the page's touch
// controls press the keyboard's keys. A page cannot be made to wait, so the browser's
// animation frames call the event loop instead of Run(), and the high-score folder lives
// in the browser's storage.
#pragma once

#include <cstdint>
#include <memory>

#include "components/host.h"

std::unique_ptr<THost> CreateWebHost();

// Calls `tick` from the browser's animation frames until StopBrowserLoop: once for every
// game frame that is due, 20 ms of real time each (0, 1 or 2 an animation frame at 60 Hz,
// 0 or 1 at 120 Hz and more), with the host's clock moved on to that frame first, so that
// the frame timer runs it with a LagCount of 1; or once with the clock standing, for the
// events, when none is. Frames owed for more than a quarter of a second are dropped, and
// none run or are owed while the page is hidden or its window is not in front. The
// picture is shown once an animation frame. The call comes back at once; the page runs
// on.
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

// Shows the page's "Tap or press a key to play" and runs `ready` once the player has done
// so (at once if the page has nothing to show): browsers let a page sound only after
// that.
void AwaitPlayer(void (*ready)());

// A high-score name is being typed, or no longer: on a touch screen the page offers a
// field for the system keyboard, whose letters it presses as keys.
void TellPageNameEntry(bool typing);

// The game has ended (Escape on the title screen): the page says so.
void TellPageTheGameEnded();
