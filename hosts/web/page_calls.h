// What the page asks of the game and tells it, by the calls the game exports to it
// (page_calls.cpp): the player's first key or tap, the keys of its touch controls, the help
// opened and closed, and what the page and the browser tests read of the game.
#pragma once

#include <functional>

// Shows the page's "Tap or press a key to play" and runs `ready` once the player has done
// so (at once if the page has nothing to show): browsers let a page sound only after
// that. Every caller waiting is called.
void AwaitPlayer(std::function<void()> ready);
