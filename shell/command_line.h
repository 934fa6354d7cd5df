// What the player asks for when starting the game: `marovane [OPTION]...`. Every option
// is read before anything starts, so that a mistake ends the program at once, with one
// line that names it and the usage, before a window opens, a sound plays or a file is
// touched. Options that set the same thing (--window and --fullscreen, --volume twice)
// are taken in order and the last one counts, so an alias or a launcher's choice can
// be overridden by one more option; only --play, which names a file, is refused twice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/player_settings.h"
#include "hosts/sdl/present_plan.h"

struct TCommandLine {
  enum TAction { PlayTheGame, WatchARecording, ShowHelp, ShowVersion, ListRecordings };
  TAction Action = PlayTheGame;
  std::string Recording;  // the file to watch
  // The folder whose MV_Highscore.mv is the table, instead of the player's data folder.
  std::string ScoresFolder;

  // The settings given for this run; each one given wins over the settings file.
  std::optional<bool> FullScreen;
  std::optional<TScaleChoice> Scale;
  std::optional<int32_t> Volume;
  std::optional<bool> Muted;
  std::optional<int32_t> Speed;
  std::optional<std::string> Hall;  // an address, or empty for none
  // Today's sea: the seeds of the date in UTC instead of the clock's.
  bool DailySea = false;

  // The settings this run plays with: `settings` as the file left them, with every
  // option given here over them.
  void ApplyTo(TPlayerSettings& settings) const;
};

// The options as given, without the program's name: the command line, or nothing with
// `error` saying in one line what is wrong with it.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error);

// The whole help (--help), and the short usage printed after a mistake.
std::string HelpText();
std::string UsageText();
// "marovane 1.2"
std::string VersionText();

// The high-score file this run keeps: MV_Highscore.mv in the folder given with --scores
// (as an absolute path), or the player's own (DefaultHighScoreFile).
std::string HighScoreFileOf(const TCommandLine& line);
