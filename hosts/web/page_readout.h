// What the web page shows of the game outside its picture, large, where the picture is
// too small to read on a phone: the score, lives and level, as the game holds them.
#pragma once

#include <cstdint>

// `playing`: a game is on (or over, its score still shown), not the title.
void TellPageTheReadout(int32_t score, int32_t lives, int32_t level, bool playing);
