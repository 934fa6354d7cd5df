// What the hall shows: an entry as JSON, and the page of the best games. A name comes
// from a game someone played, so it is always written escaped: as a JSON string, or in
// HTML with its markup characters as entities.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hall/hall_store.h"

// The frames of the game's clock in a second.
constexpr int64_t FramesPerSecond = 50;

std::string EscapedHtml(const std::string& text);
// "2026-12-16T19:04:33Z", in UTC.
std::string UtcTime(int64_t secondsSince1970);
// How long a game of `frames` took at full speed: "3:07", or "1:02:03" past an hour.
std::string PlayingTime(int64_t frames);

// Where an entry's own things are: its facts, its recording, and the game's page that
// plays it (`gamePage` followed by #watch=ID). An empty `gamePage`: the hall knows of no
// page of the game, and links to none (no "Play", no "Watch").
std::string EntryPath(const std::string& id);
std::string RecordingPath(const std::string& id);
std::string WatchLink(const std::string& gamePage, const std::string& id);

nlohmann::json EntryJson(const THallEntry& entry, const std::string& gamePage);
// Today's board on the page: its date and its best.
struct TDayOnThePage {
  std::string Date;
  std::vector<THallEntry> Entries;
};
// The whole page: the best of each board, today's sea first.
std::string HallPage(const std::vector<THallEntry>& fullSpeed, const std::vector<THallEntry>& slower,
                     const std::string& gamePage, const TDayOnThePage& today = {});
// A JSON text that is always valid UTF-8: a byte that is not becomes U+FFFD.
std::string JsonText(const nlohmann::json& json);
