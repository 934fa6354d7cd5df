/*
 * Turns binding settings into TBindingChoices, merges those with the defaults into TBindings, and
 * turns key codes and pad buttons back into settings names and screen labels. Three tables drive
 * every lookup in both directions: actions indexed by TAction, named keys, and pad buttons. Each
 * table is scanned from the top, so the first row for a code gives its name. TakeBinding takes one
 * settings line at a time and refuses a key or button already chosen for another action.
 * ResolveBindings runs after all lines and fills in the defaults around what was chosen.
 */
#include "files/bindings.h"

#include <algorithm>
#include <cctype>

#include "components/virtual_keys.h"

namespace {

struct TActionRow {
  TAction Action;
  std::string_view Name;
  std::string_view Says;
};

// ActionName and ActionSays index this by the TAction value, so the rows must stay in the enum's
// order.
constexpr std::array<TActionRow, ActionCount> ActionRows{{
    {TAction::Up, "up", "steer up"},
    {TAction::Down, "down", "steer down"},
    {TAction::Left, "left", "steer left"},
    {TAction::Right, "right", "steer right"},
    {TAction::Button1, "button1", "button 1: start, boost, play again"},
    {TAction::Button2, "button2", "button 2: stop"},
    {TAction::Pause, "pause", "pause and go on"},
    {TAction::Quit, "quit", "end the game; on the title, quit"},
    {TAction::Help, "help", "this help"},
    {TAction::FullScreen, "fullscreen", "full screen or a window"},
    {TAction::Mute, "mute", "sound off and on"},
    {TAction::VolumeDown, "volumedown", "volume down"},
    {TAction::VolumeUp, "volumeup", "volume up"},
    {TAction::Screenshot, "screenshot", "save a picture of the game"},
}};

// Keys by the names the settings file knows them by, with the label the screen shows.
struct TKeyRow {
  std::string_view Name;
  uint16_t Key;
  std::string_view Label;
};

// Where two names share a code (enter and return, escape and esc), both parse, but KeyName writes
// the earlier row's name.
constexpr TKeyRow NamedKeys[] = {
    {"up", VK_UP, "Up"},
    {"down", VK_DOWN, "Down"},
    {"left", VK_LEFT, "Left"},
    {"right", VK_RIGHT, "Right"},
    {"space", VK_SPACE, "Space"},
    {"enter", VK_RETURN, "Enter"},
    {"return", VK_RETURN, "Enter"},
    {"escape", VK_ESCAPE, "Escape"},
    {"esc", VK_ESCAPE, "Escape"},
    {"backspace", VK_BACK, "Backspace"},
    {"tab", 9, "Tab"},
    {"shift", 16, "Shift"},
    {"ctrl", 17, "Ctrl"},
    {"alt", 18, "Alt"},
    {"pause", 19, "Pause"},
    {"pageup", VK_PRIOR, "Page Up"},
    {"pagedown", VK_NEXT, "Page Down"},
    {"end", VK_END, "End"},
    {"home", VK_HOME, "Home"},
    {"insert", VK_INSERT, "Insert"},
    {"delete", VK_DELETE, "Delete"},
    {"semicolon", 186, ";"},
    {"equals", 187, "="},
    {"comma", 188, ","},
    {"minus", 189, "-"},
    {"period", 190, "."},
    {"slash", 191, "/"},
    {"backquote", 192, "`"},
    {"leftbracket", 219, "["},
    {"backslash", 220, "\\"},
    {"rightbracket", 221, "]"},
    {"quote", 222, "'"},
};

// Covers F1 to F12: KeyNamed refuses f0 and f13, and KeyName and KeyLabel fall back to the table
// for codes past F12.
constexpr int32_t FunctionKeys = 12;

struct TButtonRow {
  TPadButton Button;
  std::string_view Name;
  std::string_view Label;
};

// back precedes select, so PadButtonName(Back) gives back.
constexpr TButtonRow NamedButtons[] = {
    {TPadButton::A, "a", "A"},
    {TPadButton::B, "b", "B"},
    {TPadButton::X, "x", "X"},
    {TPadButton::Y, "y", "Y"},
    {TPadButton::Back, "back", "Back"},
    {TPadButton::Back, "select", "Back"},
    {TPadButton::Guide, "guide", "Guide"},
    {TPadButton::Start, "start", "Start"},
    {TPadButton::LeftStick, "leftstick", "Left stick"},
    {TPadButton::RightStick, "rightstick", "Right stick"},
    {TPadButton::LeftShoulder, "leftshoulder", "Left shoulder"},
    {TPadButton::RightShoulder, "rightshoulder", "Right shoulder"},
    {TPadButton::Misc1, "misc1", "Misc"},
    {TPadButton::Paddle1, "paddle1", "Paddle 1"},
    {TPadButton::Paddle2, "paddle2", "Paddle 2"},
    {TPadButton::Paddle3, "paddle3", "Paddle 3"},
    {TPadButton::Paddle4, "paddle4", "Paddle 4"},
    {TPadButton::Touchpad, "touchpad", "Touchpad"},
};

constexpr std::string_view KeyPrefix = "key.";
constexpr std::string_view PadPrefix = "pad.";
constexpr std::string_view NoneWord = "none";

// Built once on first call; only the first eight actions are listed, so the six host actions get
// empty lists.
const std::array<std::vector<uint16_t>, ActionCount>& OwnKeys() {
  // The game's bindings of its input states, as its input settings give them, and its two
  // keyboard commands.
  static const std::array<std::vector<uint16_t>, ActionCount> keys = {{
      {VK_KEY('K'), VK_UP, VK_NUMPAD8},
      {VK_KEY('J'), VK_DOWN, VK_NUMPAD2},
      {VK_KEY('H'), VK_LEFT, VK_NUMPAD4},
      {VK_KEY('L'), VK_RIGHT, VK_NUMPAD6},
      {VK_KEY('Z'), VK_SPACE},
      {VK_KEY('X'), VK_RETURN},
      {VK_KEY('P')},
      {VK_ESCAPE},
  }};
  return keys;
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  // The unsigned char cast keeps std::tolower defined for bytes above 127.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<uint16_t> KeyNamed(std::string_view word) {
  const std::string name = Lowered(word);
  // Tried in order: a single letter, a single digit, kp and a digit, f and one or two digits, then
  // the table. For example, F11 lowers to f11 and gives VK_F1 + 10, and kp5 gives VK_NUMPAD0 + 5.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return VK_KEY(char(name[0] - 'a' + 'A'));
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return VK_KEY(name[0]);
  if (name.size() == 3 && name.starts_with("kp") && name[2] >= '0' && name[2] <= '9')
    return uint16_t(VK_NUMPAD0 + (name[2] - '0'));
  // Any non-digit after the f, as in fx, or a number outside 1 to 12, as in f0 or f13, ends the
  // lookup with nothing, without trying the table.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int32_t number = 0;
    for (const char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= FunctionKeys) return uint16_t(VK_F1 + number - 1);
    return std::nullopt;
  }
  for (const TKeyRow& row : NamedKeys) {
    if (row.Name == name) return row.Key;
  }
  return std::nullopt;
}

std::optional<TPadButton> ButtonNamed(std::string_view word) {
  const std::string name = Lowered(word);
  for (const TButtonRow& row : NamedButtons) {
    if (row.Name == name) return row.Button;
  }
  return std::nullopt;
}

// Unlike keys and buttons, action names are matched exactly, so key.Up names no action.
std::optional<TAction> ActionNamed(std::string_view name) {
  for (const TActionRow& row : ActionRows) {
    if (row.Name == name) return row.Action;
  }
  return std::nullopt;
}

// Spaces, tabs and commas all separate words, and a run of them counts once: "Up, k  kp8" gives
// Up, k and kp8, and an empty value gives no words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == ',')) ++at;
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ',') ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Leaving and the help may share a pad button: a short press is the help, a long one
// leaves.
bool Sharable(TAction one, TAction other) {
  return (one == TAction::Quit && other == TAction::Help) || (one == TAction::Help && other == TAction::Quit);
}

template <class T>
void AddOnce(std::vector<T>& list, T item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
bool Holds(const std::vector<T>& list, T item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// "a or b", "a, b or c".
std::string OrList(const std::vector<std::string>& labels) {
  // For example, Up, K and Keypad 8 give "Up, K or Keypad 8"; a single label stands alone.
  if (labels.empty()) return std::string(NoneWord);
  std::string out = labels.front();
  for (size_t i = 1; i < labels.size(); ++i) out += (i + 1 == labels.size() ? " or " : ", ") + labels[i];
  return out;
}

// The words of a value, each taken by `named`; `error` says what is wrong when one is
// not.
template <class T, class TNamed>
std::optional<std::vector<T>> TakeWords(std::string_view value, TNamed named, std::string_view what,
                                        std::string& error) {
  const std::vector<std::string_view> words = Words(value);
  std::vector<T> out;
  // none counts only as the whole value; among other words it is looked up like any name and
  // refused.
  if (words.size() == 1 && Lowered(words.front()) == NoneWord) return out;
  if (words.empty()) {
    error = "names no " + std::string(what) + " (write none for no " + std::string(what) + ")";
    return std::nullopt;
  }
  for (const std::string_view word : words) {
    const auto item = named(word);
    if (!item) {
      error = "\"" + std::string(word) + "\" is no " + std::string(what) + " the game knows";
      return std::nullopt;
    }
    // Repeats collapse before the limit is checked, so "k k" is one key, and it takes nine
    // distinct names to pass the limit of eight.
    AddOnce(out, *item);
  }
  if (out.size() > MostBindingsPerAction) {
    error = "more than " + std::to_string(MostBindingsPerAction) + " " + std::string(what) + "s for one action";
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<TAction> TBindings::ActionOfKey(uint16_t key) const {
  for (int32_t a = 0; a < ActionCount; ++a) {
    // When a key sits in several lists, the lowest-numbered action wins.
    if (Holds(Keys[size_t(a)], key)) return TAction(a);
  }
  return std::nullopt;
}

std::optional<TAction> TBindings::ActionOfButton(TPadButton button) const {
  // Leaving first: a button that also shows the help acts on how long it is held.
  if (ButtonDoes(button, TAction::Quit)) return TAction::Quit;
  for (int32_t a = 0; a < ActionCount; ++a) {
    if (Holds(Buttons[size_t(a)], button)) return TAction(a);
  }
  return std::nullopt;
}

bool TBindings::ButtonDoes(TPadButton button, TAction action) const { return Holds(Buttons[size_t(action)], button); }

const std::vector<uint16_t>& GamesOwnKeys(TAction action) { return OwnKeys()[size_t(action)]; }

TBindings DefaultBindings() {
  TBindings bindings;
  bindings.Keys = OwnKeys();
  // On top of the game's own keys, the host's actions get F1 for help and, below, VK_F1 plus 10,
  // 6, 7, 8 and 11, that is F11, F7, F8, F9 and F12.
  bindings.Keys[size_t(TAction::Help)] = {VK_F1};
  bindings.Keys[size_t(TAction::FullScreen)] = {uint16_t(VK_F1 + 10)};
  bindings.Keys[size_t(TAction::Mute)] = {uint16_t(VK_F1 + 6)};
  bindings.Keys[size_t(TAction::VolumeDown)] = {uint16_t(VK_F1 + 7)};
  bindings.Keys[size_t(TAction::VolumeUp)] = {uint16_t(VK_F1 + 8)};
  bindings.Keys[size_t(TAction::Screenshot)] = {uint16_t(VK_F1 + 11)};
  bindings.Buttons[size_t(TAction::Button1)] = {TPadButton::A};
  bindings.Buttons[size_t(TAction::Button2)] = {TPadButton::B};
  bindings.Buttons[size_t(TAction::Pause)] = {TPadButton::Start};
  // Back goes to both leaving and the help; ActionOfButton answers Quit for it, and how long it is
  // held decides.
  bindings.Buttons[size_t(TAction::Quit)] = {TPadButton::Back};
  bindings.Buttons[size_t(TAction::Help)] = {TPadButton::Back};
  return bindings;
}

TBindings ResolveBindings(const TBindingChoices& choices) {
  const TBindings defaults = DefaultBindings();
  TBindings bindings;
  std::vector<uint16_t> keysChosen;
  // Every key chosen for any action is pooled here, so a default key the player gave to another
  // action is dropped from its old one.
  for (size_t a = 0; a < size_t(ActionCount); ++a) {
    if (choices.Keys[a]) keysChosen.insert(keysChosen.end(), choices.Keys[a]->begin(), choices.Keys[a]->end());
  }
  // A button chosen for another action is no longer this one's, unless the two are
  // leaving and the help, which share one.
  const auto chosenElsewhere = [&choices](size_t a, TPadButton button) {
    for (size_t other = 0; other < size_t(ActionCount); ++other) {
      // For example, pad.quit = start removes Start from the pause's defaults, while pad.help =
      // back still leaves Back to leaving.
      if (other == a || !choices.Buttons[other] || Sharable(TAction(a), TAction(other))) continue;
      if (Holds(*choices.Buttons[other], button)) return true;
    }
    return false;
  };
  for (size_t a = 0; a < size_t(ActionCount); ++a) {
    if (choices.Keys[a]) {
      bindings.Keys[a] = *choices.Keys[a];
    } else {
      // Keys get no such exemption: key.pause = escape leaves leaving with no keys at all unless
      // key.quit is chosen too.
      for (const uint16_t key : defaults.Keys[a]) {
        if (!Holds(keysChosen, key)) bindings.Keys[a].push_back(key);
      }
    }
    if (choices.Buttons[a]) {
      bindings.Buttons[a] = *choices.Buttons[a];
    } else {
      for (const TPadButton button : defaults.Buttons[a]) {
        if (!chosenElsewhere(a, button)) bindings.Buttons[a].push_back(button);
      }
    }
  }
  return bindings;
}

bool IsBindingSetting(std::string_view setting) {
  return setting.starts_with(KeyPrefix) || setting.starts_with(PadPrefix);
}

std::string TakeBinding(std::string_view setting, std::string_view value, TBindingChoices& choices) {
  // Expects a name that IsBindingSetting accepts: anything not starting with pad. is read as key.
  // and loses its first four characters.
  const bool pad = setting.starts_with(PadPrefix);
  const std::optional<TAction> action = ActionNamed(setting.substr(pad ? PadPrefix.size() : KeyPrefix.size()));
  if (!action) return "no such action (see marovane --help for the bindings)";
  const size_t index = size_t(*action);
  std::string error;
  if (pad) {
    if (!PadAction(*action)) return "a pad button can be button1, button2, pause, quit or help";
    const auto buttons = TakeWords<TPadButton>(value, ButtonNamed, "pad button", error);
    if (!buttons) return error;
    // One button, one action; only leaving and the help may share one.
    for (size_t other = 0; other < size_t(ActionCount); ++other) {
      if (other == index || !choices.Buttons[other]) continue;
      for (const TPadButton button : *buttons) {
        if (!Sharable(*action, TAction(other)) && Holds(*choices.Buttons[other], button))
          return std::string(PadButtonName(button)) + " is pad." + std::string(ActionName(TAction(other))) + " already";
      }
    }
    choices.Buttons[index] = *buttons;
    return {};
  }
  const auto keys = TakeWords<uint16_t>(value, KeyNamed, "key", error);
  if (!keys) return error;
  for (size_t other = 0; other < size_t(ActionCount); ++other) {
    if (other == index || !choices.Keys[other]) continue;
    for (const uint16_t key : *keys) {
      // For example, key.up = w followed by key.down = w refuses the second line with "w is key.up
      // already".
      if (Holds(*choices.Keys[other], key))
        return KeyName(key) + " is key." + std::string(ActionName(TAction(other))) + " already";
    }
  }
  choices.Keys[index] = *keys;
  return {};
}

std::string_view ActionName(TAction action) { return ActionRows[size_t(action)].Name; }

std::string_view ActionSays(TAction action) { return ActionRows[size_t(action)].Says; }

std::string KeyName(uint16_t key) {
  // This reverses KeyNamed: codes 'A' to 'Z' are written in lower case, so 'K' gives k, and
  // VK_NUMPAD0 + 8 gives kp8.
  if (key >= 'A' && key <= 'Z') return std::string(1, char(key - 'A' + 'a'));
  if (key >= '0' && key <= '9') return std::string(1, char(key));
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return "kp" + std::string(1, char('0' + key - VK_NUMPAD0));
  if (key >= VK_F1 && key < VK_F1 + FunctionKeys) return "f" + std::to_string(key - VK_F1 + 1);
  for (const TKeyRow& row : NamedKeys) {
    if (row.Key == key) return std::string(row.Name);
  }
  // A code that falls in no range and matches no table row is written as key followed by its
  // number.
  return "key" + std::to_string(key);
}

std::string KeyLabel(uint16_t key) {
  // Labels keep letters upper case and spell out the keypad, as in Keypad 8 and F11.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return "Keypad " + std::string(1, char('0' + key - VK_NUMPAD0));
  if (key >= VK_F1 && key < VK_F1 + FunctionKeys) return "F" + std::to_string(key - VK_F1 + 1);
  for (const TKeyRow& row : NamedKeys) {
    if (row.Key == key) return std::string(row.Label);
  }
  return "key " + std::to_string(key);
}

std::string_view PadButtonName(TPadButton button) {
  for (const TButtonRow& row : NamedButtons) {
    if (row.Button == button) return row.Name;
  }
  // A button with no row in the table gets ?.
  return "?";
}

std::string_view PadButtonLabel(TPadButton button) {
  for (const TButtonRow& row : NamedButtons) {
    if (row.Button == button) return row.Label;
  }
  return "?";
}

std::string KeysLabel(const std::vector<uint16_t>& keys) {
  std::vector<std::string> labels;
  for (const uint16_t key : keys) labels.push_back(KeyLabel(key));
  return OrList(labels);
}

std::string ButtonsLabel(const std::vector<TPadButton>& buttons) {
  std::vector<std::string> labels;
  for (const TPadButton button : buttons) labels.emplace_back(PadButtonLabel(button));
  return OrList(labels);
}
