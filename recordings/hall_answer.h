// What a hall of fame answers to a game sent to it, and what becomes of the game then:
// the same for the desktop's sender (hall_sender.h, on libcurl) and the browser's (the
// page's fetch, hall_queue.h).
#pragma once

#include <cstdint>
#include <string>

// The folder beside the recordings where games wait to be sent.
inline const char* const HallQueueFolderName = "hall-queue";

// How long a sender waits for the hall's answer (the hall plays the game again before it
// answers: a long game takes a while), and how much of it is read (a refusal says what it
// is in a small JSON object; anything longer is not the hall's).
constexpr int32_t HallAnswerSeconds = 120;
constexpr int32_t MostHallAnswerBytes = 64 << 10;

// The hall's answer to one game.
struct THallAnswer {
  int32_t Status = 0;    // the HTTP status; 0 when no answer came
  std::string Location;  // where the hall keeps the entry, when it took it
  std::string Error;     // the hall's word for a refusal, or why no answer came
  std::string Reason;    // the hall's sentence for a refusal
};

enum class THallOutcome {
  Taken,         // the hall keeps it now
  AlreadyThere,  // the hall had it already
  Refused,       // for good: the game is no entry for the hall
  TryLater,      // no answer, or the hall cannot take it now
};
THallOutcome OutcomeOf(const THallAnswer& answer);

// What the hall wrote, as the player is shown it: printable ASCII only, and not too long.
std::string PrintableHallText(const std::string& text);
