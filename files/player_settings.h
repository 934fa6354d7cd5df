// The player's own settings: full screen or a window, how the picture is enlarged, the
// volume, the sound off, and the game's speed. They are kept in a small text file that
// the player may edit, one "setting = value" a line; the host writes a setting back
// there when the player changes it with its keys. An option on the command line wins
// over the file for one run and is never written into it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/bindings.h"

// crisp: whole-number enlargement with a smoothed remainder on a graphics card, one
//        nearest-neighbour step when the drawing is done in software (the default);
// smooth: one smoothed step; pixel: the largest whole-number enlargement only, with
//        wider black bars.
enum class TScaleChoice { Crisp, Smooth, Pixel };

constexpr TScaleChoice DefaultScaleChoice = TScaleChoice::Crisp;

// Exactly "crisp", "smooth" or "pixel"; anything else is no choice.
std::optional<TScaleChoice> ParseScaleChoice(std::string_view text);

constexpr int32_t LeastVolume = 0;
constexpr int32_t MostVolume = 100;
// One press of a volume key moves the volume this much.
constexpr int32_t VolumeStep = 5;
// The game's speed in per cent of its own: at 50 a frame comes every 40 ms instead of
// every 20. Slower than half, the creatures' animation would read as a slide show.
constexpr int32_t LeastSpeed = 50;
constexpr int32_t FullSpeed = 100;
// A new player's first games: the title says how to start and where the help is, and a
// game over that did not reach the table says what it needs.
constexpr int32_t NewPlayersGames = 3;
constexpr int32_t MostGamesCounted = 1000000;

struct TPlayerSettings {
  bool FullScreen = true;
  TScaleChoice Scale = DefaultScaleChoice;
  int32_t Volume = MostVolume;
  bool Muted = false;
  int32_t Speed = FullSpeed;
  // "key.up = w", "pad.pause = y": what the player bound instead of the defaults.
  TBindingChoices Bindings;
  // The hall of fame that games entering the table are sent to; empty: none.
  std::string Hall;
  // Games the player has started, counted by the host up to MostGamesCounted.
  int32_t GamesStarted = 0;
  bool operator==(const TPlayerSettings&) const = default;
};

enum class TSetting { FullScreen, Scale, Volume, Muted, Speed, Hall, GamesStarted };

// Whether `url` is a hall of fame the game can send to: http:// or https://, a host, and
// nothing after the path (no query, no fragment, no user name or password). Says why not
// in `error`.
bool IsHallAddress(const std::string& url, std::string& error);

// A whole number from `least` to `most` in plain decimal digits; anything else is none.
std::optional<int32_t> ParseWholeNumber(std::string_view text, int32_t least, int32_t most);

// One line of the file that could not be used: its number (from 1), the line as it
// stands (made printable and cut short) and why.
struct TSettingsProblem {
  int32_t Line = 0;
  std::string Text;
  std::string Why;
  bool operator==(const TSettingsProblem&) const = default;
};

// Takes every good line of the file's text into `settings`, in order, so that a setting
// given twice ends with its last value; a bad line changes nothing and is listed.
std::vector<TSettingsProblem> ReadSettingsText(std::string_view text, TPlayerSettings& settings);
// The line the file keeps for one setting, as `settings` holds it: "volume = 75".
std::string SettingLine(TSetting which, const TPlayerSettings& settings);
// The file's text with one setting changed to what `settings` holds: the last line that
// names it is replaced, or a line is added at the end; every other line, comments and
// lines the game cannot read included, stays as the player left it. An empty text (no
// file yet) becomes a file that explains itself.
std::string SettingsTextWith(std::string_view text, TSetting which, const TPlayerSettings& settings);

// $XDG_CONFIG_HOME/marovane/marovane.conf, or ~/.config/marovane/marovane.conf when that
// is not set or not absolute; empty when there is no home either.
std::string SettingsFilePath();

class TSettingsFile {
 public:
  explicit TSettingsFile(std::string path) : FPath(std::move(path)) {}

  const std::string& Path() const { return FPath; }

  // Reads the file over `settings`. A missing file is no fault; a file that cannot be
  // read, and each bad line of one that can, is told in one line to `complain`.
  void Load(TPlayerSettings& settings, const std::function<void(const std::string&)>& complain);

  // Writes one setting the player has changed into the file, the rest of the file as it
  // stands now: a new file beside it, renamed over it, so the file is never half
  // written. Folders that are missing are made private to the player (0700), as the XDG
  // rules ask. A file that exists but cannot be read is never written over. False, with
  // `error`, when the setting could not be kept.
  bool Remember(TSetting which, const TPlayerSettings& settings, std::string& error) const;

  // Whether the file is there (a player's first start has none yet).
  bool Exists() const;
  // Makes the file, holding only the comments that explain it, when there is none; true
  // when it is there afterwards. Never touches a file that is there.
  bool MakeIfMissing(std::string& error) const;

 private:
  std::string FPath;
};
