#include "recordings/hall_answer.h"

namespace {

// What the player is told of the hall's own words, at most.
constexpr size_t MostReasonLength = 200;

}  // namespace

THallOutcome OutcomeOf(const THallAnswer& answer) {
  if (answer.Status == 201 || answer.Status == 200) return THallOutcome::Taken;
  if (answer.Status == 409) return THallOutcome::AlreadyThere;
  // The hall's own trouble, or too much at once: the game is good, the moment is not.
  if (answer.Status == 0 || answer.Status == 408 || answer.Status == 429 || answer.Status >= 500)
    return THallOutcome::TryLater;
  if (answer.Status >= 400) return THallOutcome::Refused;
  // Anything else (a redirection, say) is no hall's answer: try again later rather than
  // drop the game.
  return THallOutcome::TryLater;
}

std::string PrintableHallText(const std::string& text) {
  std::string out;
  for (const char c : text.substr(0, MostReasonLength)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  return out;
}
