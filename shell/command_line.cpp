/*
 * Reads the program's arguments against a table of options. Each entry says whether the option
 * takes a value and has a function that stores it into TCommandLine and returns why it was
 * refused, or an empty string. ParseCommandLine splits --name=value, looks the name up, takes the
 * value from after '=' or from the next argument, and stops at the first mistake with a one-line
 * message. Once every argument is read, a given --play turns the default action into watching a
 * recording. ApplyTo later lays the given settings over the file's, and HighScoreFileOf resolves
 * the --scores folder.
 */
#include "shell/command_line.h"

#include <filesystem>
#include <string_view>

#include "files/shown_text.h"
#include "highscores/high_score_table.h"
#include "recordings/format.h"

namespace {

// Printed first both by --help and by the short usage after a mistake.
constexpr std::string_view Usage =
    "Usage: marovane [OPTION]...\n"
    "       marovane --play FILE [OPTION]...\n";

constexpr std::string_view Options =
    "Play Marovane, an underwater arcade game, or watch a game it recorded.\n"
    "\n"
    "  --fullscreen   play full screen\n"
    "  --window       play in a window\n"
    "  --scale MODE   how the picture is enlarged: crisp, smooth or pixel\n"
    "  --volume N     the volume, 0 to 100\n"
    "  --mute         start without sound\n"
    "  --speed N      the game's speed in per cent, 50 to 100; slower gives more time\n"
    "  --daily        play today's sea: the same sea for everyone on a date (UTC), with\n"
    "                 a board of its own in the hall of fame\n"
    "  --play FILE    watch a recorded game from its first frame of play (the wait on its\n"
    "                 title is passed over; a key shows it): Space pauses, Right doubles\n"
    "                 the speed (up to 8 times), Left halves it, Escape stops\n"
    "  --list         list the recorded games, newest first, and end\n"
    "  --scores DIR   keep the high scores in DIR/MV_Highscore.mv\n"
    "  --hall URL     send each game that enters the high scores to the hall of fame\n"
    "                 at URL (http:// or https://) in the background; none: to no hall\n"
    "  --help         show this help and end\n"
    "  --version      show the version and end\n"
    "\n"
    "The settings are kept in $XDG_CONFIG_HOME/marovane/marovane.conf (by default\n"
    "~/.config/marovane/marovane.conf); an option wins over them for one run and is not\n"
    "written there. The high scores are in ~/.local/share/marovane/MV_Highscore.mv and\n"
    "the game's recordings in ~/.local/share/marovane/recordings.\n"
    "\n"
    "Keys, and the setting that binds each anew:\n"
    "  arrows, K J H L, keypad 8 2 4 6   steer (key.up, key.down, key.left, key.right)\n"
    "  Z or Space     button 1: start, boost, play again (key.button1)\n"
    "  X or Enter     button 2: stop (key.button2)\n"
    "  P              pause and go on (key.pause)\n"
    "  Escape         end the game; on the title, quit (key.quit)\n"
    "  letters, digits, Space, Backspace, Enter   type a name into the high scores\n"
    "The window's own keys, which the game never hears: F1 help (key.help); F11 or\n"
    "Alt+Enter, full screen or a window (key.fullscreen); F7 sound off and on\n"
    "(key.mute); F8 and F9 the volume down and up (key.volumedown, key.volumeup); F12 a\n"
    "picture of the game into ~/Pictures/Marovane (key.screenshot).\n"
    "\n"
    "Game pad: the left stick or the d-pad steers; A is button 1 (pad.button1), B button\n"
    "2 (pad.button2); Start pauses (pad.pause); Back held for a second ends the game or,\n"
    "on the title, quits (pad.quit), and a short press of it shows the help (pad.help);\n"
    "Back held with Start pressed switches full screen. While a name is typed, up and\n"
    "down choose a letter, right or A types it, left or B rubs out, Start stores it.\n"
    "\n"
    "A binding in the settings file replaces the default: \"key.up = w up\",\n"
    "\"pad.pause = y\", \"key.screenshot = none\". Keys: a to z, 0 to 9, f1 to f12, up,\n"
    "down, left, right, space, enter, escape, backspace, tab, shift, ctrl, alt, pause,\n"
    "insert, delete, home, end, pageup, pagedown, kp0 to kp9, comma, period, minus,\n"
    "equals, slash, semicolon, quote, backquote, leftbracket, rightbracket, backslash.\n"
    "Pad buttons: a, b, x, y, back (or select), guide, start, leftstick, rightstick,\n"
    "leftshoulder, rightshoulder, misc1, paddle1 to paddle4, touchpad.\n";

// The ways an option takes what follows it.
enum class TTakes { Nothing, Value };

// One row of the option table. Take is a plain function pointer, so the lambdas in the table must
// capture nothing.
struct TOption {
  std::string_view Name;
  TTakes Takes;
  // Takes the value (empty for an option that takes none); empty when taken, else why not.
  std::string (*Take)(TCommandLine& line, std::string_view value);
};

// The actions rank help over version over list whatever their order: both `--list --help` and
// `--help --list` show the help.
constexpr TOption OptionTable[] = {
    {"--help", TTakes::Nothing,
     [](TCommandLine& line, std::string_view) {
       line.Action = TCommandLine::ShowHelp;
       return std::string();
     }},
    {"--version", TTakes::Nothing,
     [](TCommandLine& line, std::string_view) {
       // A --version does not undo an earlier --help.
       if (line.Action != TCommandLine::ShowHelp) line.Action = TCommandLine::ShowVersion;
       return std::string();
     }},
    {"--list", TTakes::Nothing,
     [](TCommandLine& line, std::string_view) {
       // --list gives way to help or version, whichever came first.
       if (line.Action != TCommandLine::ShowHelp && line.Action != TCommandLine::ShowVersion)
         line.Action = TCommandLine::ListRecordings;
       return std::string();
     }},
    {"--daily", TTakes::Nothing,
     [](TCommandLine& line, std::string_view) {
       line.DailySea = true;
       return std::string();
     }},
    {"--fullscreen", TTakes::Nothing,
     [](TCommandLine& line, std::string_view) {
       line.FullScreen = true;
       return std::string();
     }},
    {"--window", TTakes::Nothing,
     [](TCommandLine& line, std::string_view) {
       line.FullScreen = false;
       return std::string();
     }},
    {"--mute", TTakes::Nothing,
     [](TCommandLine& line, std::string_view) {
       line.Muted = true;
       return std::string();
     }},
    {"--scale", TTakes::Value,
     [](TCommandLine& line, std::string_view value) {
       line.Scale = ParseScaleChoice(value);
       // ParseScaleChoice returning nothing leaves Scale empty, which is how a bad value is
       // refused.
       return line.Scale ? std::string() : std::string("the scaling is crisp, smooth or pixel");
     }},
    {"--volume", TTakes::Value,
     [](TCommandLine& line, std::string_view value) {
       // An empty result from ParseWholeNumber for the bounds LeastVolume to MostVolume refuses
       // the value. A valid value replaces any earlier one, so the last --volume counts.
       line.Volume = ParseWholeNumber(value, LeastVolume, MostVolume);
       return line.Volume ? std::string() : std::string("the volume is a whole number from 0 to 100");
     }},
    {"--speed", TTakes::Value,
     [](TCommandLine& line, std::string_view value) {
       line.Speed = ParseWholeNumber(value, LeastSpeed, FullSpeed);
       return line.Speed ? std::string() : std::string("the speed is a whole number of per cent from 50 to 100");
     }},
    {"--play", TTakes::Value,
     [](TCommandLine& line, std::string_view value) {
       // A second --play is refused even when it names the same file.
       if (!line.Recording.empty()) return std::string("only one recording can be watched at a time");
       line.Recording = value;
       return std::string();
     }},
    {"--hall", TTakes::Value,
     [](TCommandLine& line, std::string_view value) {
       // "none" still sets the optional, to an empty address, so it overrides a hall from the
       // settings file.
       if (value == "none") {
         line.Hall = std::string();
         return std::string();
       }
       std::string why;
       // IsHallAddress fills `why` with the reason, which becomes the error text.
       if (!IsHallAddress(std::string(value), why)) return why;
       line.Hall = std::string(value);
       return std::string();
     }},
    {"--scores", TTakes::Value,
     [](TCommandLine& line, std::string_view value) {
       // Kept as typed; HighScoreFileOf makes it absolute. Given twice, the last one counts.
       line.ScoresFolder = value;
       return std::string();
     }},
};

// Only exact names match, so an abbreviation such as --vol is an unknown option.
const TOption* OptionNamed(std::string_view name) {
  for (const TOption& option : OptionTable) {
    if (option.Name == name) return &option;
  }
  return nullptr;
}

// What the player typed, quoted back: escaped, and cut to a sane length.
std::string Printable(std::string_view text) { return ShownText(text); }

}  // namespace

// Only the options that were given overwrite the settings; everything else keeps the file's value.
void TCommandLine::ApplyTo(TPlayerSettings& settings) const {
  if (FullScreen) settings.FullScreen = *FullScreen;
  if (Scale) settings.Scale = *Scale;
  if (Volume) settings.Volume = *Volume;
  if (Muted) settings.Muted = *Muted;
  if (Speed) settings.Speed = *Speed;
  if (Hall) settings.Hall = *Hall;
}

std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error) {
  TCommandLine line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // --name=value is the same as --name value.
    const size_t equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
    // With no '=', substr(0, npos) gives the whole argument as the name.
    const std::string_view name = argument.substr(0, equals);
    const TOption* option = OptionNamed(name);
    if (!option) {
      // Anything starting with '-' is an unknown option; a bare word gets a hint, because a file
      // given without --play is the likely case.
      if (argument.starts_with("-")) {
        error = "unknown option " + Printable(name);
      } else {
        error = "\"" + Printable(argument) + "\" is not an option (a recording is watched with --play FILE)";
      }
      return std::nullopt;
    }
    std::string_view value;
    if (option->Takes == TTakes::Nothing) {
      // `--mute=yes` is refused rather than having its value ignored.
      if (equals != std::string_view::npos) {
        error = std::string(name) + " takes no value";
        return std::nullopt;
      }
    } else {
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
        value = arguments[++i];
      }
      // An option after it is not its value: `--volume --mute` lacks the volume.
      if (value.empty()) {
        // Take is called with an empty value only to get its reason; with --volume alone the error
        // is "--volume needs a value: the volume is a whole number from 0 to 100". Any change Take
        // makes is dropped with the result.
        error = std::string(name) + " needs a value";
        if (const std::string why = option->Take(line, ""); !why.empty()) error += ": " + why;
        return std::nullopt;
      }
    }
    if (const std::string why = option->Take(line, value); !why.empty()) {
      // The value is quoted back through Printable, so odd bytes typed by the player cannot garble
      // the one-line message.
      error = std::string(name) + " " + Printable(value) + ": " + why;
      return std::nullopt;
    }
  }
  // Only the default action gives way, so `--play FILE --help` still shows the help.
  if (!line.Recording.empty() && line.Action == TCommandLine::PlayTheGame) line.Action = TCommandLine::WatchARecording;
  return line;
}

std::string HelpText() { return std::string(Usage) + std::string(Options); }

std::string UsageText() { return std::string(Usage) + "Try 'marovane --help' for the options.\n"; }

// The version is the one recordings are stamped with.
std::string VersionText() { return std::string("marovane ") + RecordingGameVersion; }

std::string HighScoreFileOf(const TCommandLine& line) {
  // Without --scores the player's own file is used.
  if (line.ScoresFolder.empty()) return DefaultHighScoreFile();
  std::error_code fault;
  // If the absolute path cannot be made, the folder is used as typed. Run from /home/a/game,
  // `--scores scores` gives /home/a/game/scores/ followed by HighScoreFileName.
  const std::filesystem::path folder = std::filesystem::absolute(line.ScoresFolder, fault);
  return ((fault ? std::filesystem::path(line.ScoresFolder) : folder) / HighScoreFileName).string();
}
