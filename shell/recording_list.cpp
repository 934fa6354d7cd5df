#include "shell/recording_list.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

#include "recordings/folder.h"
#include "recordings/stream.h"

namespace {

constexpr int64_t FrameMs = 20;
constexpr size_t NameWidth = 20;

// The time of play, from the seed of the play start, which is the recording's second
// (its world's own comes first): its frames, 20 ms each, as the hall counts a game's
// length; and the time the game's clock moved on with no frame run (the window behind
// another, the help up), which a frame's LagCount above one holds.
struct TPlayTime {
  int64_t PlayedMs = 0;
  int64_t PausedMs = 0;
};

TPlayTime PlayTimeOf(const TRecording& recording) {
  TRecordingCursor cursor(recording.Stream);
  int32_t seeds = 0;
  TPlayTime time;
  while (const auto item = cursor.Next()) {
    if (item->Kind == TRecordedItem::SeedItem) ++seeds;
    if (item->Kind != TRecordedItem::FrameItem || seeds < 2) continue;
    time.PlayedMs += FrameMs * (1 + cursor.SkipRestOfRun());
    time.PausedMs += FrameMs * std::max<int64_t>(0, int64_t(item->LagCount) - 1);
  }
  return time;
}

std::string Clock(int64_t ms) {
  const int64_t seconds = ms / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

std::string LocalTime(int64_t since1970) {
  const std::time_t when = std::time_t(since1970);
  std::tm local{};
  if (!::localtime_r(&when, &local)) local = std::tm{};
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// Only what prints: the files may have been written by anyone.
std::string Printable(const std::string& text) {
  std::string out;
  for (const char c : text) out += c >= ' ' && c <= '~' ? c : '?';
  return out;
}

// A name as the table shows it, without the underscores after it.
std::string NameOf(const std::string& name) {
  std::string out = Printable(name);
  while (!out.empty() && (out.back() == '_' || out.back() == ' ')) out.pop_back();
  return out.substr(0, NameWidth);
}

}  // namespace

std::string RecordingListText(const std::string& folder) {
  if (folder.empty()) return "There is no home folder, so there are no recorded games.\n";
  const std::vector<std::string> names = RecordingsNewestFirst(folder);
  if (names.empty()) return "No recorded games yet in " + folder + ".\n";
  std::map<std::string, std::string> entered;
  for (const THighScoreLink& link : ReadHighScoreLinks(folder)) entered[link.Recording] = NameOf(link.Name);

  std::string text = "Recorded games in " + folder + ", newest first (watch one with marovane --play FILE):\n";
  for (const std::string& name : names) {
    std::string error;
    const auto recording = ReadRecordingFile((std::filesystem::path(folder) / name).string(), error);
    char line[256];
    if (!recording) {
      std::snprintf(line, sizeof line, "%s: cannot be read: %s\n", name.c_str(),
                    Printable(error).substr(0, 120).c_str());
    } else {
      const auto found = entered.find(name);
      const std::string who = found != entered.end() && !found->second.empty() ? found->second : "-";
      const TPlayTime time = PlayTimeOf(*recording);
      std::snprintf(line, sizeof line, "%s  %5u points  %6s played  %6s paused  %-20s  %s\n",
                    LocalTime(recording->PlayStartedAt).c_str(), unsigned(recording->FinalScore),
                    Clock(time.PlayedMs).c_str(), Clock(time.PausedMs).c_str(), who.c_str(), name.c_str());
    }
    text += line;
  }
  return text;
}
