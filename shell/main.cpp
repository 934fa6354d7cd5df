// The program: the application on the real host, the one form, and the event loop. Every
// game played is recorded; `marovane --play FILE` plays a recorded game in the window.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/application.h"
#include "platform/game_recorder.h"
#include "platform/recording_folder.h"
#include "platform/recording_player.h"
#include "platform/sdl_host.h"
#include "shell/form.h"
#include "shell/recorded_game.h"

namespace {

// Start-up ends here when there is no display: one line, and the host taken down.
int NoDisplay() {
  std::fprintf(stderr, "marovane: cannot open the display (%s)\n", Application->Host().Error().c_str());
  delete Application;
  Application = nullptr;
  return 1;
}

// The game in the window: recorded when `recorder` is given, or a recording played back
// when `player` is.
int RunInTheWindow(TGameRecorder* recorder, TRecordingPlayer* player) {
  Application = new TApplication(CreateSdlHost());
  Application->Recorder = recorder;
  Application->Player = player;
  // The display is looked for before anything else: without one, the sound drivers
  // would have had their say on standard error and the form's creation would have
  // made the high-score file, for a game that cannot be shown.
  if (!Application->Host().FindDisplay()) return NoDisplay();
  Application->Host().OpenAudio();
  auto form = std::make_unique<TForm1>();
  if (!form->Show()) {
    form.reset();
    return NoDisplay();
  }
  StageTheGameBeforeTheRecording(*form);
  Application->Run();
  RecordProgramEnd(*form);
  form.reset();
  delete Application;
  Application = nullptr;
  return 0;
}

// Refused recordings say why in one line and end the program with status 2.
int PlayRecording(const std::string& path) {
  std::string error;
  auto recording = ReadRecordingFile(path, error);
  if (!recording) {
    std::fprintf(stderr, "marovane: %s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  // Played in a folder of its own, where a name entry of the recorded game can save.
  TPlaybackFolder folder;
  if (!folder.Made()) {
    std::fprintf(stderr, "marovane: cannot make a folder to play %s in\n", path.c_str());
    return 2;
  }
  TRecordingPlayer player(std::move(*recording));
  const int status = RunInTheWindow(nullptr, &player);
  if (status == 0 && !player.Divergence().empty())
    std::fprintf(stderr, "marovane: %s did not play as recorded: %s\n", path.c_str(), player.Divergence().c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::strcmp(argv[1], "--play") == 0) return PlayRecording(argv[2]);
    TGameRecorder recorder(RecordingsFolder());
    return RunInTheWindow(&recorder, nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "marovane: %s\n", e.what());
    return 1;
  }
}
