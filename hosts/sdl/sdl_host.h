// The real host: a full-screen SDL window (or a window, as the player chooses) that shows
// the back surface letterboxed and crisp (sdl_video.h), the keyboard and game pads
// (sdl_input.h), the mixer (sdl_audio.h), and the system's message box. It keeps a few
// keys of its own that the game never hears: full screen or a window, the volume and the
// sound off, with a bar it draws over the picture, a picture of the game saved for the
// player, and the help page over the paused game. It reads the keys and pads by the
// player's bindings, pauses the game behind a sign while the window is not in front, and
// lets a pad alone play. Its clock runs at the player's speed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "components/host.h"
#include "files/player_settings.h"

struct TSdlHostSettings {
  // The player's settings as this run starts: the settings file's, with the command
  // line's over them.
  TPlayerSettings Player;
  // Where a setting the player changes with the host's keys is kept; none: not kept.
  std::string SettingsFile;
  // Real milliseconds since the host started; SDL's own unless a test sets one.
  std::function<uint64_t()> RealClock;
  // A line shown over the title for a while, for a player new to the game; none: none.
  std::string Hint;
  // For a player's first games (the player's GamesStarted below NewPlayersGames): what
  // a game that did not reach the table needed, shown over the title after it as the
  // hint is. None: nothing said.
  std::function<std::string()> TableHint;
};

std::unique_ptr<THost> CreateSdlHost(TSdlHostSettings settings = {});
