/*
 * Hands the score, lives, level and playing to the page's onReadout, when it defines one.
 */
#include "hosts/web/page_readout.h"

#include <emscripten.h>

void TellPageTheReadout(int32_t score, int32_t lives, int32_t level, bool playing) {
  EM_ASM(
      {
        if (Module.onReadout) Module.onReadout($0, $1, $2, $3 != 0);
      },
      score, lives, level, playing ? 1 : 0);
}
