// Whole games for the hall's tests, played by the headless game with the recorder
// attached as the program attaches it: from the title through play to a game over, the
// name typed and stored, and back to the title. The fish is steered one way and never
// let go, so that it loses its lives within a couple of thousand frames; the table it is
// played against holds nobody worth beating (every entry -1), so that any score is
// offered the name entry.
//
// make_hall_games writes them into a folder before the tests run (the ctest fixture
// HallGames); the tests read them from there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace HallGames {
// Two hundred games, all different: a few games played to the name entry, each finished
// under many names. NNN.mvrec, from 000.
constexpr int32_t BurstCount = 200;
std::string BurstFile(int32_t index);
// At full speed, under the name ACE.
inline const char* const Whole = "whole.mvrec";
// A game at 70 per cent, under the name ACE.
inline const char* const Slow = "slow.mvrec";
// A name with every character HTML and JSON must escape that the name entry types.
inline const char* const MarkupName = "markup-name.mvrec";
inline const char* const MarkupNameText = "<B&\"'>";
// The play of Whole, its name stored, then 0 to 10 frames on before it is given up:
// one play in eleven files, each differing only after the name went into the table.
constexpr int32_t MostTrailingFrames = 10;
std::string TrailingFile(int32_t frames);
// A game over whose score beat no entry of the table it was played against.
inline const char* const NoEntry = "no-entry.mvrec";
// The game after a stored name and button 1: it begins at that restart, where the name
// entry still stands as stored, and is given up without one of its own.
inline const char* const AfterAStoredName = "after-a-stored-name.mvrec";
// Games of a day's sea, played when the games are made: two of today's (UTC) under the
// names DAY and TWO, steered apart, and one of the sea of three days before, under DAY.
inline const char* const DailyToday = "daily-today.mvrec";
inline const char* const DailyTodayOther = "daily-today-other.mvrec";
inline const char* const DailyLongAgo = "daily-long-ago.mvrec";
}  // namespace HallGames

// Plays them all into `folder`; returns what went wrong, or nothing.
std::string MakeHallGames(const std::string& folder);

class TGameRecorder;

// Plays the first of them into a scratch `folder` (removed after), with a recorder that
// `prepare` sees first: the name is stored and the game given up, so that its recording
// is written. Returns what went wrong, or nothing.
std::string PlayAGameIntoTheTable(const std::string& folder, const std::string& name,
                                  const std::function<void(TGameRecorder&)>& prepare);
