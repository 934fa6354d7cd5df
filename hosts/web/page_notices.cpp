/*
 * Passes the game's notices to the web page with JavaScript run in place. Each notice calls a
 * Module handler only when the page defines one; without it the notice is lost. Booleans cross as
 * 0 or 1, and strings as pointers that UTF8ToString reads during the call.
 */
#include "hosts/web/page_notices.h"

#include <emscripten.h>

void TellPageNameEntry(bool typing) {
  EM_ASM(
      {
        if (Module.onNameEntry) Module.onNameEntry($0 != 0);
      },
      typing ? 1 : 0);
}

void TellPageTheReadout(int32_t score, int32_t lives, int32_t level, bool playing) {
  EM_ASM(
      {
        if (Module.onReadout) Module.onReadout($0, $1, $2, $3 != 0);
      },
      score, lives, level, playing ? 1 : 0);
}

void TellPageTitleShown(bool shown) {
  EM_ASM(
      {
        if (Module.onTitleShown) Module.onTitleShown($0 != 0);
      },
      shown ? 1 : 0);
}

void TellPageTheGameEnded() {
  EM_ASM({
    if (Module.onGameEnded) Module.onGameEnded();
  });
}

// Every line reaches the console with the prefix, whether or not the page has the handler; the
// Error level uses console.error.
void TellPageALine(const char* handler, const std::string& line, TConsoleLevel level) {
  EM_ASM(
      {
        var handler = UTF8ToString($0);
        var line = UTF8ToString($1);
        if ($2)
          console.error('marovane: ' + line);
        else
          console.log('marovane: ' + line);
        if (Module[handler]) Module[handler](line);
      },
      handler, line.c_str(), level == TConsoleLevel::Error ? 1 : 0);
}

void TellPageTheRecordingIsRefused(const std::string& why) {
  TellPageALine("onWatchRefused", why, TConsoleLevel::Error);
}

// The frame counts cross as doubles, which hold whole numbers exactly up to 2^53.
void TellPageTheWatchEnded(const TWatchEnding& ending) {
  EM_ASM(
      {
        // In parentheses: a comma outside them would end the macro's first argument.
        var ending = ({
          asRecorded : $0 != 0,
          stopped : $1 != 0,
          divergence : UTF8ToString($2),
          framesRun : $3,
          framesRecorded : $4,
          score : $5
        });
        console.log('marovane: the recorded game ended: ' + JSON.stringify(ending));
        if (Module.onWatchEnded) Module.onWatchEnded(ending);
      },
      ending.AsRecorded ? 1 : 0, ending.Stopped ? 1 : 0, ending.Divergence.c_str(), double(ending.FramesRun),
      double(ending.FramesRecorded), ending.Score);
}
