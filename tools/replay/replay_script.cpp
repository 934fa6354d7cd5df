/*
 * Turns the text of a replay script, a draws file and a frame list into checked values.
 * ReadReplayText loads input under the byte and line limits. ParseReplayScript splits it into
 * lines and words, checks each command with Number and ParseReplayKey, and sorts the commands into
 * the order they apply. ParseRandomDraws and ParseFrameList use the same number rules, and each
 * parser stops at the first fault it meets.
 */
#include "tools/replay/replay_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <map>

#include "components/virtual_keys.h"

namespace {

// The cast keeps bytes above 127 from reaching isspace as negative values, which it does not
// accept. Carriage returns count as space, so lines ending in CR LF split into the same words.
bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The next word of `text` from `at` on, or an empty one at the end; `at` moves past it.
std::string_view NextWord(std::string_view text, size_t& at) {
  while (at < text.size() && Space(text[at])) ++at;
  const size_t start = at;
  while (at < text.size() && !Space(text[at])) ++at;
  return text.substr(start, at - start);
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  // NextWord gives an empty word only once nothing but space is left, so an all-blank line gives
  // no words.
  for (std::string_view word = NextWord(line, at); !word.empty(); word = NextWord(line, at)) words.push_back(word);
  return words;
}

// A whole word of decimal digits, with an optional minus sign, inside [low, high].
std::optional<int64_t> Number(std::string_view word, int64_t low, int64_t high) {
  if (word.empty()) return std::nullopt;
  int64_t value = 0;
  const char* end = word.data() + word.size();
  // from_chars takes a leading minus but no plus sign or space, and reports an error past the
  // int64_t range. Requiring `stop == end` refuses trailing junk, so "12x", "+5" and " 5" all give
  // nothing.
  const auto [stop, fault] = std::from_chars(word.data(), end, value);
  if (fault != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

std::string Upper(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

bool ReadReplayText(std::istream& in, std::string& text, std::string& error) {
  text.clear();
  std::vector<char> chunk(size_t(64) << 10);
  int64_t lineNumber = 1;
  size_t lineLength = 0;
  for (;;) {
    // One byte past the limit tells that the input is too long; nothing more is read.
    const size_t room = MaxReplayTextBytes + 1 - text.size();
    in.read(chunk.data(), std::streamsize(std::min(chunk.size(), room)));
    const size_t got = size_t(in.gcount());
    // `lineLength` and `lineNumber` carry over between chunks, so a line split across two reads is
    // still measured whole. A line's length excludes its newline.
    for (const char *at = chunk.data(), *end = at + got; at < end;) {
      const auto* newline = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
      lineLength += size_t((newline ? newline : end) - at);
      if (lineLength > MaxReplayLineBytes) {
        error =
            "line " + std::to_string(lineNumber) + " is longer than " + std::to_string(MaxReplayLineBytes) + " bytes";
        return false;
      }
      if (!newline) break;
      ++lineNumber;
      lineLength = 0;
      at = newline + 1;
    }
    text.append(chunk.data(), got);
    if (text.size() > MaxReplayTextBytes) {
      error = "larger than " + std::to_string(MaxReplayTextBytes >> 20) + " MiB, the most the tool reads";
      return false;
    }
    // A short read at the end sets eof and failbit, which ends the loop; bad() below tells a real
    // read error from a normal end.
    if (!in) break;
  }
  if (in.bad()) {
    error = "a read failed";
    return false;
  }
  return true;
}

std::optional<uint16_t> ParseReplayKey(std::string_view word) {
  static const std::map<std::string, uint16_t> Named = {
      {"SPACE", VK_SPACE}, {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"BACKSPACE", VK_BACK}, {"LEFT", VK_LEFT},
      {"RIGHT", VK_RIGHT}, {"UP", VK_UP},        {"DOWN", VK_DOWN},     {"F2", VK_F2},
  };
  // A word starting with a digit is a code: "65" is code 65, while "0x41", "00" or anything above
  // 65535 gives nothing.
  if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) {
    // A single digit is the digit key, not the code: "5" is the 5 key, code 53.
    if (word.size() == 1) return VK_KEY(word[0]);
    if (const auto code = Number(word, 1, 65535)) return uint16_t(*code);
    return std::nullopt;
  }
  // Everything else matches without regard to case, so "a" and "A" give the same letter key and
  // "Enter" finds ENTER in the table.
  const std::string upper = Upper(word);
  if (upper.size() == 1 && upper[0] >= 'A' && upper[0] <= 'Z') return VK_KEY(upper[0]);
  if (const auto named = Named.find(upper); named != Named.end()) return named->second;
  return std::nullopt;
}

std::optional<TReplayScript> ParseReplayScript(std::string_view text, std::string& error) {
  // Each command keeps its sort key beside it: frame, then Rank, then Written, its place in
  // parsing order, which breaks the remaining ties.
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
    // On the last line find gives npos, which min turns into the text's end; `at` then passes the
    // end and stops the loop, so a last line without a newline is still read.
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

    // The verbs and the words "frames", "at", "down" and "up" must be lower case; only key names
    // and the axis letter ignore case.
    if (w[0] == "frames") {
      if (w.size() != 2) return fail("expected \"frames N\"");
      const auto count = Number(w[1], 0, MaxReplayFrame);
      if (!count) {
        return fail("the frame count " + QuotedWord(w[1]) + " is not a number from 0 to " +
                    std::to_string(MaxReplayFrame));
      }
      if (frames) return fail("a second \"frames\" command");
      frames = *count;
      continue;
    }
    if (w[0] != "at") return fail("unknown command " + QuotedWord(w[0]) + " (expected \"at\" or \"frames\")");
    if (w.size() < 3) return fail("expected \"at F\" and a command");
    const auto frame = Number(w[1], 1, MaxReplayFrame);
    if (!frame) {
      return fail("the frame " + QuotedWord(w[1]) + " is not a number from 1 to " + std::to_string(MaxReplayFrame));
    }

    TReplayCommand command;
    command.Frame = *frame;
    command.Line = lineNumber;
    const std::string_view verb = w[2];
    if (verb == "down" || verb == "up" || verb == "press") {
      if (w.size() != 4) return fail("expected \"at F " + std::string(verb) + " KEY\"");
      const auto key = ParseReplayKey(w[3]);
      if (!key) return fail("unknown key " + QuotedWord(w[3]));
      command.Index = *key;
      command.Kind = verb == "up" ? TReplayCommand::KeyUp : TReplayCommand::KeyDown;
      ordered.push_back({command, 1, ordered.size()});
      // A press becomes two commands: key down before frame F and, at rank 0, key up before F + 1,
      // so "at 4 press B" holds B during frame 4 only.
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
      if (axis != "X" && axis != "Y") return fail("unknown axis " + QuotedWord(w[3]) + " (expected X or Y)");
      const auto value = Number(w[4], -1000, 1000);
      if (!value) return fail("the axis reading " + QuotedWord(w[4]) + " is not a number from -1000 to 1000");
      command.Kind = TReplayCommand::Axis;
      command.Index = axis == "X" ? 0 : 1;
      command.Value = int32_t(*value);
      ordered.push_back({command, 1, ordered.size()});
    } else if (verb == "button") {
      if (w.size() != 5) return fail("expected \"at F button N down|up\"");
      const auto button = Number(w[3], 1, 32);
      if (!button) return fail("the button " + QuotedWord(w[3]) + " is not a number from 1 to 32");
      if (w[4] != "down" && w[4] != "up") {
        return fail("expected \"down\" or \"up\" after the button, not " + QuotedWord(w[4]));
      }
      command.Kind = TReplayCommand::Button;
      command.Index = int32_t(*button);
      command.Held = w[4] == "down";
      ordered.push_back({command, 1, ordered.size()});
    } else if (verb == "lag") {
      if (w.size() != 4) return fail("expected \"at F lag L\"");
      const auto lag = Number(w[3], 1, MaxReplayLag);
      if (!lag) {
        return fail("the lag " + QuotedWord(w[3]) + " is not a number from 1 to " + std::to_string(MaxReplayLag));
      }
      command.Kind = TReplayCommand::Lag;
      command.Value = int32_t(*lag);
      ordered.push_back({command, 1, ordered.size()});
    } else {
      return fail("unknown command " + QuotedWord(verb) + " (expected down, up, press, axis, button or lag)");
    }
  }
  if (!frames) {
    error = "line " + std::to_string(lineNumber) + ": the script never says how many frames to run (\"frames N\")";
    return std::nullopt;
  }

  // Example: "at 5 down A" then "at 4 press B" give (5 down A, rank 1, 0), (4 down B, 1, 1) and (5
  // up B, 0, 2). They sort to 4 down B, 5 up B, 5 down A: the release leads frame 5 though written
  // last.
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
  size_t at = 0;
  for (std::string_view word = NextWord(text, at); !word.empty(); word = NextWord(text, at)) {
    const auto value = Number(word, 0, 4294967295LL);
    // Number accepts "-0" as zero, so a leading minus is refused separately; other negatives
    // already fail the range. An all-blank text gives an empty list, not an error.
    if (!value || word[0] == '-') {
      error = "word " + std::to_string(draws.size() + 1) + ", " + QuotedWord(word) +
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
  // Splits on commas only, so a space, an empty item or a trailing comma gives an item Number
  // rejects: "3, 4", "" and "3," are all malformed.
  while (at <= text.size()) {
    const size_t end = std::min(text.find(',', at), text.size());
    const std::string_view item = text.substr(at, end - at);
    at = end + 1;
    // The first dash splits a range: "10-12" gives 10 to 12. "-3", "3-" and "5-3" fail because a
    // side is empty or the range runs backwards.
    const size_t dash = item.find('-');
    const auto first = Number(item.substr(0, dash), 1, MaxReplayFrame);
    const auto last = dash == std::string_view::npos ? first : Number(item.substr(dash + 1), 1, MaxReplayFrame);
    if (!first || !last || *last < *first) return std::nullopt;
    set.Ranges.emplace_back(*first, *last);
    if (end == text.size()) break;
  }
  return set;
}
