// The board of a day's sea: the games of one date's sea (recordings/daily_sea.h), ranked
// by score whatever their speed, since every one of them met the same world and draws.
// It takes a game whose seeds are its date's, and only on that day or the day after in
// UTC: a game sent late still counts, and an old one cannot be aimed at a day's board
// once the day is gone. Both stores keep the date in a column of its own, added in place
// to a table made before it; the games of a day's sea stand on no other board.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hall/verdict.h"
#include "recordings/daily_sea.h"

inline const char* const DailyBoardName = "daily";

// A recording that claims a day's sea with seeds that are not its date's: 422
// `not-the-days-sea`. Nothing for a game of the clock's seeds or of its day's.
std::optional<TVerdict> DailySeedRefusal(const TRecording& recording);
// Whether the board of `date` still takes games on `today`: that day and the next.
bool DayStillTaken(const TSeaDate& date, const TSeaDate& today);
// A day's sea sent outside its day and the next: 422 `day-closed`.
std::optional<TVerdict> DailyWindowRefusal(const TRecording& recording, const TSeaDate& today);

// What both stores run for the board, parameters as in HallSql; the column `sea_date` is
// made with the table (HallSchema).
namespace DailySql {
extern const char* const SetDate;  // id, date
extern const char* const Top;      // date, limit: the entries' columns, best first
}  // namespace DailySql
