// The help in the browser: the page the game makes for the host (the chart of what to
// eat and what kills, the controls) handed to the web page, which draws it over the
// picture at the picture's size, never into it. While it is up the game waits (the
// host's OpenHelp), and the first key or tap takes it away.
#pragma once

#include <string>

#include "components/host_page.h"

// Whether the game offers its help now (the page shows its button and takes F2), and
// the line a new player sees over the title with it ("Z or Space to start · F2 for help").
void TellPageTheHelpOffered(bool offered, const std::string& hint);

// The help page handed to the page to draw: boxes and text as JSON, the pictures'
// pixels straight from the module's memory.
void HandPageTheHelp(const THostPage& page);
