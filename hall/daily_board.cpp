/*
 * Turns the day board's rules into checks that give nothing when a recording passes and a 422
 * verdict naming the reason when it does not; DailySql holds the statements both stores run to tag
 * a game's date and to read a date's best games.
 */
#include "hall/daily_board.h"

#include "recordings/format.h"

namespace {

constexpr int32_t StatusUnprocessable = 422;

}  // namespace

std::optional<TVerdict> DailySeedRefusal(const TRecording& recording) {
  std::string why;
  if (HoldsTheSeedsOfItsDay(recording, why)) return std::nullopt;
  return Refusal(StatusUnprocessable, "not-the-days-sea", "it claims a day's sea, but " + why);
}

// Two days open: a sea of day D is taken on D and on D+1, and refused from D+2 on.
bool DayStillTaken(const TSeaDate& date, const TSeaDate& today) { return date == today || date == DayBefore(today); }

std::optional<TVerdict> DailyWindowRefusal(const TRecording& recording, const TSeaDate& today) {
  if (!recording.DailySea || DayStillTaken(*recording.DailySea, today)) return std::nullopt;
  return Refusal(StatusUnprocessable, "day-closed",
                 "the board of the sea of " + SeaDateText(*recording.DailySea) + " takes games on that day and the " +
                     "next (UTC); today is " + SeaDateText(today));
}

namespace DailySql {
const char* const SetDate = "UPDATE hall_games SET sea_date = $2 WHERE id = $1";
// Equal scores rank by seq, the lower first; $2 bounds the rows.
const char* const Top =
    "SELECT id, board, score, name, speed, frames, played_at, received_at FROM hall_games WHERE sea_date = $1"
    " ORDER BY score DESC, seq ASC LIMIT $2";
}  // namespace DailySql
