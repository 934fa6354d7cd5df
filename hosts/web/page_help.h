// The help in the browser: the page the game makes for the host (the chart of what to
// eat and what kills, the controls) handed to the web page, which draws it over the
// picture at the picture's size, never into it. While it is up the game waits, as behind
// another window, and the first key or tap takes it away.
#pragma once

#include <functional>
#include <string>

#include "components/host_page.h"

// How to make the help page; made afresh each time the player asks, so that it shows
// where the game stands. None: the page offers no help. `hint` is the line a new player
// sees over the title ("Z or Space to start · F2 for help").
void OfferHelpToThePage(std::function<THostPage()> make, const std::string& hint);
