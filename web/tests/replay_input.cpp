// For the browser tests only, linked into the replay module: a replay script turned into
// the input the game's page takes as its test hook (hosts/web/web_test_input.cpp), one command a
// line, "F down CODE" ... and "frames N", read by the replay tool's own parser so that the
// page plays exactly what marovane-replay plays.
#include <emscripten.h>

#include <sstream>
#include <string>

#include "tools/replay/replay_script.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* marovane_replay_input(const char* text) {
  static std::string input;
  std::string error;
  const auto script = ParseReplayScript(text, error);
  if (!script) {
    input = "error " + error;
    return input.c_str();
  }
  std::ostringstream out;
  out << "frames " << script->Frames << '\n';
  for (const TReplayCommand& command : script->Commands) {
    out << command.Frame << ' ';
    switch (command.Kind) {
      case TReplayCommand::KeyDown: out << "down " << command.Index; break;
      case TReplayCommand::KeyUp: out << "up " << command.Index; break;
      case TReplayCommand::Axis: out << "axis " << command.Index << ' ' << command.Value; break;
      case TReplayCommand::Button: out << "button " << command.Index << ' ' << (command.Held ? 1 : 0); break;
      case TReplayCommand::Lag: out << "lag " << command.Value; break;
    }
    out << '\n';
  }
  input = out.str();
  return input.c_str();
}
