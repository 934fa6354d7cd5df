/*
 * Turns a moment or a written date into a calendar day, a day into its two seeds, and checks or
 * supplies those seeds. SeaDateAt floors seconds to a day count and DateOfDay turns that count
 * into a date; SeedsOfTheSea runs SplitMix64 twice from the date's digits. HoldsTheSeedsOfItsDay
 * compares a recording's seeds with these, and TDailySeaHost hands them to the game in turn,
 * fixing the date on the first request of each pair.
 */
#include "recordings/daily_sea.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "recordings/format.h"
#include "recordings/stream.h"

namespace {

constexpr int64_t SecondsPerDay = 86'400;

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Expects a month from 1 to 12; IsSeaDate tests that range before calling, and DayBefore passes
// only a month of at least 1.
int32_t DaysInMonth(int32_t year, int32_t month) {
  constexpr int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Howard Hinnant's civil-from-days: the proleptic Gregorian date of a day counted from
// 1970-01-01, without the C library's time zone.
TSeaDate DateOfDay(int64_t day) {
  day += 719'468;
  // Floor division, so that a negative day falls into the era below instead of rounding toward
  // zero.
  const int64_t era = (day >= 0 ? day : day - 146'096) / 146'097;
  const int64_t dayOfEra = day - era * 146'097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int32_t day1 = int32_t(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  // Months are counted from March, which puts February and its leap day last; January and February
  // then belong to the next civil year, hence the +1 below.
  const int32_t month = int32_t(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const int32_t year = int32_t(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return TSeaDate{year, month, day1};
}

// Each call advances the state and mixes it, so two calls from the same start give two different
// seeds.
uint64_t SplitMix64(uint64_t& state) {
  state += 0x9E3779B97F4A7C15ull;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

std::string SeaDateText(const TSeaDate& date) {
  char text[16];
  // Zero-padded, so month 3 and day 5 are written 03 and 05, the form ParseSeaDate reads back.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(date.Year), int(date.Month), int(date.Day));
  return text;
}

bool IsSeaDate(const TSeaDate& date) {
  return date.Year >= FirstSeaYear && date.Year <= LastSeaYear && date.Month >= 1 && date.Month <= 12 &&
         date.Day >= 1 && date.Day <= DaysInMonth(date.Year, date.Month);
}

std::optional<TSeaDate> ParseSeaDate(const std::string& text) {
  // Only the exact ten-character form is read; a non-digit makes number give -1, which IsSeaDate
  // rejects, as it rejects a 30th of February.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t length) {
    int32_t value = 0;
    for (size_t k = from; k < from + length; ++k) {
      if (text[k] < '0' || text[k] > '9') return -1;
      value = value * 10 + (text[k] - '0');
    }
    return value;
  };
  const TSeaDate date{number(0, 4), number(5, 2), number(8, 2)};
  if (!IsSeaDate(date)) return std::nullopt;
  return date;
}

TSeaDate SeaDateAt(int64_t seconds) {
  // Rounds toward the earlier day: -1 second gives day -1 where plain division would give day 0.
  const int64_t day = seconds >= 0 ? seconds / SecondsPerDay : -((-seconds + SecondsPerDay - 1) / SecondsPerDay);
  return DateOfDay(day);
}

// From the first of a month it goes to the last day of the month before, measured in that year, so
// the first of March in a leap year gives the 29th of February.
TSeaDate DayBefore(const TSeaDate& date) {
  if (date.Day > 1) return TSeaDate{date.Year, date.Month, date.Day - 1};
  if (date.Month > 1) return TSeaDate{date.Year, date.Month - 1, DaysInMonth(date.Year, date.Month - 1)};
  return TSeaDate{date.Year - 1, 12, 31};
}

TSeaSeeds SeedsOfTheSea(const TSeaDate& date) {
  // year*10000 + month*100 + day; with month and day both below 100, two different valid dates
  // never share a start.
  uint64_t state = uint64_t(date.Year) * 10'000 + uint64_t(date.Month) * 100 + uint64_t(date.Day);
  TSeaSeeds seeds;
  seeds.World = SplitMix64(state);
  seeds.PlayStart = SplitMix64(state);
  return seeds;
}

std::string SeaTitle(const TSeaDate& date) { return "Today's sea, " + SeaDateText(date); }

// Seeds are collected in stream order; on a frame item the rest of its run is skipped instead of
// being read item by item.
bool HoldsTheSeedsOfItsDay(const TRecording& recording, std::string& why) {
  if (!recording.DailySea) return true;
  const TSeaSeeds seeds = SeedsOfTheSea(*recording.DailySea);
  std::vector<uint64_t> taken;
  TRecordingCursor cursor(recording.Stream);
  while (auto item = cursor.Next()) {
    if (item->Kind == TRecordedItem::SeedItem) taken.push_back(item->Seed);
    if (item->Kind == TRecordedItem::FrameItem) cursor.SkipRestOfRun();
  }
  // Exactly two seeds, the world's and then the play start's; a third seed, a missing one or the
  // two swapped all fail.
  if (taken != std::vector<uint64_t>{seeds.World, seeds.PlayStart}) {
    why = "its seeds are not those of the sea of " + SeaDateText(*recording.DailySea);
    return false;
  }
  return true;
}

TDailySeaHost::TDailySeaHost(std::unique_ptr<THost> inner, std::function<int64_t()> secondsNow)
    : TWrappingHost(std::move(inner)), FSecondsNow(std::move(secondsNow)) {}

uint64_t TDailySeaHost::RandomSeed() {
  // Requests 1, 3, 5 and so on are the world's and take the date; the others reuse FDate as the
  // request before it set it.
  const bool world = FSeedsGiven++ % 2 == 0;
  if (world) {
    // The injected clock is used when given, else std::time; the status line changes only when the
    // date is taken.
    FDate = SeaDateAt(FSecondsNow ? FSecondsNow() : int64_t(std::time(nullptr)));
    Inner().SetStatusLine(SeaTitle(*FDate));
  }
  const TSeaSeeds seeds = SeedsOfTheSea(*FDate);
  return world ? seeds.World : seeds.PlayStart;
}
