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

// The answer to one game, from the hall or from whatever answered at its address.
struct THallAnswer {
  int32_t Status = 0;  // the HTTP status; 0 when no answer came
  // The body was a JSON object (application/json), as every answer of the hall is. A
  // proxy's, a captive portal's or a plain web server's page is not.
  bool HallJson = false;
  std::string Location;  // where the hall keeps the entry, when it took it
  std::string Error;     // the hall's word for a refusal (from its JSON), or why no answer came
  std::string Reason;    // the hall's sentence for a refusal (from its JSON)
};

enum class THallOutcome {
  Taken,         // the hall keeps it now
  AlreadyThere,  // the hall had it already
  Refused,       // for good: the hall's own word that the game is no entry for it
  TryLater,      // no answer, or the hall (or a proxy before it) cannot take it now
  NoHallThere,   // something answered that is not a hall taking games: the address is wrong
};
// Only the hall's own word takes a game off the queue: taken, already there, or refused
// in the hall's JSON. Anything else keeps it to be tried again.
THallOutcome OutcomeOf(const THallAnswer& answer);

// What the hall wrote, as the player is shown it: printable ASCII only, and not too long.
std::string PrintableHallText(const std::string& text);
