// What the host shows a player who asks for help (F1, or a short press of a pad's Back):
// a page over the paused game with the controls, by the player's own bindings, and a
// chart of the creatures with the game's own pictures: what each is worth, and at which
// of the fish's growth stages it is food and at which it kills. The chart is read off the
// kind table, so it says what the game does. And the one line a new player sees over the
// title.
#pragma once

#include <string>

#include "components/host_page.h"
#include "files/bindings.h"

class TForm1;

// The page as the game stands: the column of the fish's present stage is marked while
// a game is played.
THostPage MakeHelpPage(TForm1& form, const TBindings& bindings);

// "Z or Space to start · F1 for help", by the player's bindings.
std::string FirstStartHint(const TBindings& bindings);

// What a game that did not reach the table needed, said over the title after it:
// "The table starts at 1,000 — you made 340". `tableStartsAt` is entry ten's score.
std::string TableHint(int32_t score, int32_t tableStartsAt);
