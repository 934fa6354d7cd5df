// One run of the game in its program: the application on its host and the form, with
// the recorder or the player that hears it through the host, made in one place and taken
// down in one order, for the desktop's main and the browser's session alike.
#pragma once

#include <memory>

#include "components/host.h"
#include "shell/form.h"
#include "shell/recorded_game.h"

class TGameRun {
 public:
  // The application on `host`, which `recorded` hears the run through.
  TGameRun(std::unique_ptr<THost> host, TRecordedRun recorded);
  // The form, then the application; the recorder or player is the caller's.
  ~TGameRun();
  TGameRun(const TGameRun&) = delete;
  TGameRun& operator=(const TGameRun&) = delete;

  // The display looked for before anything else: without one, the sound drivers would
  // have had their say and the form's creation would have made the high-score file, for
  // a game that cannot be shown. False, told on standard error, without one.
  bool FindDisplay();
  // The sound opened, then the form made: FormCreate reads the table, and the pictures
  // and sounds are unpacked. The browser's page does it only at the player's tap, which
  // is when a browser lets a page sound.
  TForm1& MakeForm();
  // The form shown; false, told on standard error, when the display cannot be opened.
  bool Show();
  TForm1* Form() const { return FForm.get(); }

 private:
  void SayNoDisplay() const;

  std::unique_ptr<TForm1> FForm;
};
