/*
 * Renders hall entries as JSON and as the HTML page of the best games. Each name is HTML-escaped
 * before it goes into markup, and each link comes from EntryPath, RecordingPath and WatchLink, so
 * the JSON and the page point at the same addresses. HallPage writes the head with its inline
 * style, then today's board when a date is given, then the full-speed and slower boards through
 * AppendBoard.
 */
#include "hall/hall_page.h"

#include <ctime>

namespace {

// On a phone's 390 px the table drops the day it was taken and puts the links one under
// the other, so that nothing is cut off and every link is a finger's height.
const char* const PageStyle =
    "body{font-family:sans-serif;background:#041c2c;color:#e6f4f1;margin:2em auto;max-width:46em;padding:0 1em}"
    "h1{color:#7fd8e8}h2{color:#a8e6cf;margin-top:2em}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{padding:.3em .6em;text-align:left;border-bottom:1px solid #1d4a5e}"
    "td:nth-child(2){overflow-wrap:anywhere}"
    "td.score,th.score{text-align:right;font-variant-numeric:tabular-nums}"
    "a{color:#ffd166}p.empty{color:#8fb3bf}"
    "a.play{display:inline-block;padding:.6em 1.4em;background:#ffd166;color:#041c2c;border-radius:.4em;"
    "font-weight:bold;text-decoration:none}"
    "td.links a{display:inline-block;padding:.5em 0;min-height:1.5em}"
    "@media (max-width:34em){body{margin:1em auto;padding:0 .5em}h1{font-size:1.5em}"
    "th,td{padding:.3em .3em}.taken{display:none}td.links a{display:block}}";

// The title goes in raw, so a caller passes text already escaped, as HallPage does for the day's
// title. With `withSpeed` both the head and each row gain a column, which keeps the cells lined
// up.
void AppendBoard(std::string& page, const char* title, const std::vector<THallEntry>& entries,
                 const std::string& gamePage, bool withSpeed) {
  page += "<h2>";
  page += title;
  page += "</h2>\n";
  if (entries.empty()) {
    page += "<p class=\"empty\">No game yet.</p>\n";
    return;
  }
  page += "<table>\n<thead><tr><th>#</th><th>Name</th><th class=\"score\">Score</th>";
  if (withSpeed) page += "<th>Speed</th>";
  page += "<th>Played</th><th class=\"taken\">Taken</th><th></th></tr></thead>\n<tbody>\n";
  for (const THallEntry& entry : entries) {
    page += "<tr><td>" + std::to_string(entry.Rank) + "</td><td>" + EscapedHtml(entry.Name) +
            "</td><td class=\"score\">" + std::to_string(entry.Score) + "</td>";
    if (withSpeed) page += "<td>" + std::to_string(entry.Speed) + " %</td>";
    // The first ten characters of UtcTime are the day, "YYYY-MM-DD"; an empty time gives an empty
    // cell.
    page += "<td>" + PlayingTime(entry.Frames) + "</td><td class=\"taken\">" + UtcTime(entry.ReceivedAt).substr(0, 10) +
            "</td><td class=\"links\">";
    // Watch opens the game's page, when there is one to open.
    if (!gamePage.empty()) page += "<a href=\"" + EscapedHtml(WatchLink(gamePage, entry.Id)) + "\">Watch</a> ";
    page += "<a href=\"" + EscapedHtml(RecordingPath(entry.Id)) + "\" download>Recording</a></td></tr>\n";
  }
  page += "</tbody>\n</table>\n";
}

}  // namespace

// Replacing these five characters is enough for text and for attribute values in either quote.
// Every other byte, non-ASCII included, passes unchanged.
std::string EscapedHtml(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

// gmtime_r fails on a time that will not fit in std::tm, and the empty text then stands for it. A
// four-digit year needs 20 of the 32 bytes.
std::string UtcTime(int64_t secondsSince1970) {
  const std::time_t time = std::time_t(secondsSince1970);
  std::tm parts{};
  if (!gmtime_r(&time, &parts)) return "";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Whole seconds only: 9369 frames are 187 s, "3:07", and 186150 frames are 3723 s, "1:02:03". The
// minutes are not padded below an hour.
std::string PlayingTime(int64_t frames) {
  const int64_t seconds = frames / FramesPerSecond;
  auto twoDigits = [](int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  if (seconds >= 3600)
    return std::to_string(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
  return std::to_string(seconds / 60) + ":" + twoDigits(seconds % 60);
}

// The id is joined as it is; the HTML callers escape the whole path.
std::string EntryPath(const std::string& id) { return "/api/games/" + id; }
std::string RecordingPath(const std::string& id) { return EntryPath(id) + "/recording"; }
std::string WatchLink(const std::string& gamePage, const std::string& id) { return gamePage + "#watch=" + id; }

// An entry with a sea date is on the daily board whatever its Board says, and only then carries
// "date". "watch" appears only when a game page is known.
nlohmann::json EntryJson(const THallEntry& entry, const std::string& gamePage) {
  nlohmann::json json{
      {"id", entry.Id},
      {"board", entry.SeaDate.empty() ? BoardName(entry.Board) : "daily"},
      {"rank", entry.Rank},
      {"name", entry.Name},
      {"score", entry.Score},
      {"speed", entry.Speed},
      {"frames", entry.Frames},
      {"playedAt", UtcTime(entry.PlayedAt)},
      {"receivedAt", UtcTime(entry.ReceivedAt)},
      {"recording", RecordingPath(entry.Id)},
  };
  if (!gamePage.empty()) json["watch"] = WatchLink(gamePage, entry.Id);
  if (!entry.SeaDate.empty()) json["date"] = entry.SeaDate;
  return json;
}

std::string HallPage(const std::vector<THallEntry>& fullSpeed, const std::vector<THallEntry>& slower,
                     const std::string& gamePage, const TDayOnThePage& today) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Marovane: the hall of fame</title>\n<style>";
  page += PageStyle;
  page +=
      "</style>\n</head>\n<body>\n<h1>Marovane: the hall of fame</h1>\n"
      "<p>Every game here was played again by the hall, frame for frame, from its recording: "
      "its score is the score the game itself came to.</p>\n";
  if (!gamePage.empty()) page += "<p><a class=\"play\" href=\"" + EscapedHtml(gamePage) + "\">Play Marovane</a></p>\n";
  // The default TDayOnThePage has no date, so the page then shows only the two boards.
  if (!today.Date.empty()) {
    const std::string title = EscapedHtml("Today's sea, " + today.Date);
    AppendBoard(page, title.c_str(), today.Entries, gamePage, true);
  }
  AppendBoard(page, "Full speed", fullSpeed, gamePage, false);
  AppendBoard(page, "Played slower", slower, gamePage, true);
  page += "</body>\n</html>\n";
  return page;
}

std::string JsonText(const nlohmann::json& json) {
  // No indentation, non-ASCII kept as UTF-8, and an invalid byte replaced with U+FFFD where
  // nlohmann would otherwise throw.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
