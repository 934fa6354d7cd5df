// The game in a web page, one session of it: the run (the application and the form), the
// recorder of every game or the player of a watched one, the saved folder as this tab
// keeps it, and the hall of fame of the page's own site. Made once when the page starts;
// main returns at once, and the page runs on, and the session with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "recordings/playback_host.h"
#include "recordings/player.h"
#include "recordings/recorder.h"
#include "shell/game_run.h"
#include "shell/web_hall.h"
#include "shell/web_readout.h"
#include "shell/web_saved_folder.h"

class TWebSession {
 public:
  TWebSession();

  // The game played: the saved folder brought in from the browser's storage, the form,
  // the player's "Tap or press a key to play", and the browser's loop. Every game is
  // recorded, as on the desktop, and a game whose name went into the table is sent to the
  // hall of fame of the page's own site when it has one. Non-zero when the game cannot
  // start.
  int Play();
  // The same, in today's sea (#daily): the seeds of the date in UTC instead of the
  // clock's, and each game recorded and sent as one of the day's.
  int PlayTodaysSea();
  // The recording at `path` watched (#watch=ID; the page has fetched it): nothing is read
  // from the saved folder or written to it, nothing recorded and nothing sent.
  int Watch(const std::string& path);

 private:
  // Once the saved folder is in, the page waits for the player.
  void SavedFolderIn();
  // Once the player has said so: the sound is opened (a browser lets it start at the
  // player's tap or key), the form is made (FormCreate reads the table, and the pictures
  // and sounds are unpacked) and shown, with the help offered by the browser's keys, and
  // the loop starts. Made here rather than while the page waits for the player, so that a
  // phone's first second is the page's, not tenths of a second of unpacking that nothing
  // yet shows.
  void Start();
  uint32_t Tick();
  void NoteStoredName();
  void EndTheGame();
  void CannotShow();

  void StartWatching();
  uint32_t WatchTick();
  void EndTheWatch();

  std::unique_ptr<TGameRecorder> FRecorder;
  std::unique_ptr<TRecordingPlayer> FPlayer;
  // The host a watched game plays through, while the run lives.
  TPlaybackHost* FPlayback = nullptr;
  // Before the run is made and after it ends, none.
  std::unique_ptr<TGameRun> FRun;
  TTabsSavedFolder FFolder;
  TPageHall FHall;
  // What the page shows large of the score, lives and level, told as they change.
  TWebReadoutWatch FReadout;
  // Whether the page was last told that a name is being typed, and that the title is up.
  bool FToldNameEntry = false;
  bool FToldTitle = false;
  int32_t FNameEntryBefore;

  int PlayOn(bool todaysSea);
};
