/*
 * Runs a parsed replay script through a THeadlessGame frame by frame and reports the outcome as
 * JSON on `out`, faults on `err`, and an exit code. Each frame applies its script commands in
 * order, then any --set values, then optional random steering, and then advances the game.
 * Tracing, frame saving and invariant checks follow each frame. When draws were given, a closure
 * hands them out one at a time, and ERandomExhausted, caught here, ends the run.
 */
#include "tools/replay/replay_run.h"

#include <charconv>
#include <memory>
#include <ostream>

#include "assets/sound_catalogue.h"
#include "files/png_writer.h"
#include "game/game_state.h"
#include "shell/form.h"
#include "testkit/game_invariants.h"
#include "testkit/headless_game.h"
#include "testkit/random_steering.h"
#include "testkit/replay_state.h"

namespace {

void Apply(THeadlessGame& game, const TReplayCommand& command) {
  switch (command.Kind) {
    case TReplayCommand::KeyDown: game.KeyDown(uint16_t(command.Index)); break;
    case TReplayCommand::KeyUp: game.KeyUp(uint16_t(command.Index)); break;
    case TReplayCommand::Axis: game.JoystickAxis(command.Index, command.Value); break;
    case TReplayCommand::Button: game.JoystickButton(command.Index, command.Held); break;
    case TReplayCommand::Lag: break;  // read by the frame itself
  }
}

void Apply(const TStateSetting& setting) {
  // Score is cut to 16 bits, so 70000 stores 4464 and -1 stores 65535. Lives and Level take the
  // full 32-bit range that ParseStateSetting allows.
  if (setting.Name == "Score") Score = uint16_t(setting.Value);
  if (setting.Name == "Lives") Lives = int32_t(setting.Value);
  if (setting.Name == "Level") Level = int32_t(setting.Value);
}

}  // namespace

std::optional<TStateSetting> ParseStateSetting(const std::string& text) {
  const size_t colon = text.find(':');
  const size_t equals = text.find('=');
  // The first colon must come before the first equals sign, so "5=Score:1" is refused.
  if (colon == std::string::npos || equals == std::string::npos || equals < colon) return std::nullopt;
  TStateSetting setting;
  setting.Name = text.substr(colon + 1, equals - colon - 1);
  if (setting.Name != "Score" && setting.Name != "Lives" && setting.Name != "Level") return std::nullopt;
  auto number = [](std::string_view word, int64_t& value) {
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
    return !word.empty() && fault == std::errc() && end == word.data() + word.size();
  };
  // Frames count from 1, so "0:Score=5" is refused. from_chars takes no leading "+" or space, and
  // each number must fill its whole word, so "3x:Lives=2" fails.
  if (!number(std::string_view(text).substr(0, colon), setting.Frame) || setting.Frame < 1) return std::nullopt;
  if (!number(std::string_view(text).substr(equals + 1), setting.Value)) return std::nullopt;
  if (setting.Value < INT32_MIN || setting.Value > INT32_MAX) return std::nullopt;
  return setting;
}

TReplayExit RunReplay(const TReplayScript& script, const TReplayOptions& options, std::ostream& out,
                      std::ostream& err) {
  // Declared outside the try so that the catch can say at which frame the draws ran out.
  int64_t frame = 0;  // 0 while the program starts
  TRandomSource source;
  if (options.RandomDraws) {
    // The draws and the cursor live in shared storage, so every copy of the source advances the
    // same `next` and no draw is handed out twice.
    auto draws = std::make_shared<std::vector<uint32_t>>(*options.RandomDraws);
    auto next = std::make_shared<size_t>(0);
    source = [draws, next]() -> std::optional<uint32_t> {
      // An empty optional marks the end of the draws.
      if (*next >= draws->size()) return std::nullopt;
      return (*draws)[(*next)++];
    };
  }

  try {
    THeadlessGame game(options.Seed, true, source);
    std::optional<TRandomSteering> steering;
    if (options.SteeringSeed) steering.emplace(*options.SteeringSeed);
    const std::vector<TWaveLogEntry>& log = game.Host().AudioLog().Log;
    size_t traced = 0;
    size_t next = 0;

    for (frame = 1; frame <= script.Frames; ++frame) {
      int32_t lagCount = 1;
      // The cursor expects Commands ordered by frame. It takes the run of commands for this frame
      // and stops at the first command for a later frame.
      for (; next < script.Commands.size() && script.Commands[next].Frame == frame; ++next) {
        const TReplayCommand& command = script.Commands[next];
        // A Lag command sets this frame's interval count; when a frame has several, the last one
        // wins.
        if (command.Kind == TReplayCommand::Lag) lagCount = command.Value;
        Apply(game, command);
      }
      for (const TStateSetting& setting : options.Settings) {
        if (setting.Frame == frame) Apply(setting);
      }
      if (steering && !game.Ended()) {
        const int32_t steeringLag = steering->BeforeFrame(game);
        // Steering runs every frame for its own input, but its lag is used only while lagCount is
        // still 1. A scripted Lag of any other value therefore takes precedence.
        if (lagCount == 1) lagCount = steeringLag;
      }
      // Once the program has ended the clock still runs, but no frame does.
      if (!game.Ended()) game.Frame(lagCount);

      if (options.Trace) {
        // `traced` marks how much of the audio log earlier lines already covered, so each line
        // lists only the waves played during this frame.
        out << TraceLineJson(game.Form(), frame, WavesPlayedSince(log, traced)) << '\n';
        traced = log.size();
      }
      // Before the first flip there is no screen, and such frames are skipped without a message.
      if (options.SaveFrames.Contains(frame) && game.Screen()) {
        const std::string path = options.SaveFramesFolder + "/frame-" + std::to_string(frame) + ".png";
        if (!SaveSurfaceAsPng(*game.Screen(), path)) err << "marovane-replay: cannot write " << path << '\n';
      }
      if (options.Check) {
        const std::vector<std::string> broken = BrokenInvariants(game.Form());
        if (!broken.empty()) {
          // The trace output is flushed first, so its lines come before the fault messages on a
          // shared terminal.
          out.flush();
          for (const std::string& why : broken) err << "marovane-replay: after frame " << frame << ": " << why << '\n';
          return ReplayInvariantBroken;
        }
      }
    }

    // Counts the plays of each wave. Negative wave numbers are skipped, and numbers past WaveCount
    // enlarge the table instead of being lost.
    std::vector<int64_t> wavePlays(WaveCount, 0);
    for (const TWaveLogEntry& entry : log) {
      if (entry.Kind != TWaveLogEntry::Play || entry.Wave < 0) continue;
      if (size_t(entry.Wave) >= wavePlays.size()) wavePlays.resize(size_t(entry.Wave) + 1, 0);
      ++wavePlays[size_t(entry.Wave)];
    }
    out << FinalStateJson(game.Form(), script.Frames, wavePlays);
    out.flush();
    return ReplaySucceeded;
  } catch (const ERandomExhausted&) {
    out.flush();
    // The frame is still 0 when the draws run out inside the game's constructor.
    if (frame == 0) {
      err << "marovane-replay: the random draws ran out while the program started, before frame 1\n";
    } else {
      err << "marovane-replay: the random draws ran out at frame " << frame << '\n';
    }
    return ReplayOutOfRandomDraws;
  }
}
