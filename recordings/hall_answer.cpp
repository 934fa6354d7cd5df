#include "recordings/hall_answer.h"

#include <algorithm>
#include <iterator>

namespace {

// What the hall answers to a game sent to it (docs/hall.md): it took it; it had it; and
// the refusals that are the game's own, which sending it again cannot change (not a
// recording, too large, compressed, not played as recorded, no name entered, ...).
constexpr int32_t StatusOfATakenGame = 201;
constexpr int32_t StatusOfAGameHeldAlready = 409;
constexpr int32_t StatusesOfARefusal[] = {400, 411, 413, 415, 422};

// What the player is told of the hall's own words, at most.
constexpr size_t MostReasonLength = 200;

}  // namespace

THallOutcome OutcomeOf(const THallAnswer& answer) {
  // No answer, the hall's own trouble, or too much at once, whoever says so (a proxy
  // before the hall says it too): the game is good, the moment is not.
  if (answer.Status == 0 || answer.Status == 408 || answer.Status == 429 || answer.Status >= 500)
    return THallOutcome::TryLater;
  // A proxy's 403, a captive portal's page, a plain server's 404 for an address that is
  // the game's page: whoever said it, it was not the hall, and the game is not refused.
  if (!answer.HallJson) return THallOutcome::NoHallThere;
  if (answer.Status == StatusOfATakenGame) return THallOutcome::Taken;
  if (answer.Error.empty()) return THallOutcome::NoHallThere;
  if (answer.Status == StatusOfAGameHeldAlready) return THallOutcome::AlreadyThere;
  if (std::find(std::begin(StatusesOfARefusal), std::end(StatusesOfARefusal), answer.Status) !=
      std::end(StatusesOfARefusal))
    return THallOutcome::Refused;
  // The hall's 404 or 405 (an address with a path the hall does not serve games at), or
  // an answer no hall gives to a game: the address is wrong, not the game.
  return THallOutcome::NoHallThere;
}

std::string PrintableHallText(const std::string& text) {
  std::string out;
  for (const char c : text.substr(0, MostReasonLength)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  return out;
}
