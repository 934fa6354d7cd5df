// The browser's host: the game in a web page, on SDL built for WebAssembly. The picture
// goes to the page's canvas at 800 x 600 and the page scales it (web/page.html); keys and
// sound are SDL's, as on the desktop, game pads the browser's own, and the page's touch
// controls press the keyboard's keys. A page cannot be made to wait, so the browser's
// animation frames call the event loop instead of Run(), and the high-score folder lives
// in the browser's storage. The page's network (the hall of fame of its own site) is
// here too, since only this folder speaks to the page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
// The page shows something the game waits behind (the help): no frames run and the game
// lets go of every key, as when the window is left, until the page lets it go on.
void HoldTheGameForThePage(bool held);

// Makes `folder` a folder kept in the browser's storage (IndexedDB) and reads what was
// saved there into it; `ready` runs once that is done, or has failed (the folder then
// holds nothing yet and the game plays on with what it saves from now).
void MountSavedFolder(const char* folder, void (*ready)());
// Copies the folder to the browser's storage, which other tabs of the game share. Under a
// lock that every tab takes (the Web Locks API): `beforeReading` runs (to note what this
// tab changed since), the folder is read again from the storage, `readAgain` runs (to
// make this tab's changes again), and the folder is copied back; then `kept` runs. What
// another tab stored meanwhile is then never written over by an older copy. The caller
// asks again only once `kept` has run.
void KeepSavedFolderWithTheOtherTabs(void (*beforeReading)(), void (*readAgain)(), void (*kept)());

// Shows the page's "Tap or press a key to play" and runs `ready` once the player has done
// so (at once if the page has nothing to show): browsers let a page sound only after
// that.
void AwaitPlayer(void (*ready)());

// A high-score name is being typed, or no longer: on a touch screen the page offers a
// field for the system keyboard, whose letters it presses as keys.
void TellPageNameEntry(bool typing);

// The game has ended (Escape on the title screen): the page says so.
void TellPageTheGameEnded();

// ---- The hall of fame of the page's own site, at its /api/ (marovane-hall).

// Asks the site whether it has a hall: `found` is told true when /api/scores answers as
// the hall does, or when it cannot be reached now but answered on an earlier visit; false
// when the site answers otherwise (a plain web server has no /api/).
void LookForTheHall(void (*found)(bool here));
// Posts one recording to the hall (POST /api/games); `answered` is called once, later,
// with the HTTP status (0 when no answer came), and the hall's error word, reason and
// Location (or why no answer came, as the error). One post at a time.
void PostToTheHall(const std::vector<uint8_t>& bytes,
                   void (*answered)(int32_t status, const std::string& error, const std::string& reason,
                                    const std::string& location));
// One line about the hall for the player: in the page's footer and on the console.
void TellPageAboutTheHall(const std::string& line);
// Calls `call` once, `seconds` from now.
void CallAfterSeconds(int32_t seconds, void (*call)());

// ---- A recorded game watched in the page (#watch=ID).

// The file the page was given to watch could not be played: the page says why.
void TellPageTheRecordingIsRefused(const std::string& why);
// The watched game has ended: `asRecorded` when it played to its end as recorded, else
// `stopped` when the one watching stopped it, else it went otherwise (`divergence`).
struct TWatchEnding {
  bool AsRecorded = false;
  bool Stopped = false;
  std::string Divergence;
  int64_t FramesRun = 0;
  int64_t FramesRecorded = 0;
  int32_t Score = 0;
};
void TellPageTheWatchEnded(const TWatchEnding& ending);
