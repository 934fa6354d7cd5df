// What the game tells the page, which shows it: a name being typed, the score, lives and
// level, the game's end, and how a watched recording ended.
#pragma once

#include <cstdint>
#include <string>

// A high-score name is being typed, or no longer: on a touch screen the page offers a
// field for the system keyboard, whose letters it presses as keys.
void TellPageNameEntry(bool typing);

// The score, lives and level as the game holds them, which a phone's page shows large
// beside or under the picture, where the picture is too small to read. `playing`: a game
// is on (or over, its score still shown), not the title.
void TellPageTheReadout(int32_t score, int32_t lives, int32_t level, bool playing);

// The title is up, or no longer: the page offers today's sea only at the title.
void TellPageTitleShown(bool shown);

// The game has ended (Escape on the title screen): the page says so.
void TellPageTheGameEnded();

// A line for the player: on the browser's console, and to the page's `handler` (the name
// of a function of Module), when the page has one.
enum class TConsoleLevel { Log, Error };
void TellPageALine(const char* handler, const std::string& line, TConsoleLevel level);

// The file the page was given to watch (#watch=ID) could not be played: the page says why.
void TellPageTheRecordingIsRefused(const std::string& why);

// The watched game has ended: `asRecorded` when it played to its end as recorded, else
// `stopped` when the one watching stopped it, else it went otherwise (`divergence`).
struct TWatchEnding {
  bool AsRecorded = false;
  bool Stopped = false;
  std::string Divergence;
  int64_t FramesRun = 0;
  int64_t FramesRecorded = 0;
  int32_t Score = 0;
};
void TellPageTheWatchEnded(const TWatchEnding& ending);
