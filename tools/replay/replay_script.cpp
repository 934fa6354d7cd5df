#include "tools/replay/replay_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "platform/virtual_keys.h"

namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    const size_t start = at;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// A whole word of decimal digits, with an optional minus sign, inside [low, high].
std::optional<int64_t> Number(std::string_view word, int64_t low, int64_t high) {
  if (word.empty()) return std::nullopt;
  int64_t value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, fault] = std::from_chars(word.data(), end, value);
  if (fault != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

std::string Upper(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string Quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

}  // namespace

std::optional<uint16_t> ParseReplayKey(std::string_view word) {
  static const std::map<std::string, uint16_t> Named = {
      {"SPACE", VK_SPACE}, {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"BACKSPACE", VK_BACK},
      {"LEFT", VK_LEFT},   {"RIGHT", VK_RIGHT},  {"UP", VK_UP},         {"DOWN", VK_DOWN},
      {"F2", VK_F2},
  };
  if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) {
    // A single digit is the digit key, not the code: "5" is the 5 key, code 53.
    if (word.size() == 1) return VK_KEY(word[0]);
    if (const auto code = Number(word, 1, 65535)) return uint16_t(*code);
    return std::nullopt;
  }
  const std::string upper = Upper(word);
  if (upper.size() == 1 && upper[0] >= 'A' && upper[0] <= 'Z') return VK_KEY(upper[0]);
  if (const auto named = Named.find(upper); named != Named.end()) return named->second;
  return std::nullopt;
}

std::optional<TReplayScript> ParseReplayScript(std::string_view text, std::string& error) {
  struct TOrdered {
    TReplayCommand Command;
    int32_t Rank;  // 0: the release of a press from the frame before
    size_t Written;
  };
  std::vector<TOrdered> ordered;
  std::optional<int64_t> frames;
  int32_t lineNumber = 0;
  size_t at = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNumber) + ": " + why;
    return std::nullopt;
  };

  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }

    if (w[0] == "frames") {
      if (w.size() != 2) return fail("expected \"frames N\"");
      const auto count = Number(w[1], 0, MaxReplayFrame);
      if (!count) return fail("the frame count " + Quoted(w[1]) + " is not a number from 0 to " +
                              std::to_string(MaxReplayFrame));
      if (frames) return fail("a second \"frames\" command");
      frames = *count;
      continue;
    }
    if (w[0] != "at") return fail("unknown command " + Quoted(w[0]) + " (expected \"at\" or \"frames\")");
    if (w.size() < 3) return fail("expected \"at F\" and a command");
    const auto frame = Number(w[1], 1, MaxReplayFrame);
    if (!frame) return fail("the frame " + Quoted(w[1]) + " is not a number from 1 to " + std::to_string(MaxReplayFrame));

    TReplayCommand command;
    command.Frame = *frame;
    command.Line = lineNumber;
    const std::string_view verb = w[2];
    if (verb == "down" || verb == "up" || verb == "press") {
      if (w.size() != 4) return fail("expected \"at F " + std::string(verb) + " KEY\"");
      const auto key = ParseReplayKey(w[3]);
      if (!key) return fail("unknown key " + Quoted(w[3]));
      command.Index = *key;
      command.Kind = verb == "up" ? TReplayCommand::KeyUp : TReplayCommand::KeyDown;
      ordered.push_back({command, 1, ordered.size()});
      if (verb == "press") {
        if (command.Frame == MaxReplayFrame) return fail("a press on the last possible frame has no frame to end on");
        TReplayCommand release = command;
        release.Kind = TReplayCommand::KeyUp;
        ++release.Frame;
        ordered.push_back({release, 0, ordered.size()});
      }
    } else if (verb == "axis") {
      if (w.size() != 5) return fail("expected \"at F axis X|Y VALUE\"");
      const std::string axis = Upper(w[3]);
      if (axis != "X" && axis != "Y") return fail("unknown axis " + Quoted(w[3]) + " (expected X or Y)");
      const auto value = Number(w[4], -1000, 1000);
      if (!value) return fail("the axis reading " + Quoted(w[4]) + " is not a number from -1000 to 1000");
      command.Kind = TReplayCommand::Axis;
      command.Index = axis == "X" ? 0 : 1;
      command.Value = int32_t(*value);
      ordered.push_back({command, 1, ordered.size()});
    } else if (verb == "button") {
      if (w.size() != 5) return fail("expected \"at F button N down|up\"");
      const auto button = Number(w[3], 1, 32);
      if (!button) return fail("the button " + Quoted(w[3]) + " is not a number from 1 to 32");
      if (w[4] != "down" && w[4] != "up") return fail("expected \"down\" or \"up\" after the button, not " + Quoted(w[4]));
      command.Kind = TReplayCommand::Button;
      command.Index = int32_t(*button);
      command.Held = w[4] == "down";
      ordered.push_back({command, 1, ordered.size()});
    } else if (verb == "lag") {
      if (w.size() != 4) return fail("expected \"at F lag L\"");
      const auto lag = Number(w[3], 1, MaxReplayLag);
      if (!lag) return fail("the lag " + Quoted(w[3]) + " is not a number from 1 to " + std::to_string(MaxReplayLag));
      command.Kind = TReplayCommand::Lag;
      command.Value = int32_t(*lag);
      ordered.push_back({command, 1, ordered.size()});
    } else {
      return fail("unknown command " + Quoted(verb) + " (expected down, up, press, axis, button or lag)");
    }
  }
  if (!frames) {
    error = "line " + std::to_string(lineNumber) + ": the script never says how many frames to run (\"frames N\")";
    return std::nullopt;
  }

  std::stable_sort(ordered.begin(), ordered.end(), [](const TOrdered& a, const TOrdered& b) {
    if (a.Command.Frame != b.Command.Frame) return a.Command.Frame < b.Command.Frame;
    if (a.Rank != b.Rank) return a.Rank < b.Rank;
    return a.Written < b.Written;
  });
  TReplayScript script;
  script.Frames = *frames;
  for (const TOrdered& o : ordered) script.Commands.push_back(o.Command);
  return script;
}

std::optional<std::vector<uint32_t>> ParseRandomDraws(std::string_view text, std::string& error) {
  std::vector<uint32_t> draws;
  const std::vector<std::string_view> words = Words(text);
  draws.reserve(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    const auto value = Number(words[i], 0, 4294967295LL);
    if (!value || words[i][0] == '-') {
      error = "word " + std::to_string(i + 1) + ", " + Quoted(words[i].substr(0, 40)) +
              ", is not an unsigned 32-bit number in decimal";
      return std::nullopt;
    }
    draws.push_back(uint32_t(*value));
  }
  return draws;
}

bool TFrameSet::Contains(int64_t frame) const {
  return std::any_of(Ranges.begin(), Ranges.end(),
                     [frame](const auto& range) { return frame >= range.first && frame <= range.second; });
}

std::optional<TFrameSet> ParseFrameList(std::string_view text) {
  TFrameSet set;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find(',', at), text.size());
    const std::string_view item = text.substr(at, end - at);
    at = end + 1;
    const size_t dash = item.find('-');
    const auto first = Number(item.substr(0, dash), 1, MaxReplayFrame);
    const auto last = dash == std::string_view::npos ? first : Number(item.substr(dash + 1), 1, MaxReplayFrame);
    if (!first || !last || *last < *first) return std::nullopt;
    set.Ranges.emplace_back(*first, *last);
    if (end == text.size()) break;
  }
  return set;
}
