// marovane-replay: plays a recorded script through the whole game without a screen and
// prints what came of it. See docs/replays.md.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "testkit/recording_playback.h"
#include "tools/replay/replay_run.h"
#include "tools/replay/replay_script.h"

namespace {

// Printed in full for --help and added to several refusals. On the --verify path only --trace and
// --progress matter; the other options are parsed but not used there.
const char* const Usage =
    "usage: marovane-replay [options] SCRIPT\n"
    "       marovane-replay --verify RECORDING [--trace] [--progress]\n"
    "  --verify RECORDING      play a recorded game (.mvrec) back and check that it comes\n"
    "                          to the score and frames it claims: exit 0 when it does, 1\n"
    "                          when it does not, 2 when the file is no recording of this game\n"
    "  --progress              say how far the verification of a long game has come, on\n"
    "                          standard error (always so when that is a terminal)\n"
    "  SCRIPT                  the input script, or - for standard input\n"
    "  --seed N                seed of the random generator (default 1)\n"
    "  --random FILE           take every random draw from FILE instead\n"
    "  --trace                 print the state after every frame, one line each\n"
    "  --scores DIR            play in DIR, where the high-score file is read and written\n"
    "  --save-frames LIST DIR  save the pictures of frames LIST (\"1,50-60\") in DIR\n"
    "  --soak SEED             add random steering input from a generator seeded with SEED\n"
    "  --check                 check the game's invariants after every frame\n"
    "  --set F:NAME=VALUE      set Score, Lives or Level just before frame F\n";

// Every refusal of the command line or its files goes through here. It writes one prefixed message
// to standard error, more lines when the usage is appended, and returns the ReplayMalformed exit
// code.
int Malformed(const std::string& why) {
  std::cerr << "marovane-replay: " << why << '\n';
  return ReplayMalformed;
}

// A script or draws file, or standard input for "-", read within the tool's limits. False
// with nothing in `error` when the file cannot be opened at all.
bool ReadWhole(const std::string& path, std::string& text, std::string& error) {
  // Cleared so that the caller can tell a file that would not open (error empty) from one the
  // reader refused (error set).
  error.clear();
  if (path == "-") return ReadReplayText(std::cin, text, error);
  std::ifstream in(path, std::ios::binary);
  // The `in &&` stops early for an unopenable file, so false comes back with error still empty.
  return in && ReadReplayText(in, text, error);
}

bool Unsigned(const std::string& word, uint64_t& value) {
  // An empty word is refused because strtoull would return 0 with end at the start, and that would
  // pass the checks below. Signs are refused because strtoull accepts "-1" and wraps it to the
  // largest value.
  if (word.empty() || word[0] == '-' || word[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(word.c_str(), &end, 10);
  // errno catches overflow, and `*end` refuses trailing text such as "12x".
  return errno == 0 && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  TReplayOptions options;
  TVerifyProgress progress;
  std::string scriptPath, randomPath, scoresFolder, recordingPath;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The word after an option, which belongs to it.
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage;
      return 0;
    } else if (arg == "--seed") {
      const std::string* seed = value();
      if (!seed || !Unsigned(*seed, options.Seed)) {
        return Malformed("--seed wants an unsigned number\n" + std::string(Usage));
      }
    } else if (arg == "--verify") {
      const std::string* file = value();
      if (!file) return Malformed("--verify wants a recording");
      recordingPath = *file;
    } else if (arg == "--random") {
      const std::string* file = value();
      if (!file) return Malformed("--random wants a file");
      randomPath = *file;
    } else if (arg == "--trace") {
      options.Trace = true;
    } else if (arg == "--progress") {
      progress.Shown = true;
    } else if (arg == "--check") {
      options.Check = true;
    } else if (arg == "--scores") {
      const std::string* folder = value();
      if (!folder) return Malformed("--scores wants a folder");
      scoresFolder = *folder;
    } else if (arg == "--save-frames") {
      const std::string* list = value();
      // The folder is read only when a list exists, so a missing list and a missing folder give
      // the same message.
      const std::string* folder = list ? value() : nullptr;
      if (!folder) return Malformed("--save-frames wants a list of frames and a folder");
      const auto frames = ParseFrameList(*list);
      if (!frames) return Malformed("--save-frames: " + QuotedWord(*list) + " is not a list of frames such as 1,50-60");
      options.SaveFrames = *frames;
      options.SaveFramesFolder = *folder;
    } else if (arg == "--soak") {
      uint64_t seed = 0;
      const std::string* word = value();
      if (!word || !Unsigned(*word, seed)) return Malformed("--soak wants an unsigned number");
      // Setting the seed, even to 0, turns steering on, because RunReplay tests only whether
      // SteeringSeed holds a value.
      options.SteeringSeed = seed;
    } else if (arg == "--set") {
      const std::string* word = value();
      const auto setting = word ? ParseStateSetting(*word) : std::nullopt;
      if (!setting) return Malformed("--set wants F:NAME=VALUE with NAME one of Score, Lives, Level");
      // --set may be repeated; every setting is kept and applied at its own frame.
      options.Settings.push_back(*setting);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Malformed("unknown option " + QuotedWord(arg) + "\n" + Usage);
    } else if (scriptPath.empty()) {
      scriptPath = arg;
    } else {
      return Malformed("more than one script given\n" + std::string(Usage));
    }
  }
  // A recording takes over completely: the script, draws, scores folder, frame saving and settings
  // do not apply on this path.
  if (!recordingPath.empty()) {
    if (!scriptPath.empty()) return Malformed("--verify takes a recording, not a script\n" + std::string(Usage));
    // Progress is forced on whenever standard error is a terminal, and Terminal is passed on with
    // it.
    progress.Terminal = ::isatty(STDERR_FILENO) == 1;
    progress.Shown = progress.Shown || progress.Terminal;
    return VerifyRecordingFile(recordingPath, options.Trace, std::cout, std::cerr, progress);
  }
  if (scriptPath.empty()) return Malformed("no script given\n" + std::string(Usage));

  // Everything is read and checked before the first frame runs. Names from the command
  // line are shown escaped, never raw.
  std::string text, error;
  const std::string scriptName = EscapedText(scriptPath);
  // An empty error means the file would not open; otherwise the reader's own reason follows the
  // escaped name.
  if (!ReadWhole(scriptPath, text, error)) {
    return Malformed(error.empty() ? "cannot read the script " + scriptName : scriptName + ": " + error);
  }
  const auto script = ParseReplayScript(text, error);
  if (!script) return Malformed(scriptName + ": " + error);
  if (!randomPath.empty()) {
    const std::string randomName = EscapedText(randomPath);
    std::string draws;
    if (!ReadWhole(randomPath, draws, error)) {
      return Malformed(error.empty() ? "cannot read the random draws " + randomName : randomName + ": " + error);
    }
    options.RandomDraws = ParseRandomDraws(draws, error);
    if (!options.RandomDraws) return Malformed(randomName + ": " + error);
  }

  // One error_code serves all four filesystem calls, and each call clears it on success. Only the
  // scores folder is checked here; frames that cannot be written are reported later, one by one,
  // by RunReplay.
  std::error_code fault;
  if (!options.SaveFramesFolder.empty()) {
    std::filesystem::create_directories(options.SaveFramesFolder, fault);
    // Made absolute before the scores folder can change the working directory, so a relative
    // frames folder still means the one named on the command line.
    options.SaveFramesFolder = std::filesystem::absolute(options.SaveFramesFolder, fault).string();
  }
  if (!scoresFolder.empty()) {
    std::filesystem::create_directories(scoresFolder, fault);
    // Changing the working directory is how the game is made to read and write its high-score file
    // inside DIR.
    std::filesystem::current_path(scoresFolder, fault);
    if (fault) return Malformed("cannot play in " + EscapedText(scoresFolder) + ": " + fault.message());
  }

  return RunReplay(*script, options, std::cout, std::cerr);
}
