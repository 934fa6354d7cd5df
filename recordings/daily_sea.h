// Today's sea: one game a day that everyone meets alike. The two seeds the game takes,
// the world's in FormCreate and the play start's on the title, come from the date in UTC
// by one fixed rule instead of from the clock, so that every player of a day starts the
// same world with the same draws; what each one does with it is their own. The rule is
// written here once, and docs/recordings.md says it for whoever checks a game elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "components/wrapping_host.h"

struct TRecording;

// A day of the calendar, as the date of a day's sea.
struct TSeaDate {
  int32_t Year = 1970;
  int32_t Month = 1;
  int32_t Day = 1;
  bool operator==(const TSeaDate&) const = default;
  auto operator<=>(const TSeaDate&) const = default;
};

// The first and last years a day's sea can be of: play begins no earlier, and the
// recordings' dates are written in four digits.
constexpr int32_t FirstSeaYear = 1970;
constexpr int32_t LastSeaYear = 9999;

// "2026-12-17"
std::string SeaDateText(const TSeaDate& date);
// A date written so, of a day the calendar has; nothing otherwise.
std::optional<TSeaDate> ParseSeaDate(const std::string& text);
// Whether it is a day of the calendar within the years above.
bool IsSeaDate(const TSeaDate& date);
// The day in UTC at `seconds` after 1970, and the day before a date.
TSeaDate SeaDateAt(int64_t seconds);
TSeaDate DayBefore(const TSeaDate& date);

// The seeds of a date's sea: SplitMix64 started from the date's digits read as one
// decimal number (20261217), its first output the world's seed and its second the play
// start's.
struct TSeaSeeds {
  uint64_t World = 0;
  uint64_t PlayStart = 0;
  bool operator==(const TSeaSeeds&) const = default;
};
TSeaSeeds SeedsOfTheSea(const TSeaDate& date);

// "Today's sea, 2026-12-17": what the player is told while the day's sea is played.
std::string SeaTitle(const TSeaDate& date);

// Whether a recording that says it is of a day's sea holds that day's seeds, its world's
// and its play start's and no other; a recording of a sea of the clock passes. When not,
// `why` says so in one line.
bool HoldsTheSeedsOfItsDay(const TRecording& recording, std::string& why);

// The host of a day's sea: it gives the game the date's seeds instead of the clock's.
// The game seeds its generator twice a game, when FormCreate builds the world and when
// play starts on the title, and never otherwise, so the seeds it asks for take turns,
// the world's and the play start's. The date is taken when the world is built: a game
// under way at midnight finishes on its own day, and a restart after it builds the new
// day's sea. The host below is told the sea's title as its status line.
class TDailySeaHost : public TWrappingHost {
 public:
  // `secondsNow` is the wall clock in seconds since 1970 (the real one when none).
  explicit TDailySeaHost(std::unique_ptr<THost> inner, std::function<int64_t()> secondsNow = nullptr);

  uint64_t RandomSeed() override;

  // The date of the world built last; nothing before the first.
  std::optional<TSeaDate> SeaOfTheWorld() const { return FDate; }

 private:
  std::function<int64_t()> FSecondsNow;
  std::optional<TSeaDate> FDate;
  uint64_t FSeedsGiven = 0;
};
