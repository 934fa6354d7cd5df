/*
 * Keeps a saved folder in the browser's IndexedDB through Emscripten's IDBFS, and tells the game
 * when each stage is done through exported functions called with a number. Mounting reads the
 * folder in once and then answers its caller. Keeping takes a lock that the site's tabs share,
 * reads the folder again and writes it back. It calls the caller's steps in order around that:
 * before reading, read again, kept. A keeping's steps stay in the map until its last step.
 */
#include "hosts/web/saved_folder.h"

#include <emscripten.h>

#include <map>
#include <utility>

#include "hosts/web/pending_calls.h"

namespace {

TPendingCalls<> FoldersMounted;

// The copies under way, each with its steps, by the number the page is given.
std::map<int32_t, TKeepingSteps> Keeping;
// Keeping numbers count up from 1, apart from the mount numbers.
int32_t LastKeeping = 0;

// The values the script passes to step(); any other value is ignored.
enum TKeepingStep : int { BeforeReading = 0, ReadAgain = 1, Kept = 2 };

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void marovane_saved_folder_ready(int number) { FoldersMounted.Answer(number); }

extern "C" EMSCRIPTEN_KEEPALIVE void marovane_saved_folder_step(int number, int step) {
  const auto keeping = Keeping.find(number);
  if (keeping == Keeping.end()) return;
  std::function<void()> call;
  switch (step) {
    case BeforeReading: call = keeping->second.BeforeReading; break;
    case ReadAgain: call = keeping->second.ReadAgain; break;
    // The last step is moved out and its entry erased before the call, so any later step with this
    // number is ignored.
    case Kept:
      call = std::move(keeping->second.Kept);
      Keeping.erase(keeping);
      break;
    default: return;
  }
  if (call) call();
}

void MountSavedFolder(const std::string& folder, std::function<void()> ready) {
  const int32_t number = FoldersMounted.Hold(std::move(ready));
  EM_ASM(
      {
        var folder = UTF8ToString($0);
        var number = $1;
        FS.mkdir(folder);
        FS.mount(IDBFS, {}, folder);
        FS.syncfs(
            true, function(error) {
              // A failed read still answers, so the game goes on with whatever the folder holds.
              if (error) console.warn('marovane: the saved high scores could not be read (' + error + ')');
              Module.ccall('marovane_saved_folder_ready', null, ['number'], [number]);
            });
      },
      folder.c_str(), number);
}

void KeepSavedFolderWithTheOtherTabs(TKeepingSteps steps) {
  const int32_t number = ++LastKeeping;
  Keeping.emplace(number, std::move(steps));
  EM_ASM(
      {
        var number = $0;
        var step = function(which) {
          Module.ccall('marovane_saved_folder_step', null, [ 'number', 'number' ], [ number, which ]);
        };
        var keep = function() {
          return new Promise(function(done) {
            // What this tab changed is noted in the same turn as the read begins, so that
            // the game changes nothing in between.
            step(0);
            // syncfs(true) loads what other tabs kept, after this tab's changes were noted;
            // step(1) then lets the caller act on the folder as read, before syncfs(false) writes
            // it back.
            FS.syncfs(
                true, function(error) {
                  if (error) console.warn('marovane: the saved folder could not be read again (' + error + ')');
                  step(1);
                  FS.syncfs(
                      false, function(error) {
                        if (error) console.warn('marovane: the saved folder could not be kept (' + error + ')');
                        step(2);
                        if (Module.onScoresKept) Module.onScoresKept();
                        done();
                      });
                });
          });
        };
        // A browser without Web Locks keeps the folder all the same, as one tab would.
        if (navigator.locks)
          navigator.locks.request('marovane-saved-folder', keep);
        else
          keep();
      },
      number);
}
