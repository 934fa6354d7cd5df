/*
 * Builds and tears down one run of the game. The constructor puts the global application on the
 * host, and MakeForm opens the sound before it creates the form. The destructor releases the form
 * before it deletes the application.
 */
#include "shell/game_run.h"

#include <cstdio>

#include "components/application.h"

TGameRun::TGameRun(std::unique_ptr<THost> host, TRecordedRun recorded) {
  RecordedRun = recorded;
  Application = new TApplication(std::move(host));
}

TGameRun::~TGameRun() {
  // The form is released while the application still exists, which is the order the header
  // promises.
  FForm.reset();
  delete Application;
  Application = nullptr;
  RecordedRun = {};
}

void TGameRun::SayNoDisplay() const {
  std::fprintf(stderr, "marovane: cannot open the display (%s)\n", Application->Host().Error().c_str());
}

bool TGameRun::FindDisplay() {
  if (!Application->Host().FindDisplay()) {
    SayNoDisplay();
    return false;
  }
  return true;
}

TForm1& TGameRun::MakeForm() {
  Application->Host().OpenAudio();
  FForm = std::make_unique<TForm1>();
  return *FForm;
}

bool TGameRun::Show() {
  if (FForm->Show()) return true;
  SayNoDisplay();
  return false;
}
