// `marovane --list`: the recorded games in their folder, newest first, a line each: when
// play began, the score, how long the game was played (the wait on the title left out,
// as watching leaves it out) and the name it entered into the high-score table.
#pragma once

#include <string>

std::string RecordingListText(const std::string& folder);
