#include "hosts/web/page_calls.h"

#include <emscripten.h>

#include <utility>
#include <vector>

#include "components/application.h"
#include "components/dxinput.h"
#include "components/dxtimer.h"
#include "hosts/web/web_host.h"

namespace {

std::vector<std::function<void()>> WaitingForThePlayer;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void marovane_player_here() {
  std::vector<std::function<void()>> waiting = std::exchange(WaitingForThePlayer, {});
  for (const std::function<void()>& ready : waiting) {
    if (ready) ready();
  }
}

void AwaitPlayer(std::function<void()> ready) {
  WaitingForThePlayer.push_back(std::move(ready));
  EM_ASM({
    if (Module.onAwaitPlayer)
      Module.onAwaitPlayer();
    else
      Module.ccall('marovane_player_here', null, [], []);
  });
}

// A key pressed or let go by the page for the player (a virtual-key code): its touch
// controls, and the name field it offers on a touch screen.
extern "C" EMSCRIPTEN_KEEPALIVE void marovane_key(int key, int down) {
  if (TWebHost* host = CurrentWebHost(); host && key > 0 && key < 256) host->PressKey(uint16_t(key), down != 0);
}

// The player asked for the help (the page's button, F2, the touch layout's "?"): the page
// is handed what to draw, and says whether the help opened.
extern "C" EMSCRIPTEN_KEEPALIVE int marovane_open_help() {
  TWebHost* host = CurrentWebHost();
  return host && host->OpenHelp() ? 1 : 0;
}

// The player is back from the help: the game goes on.
extern "C" EMSCRIPTEN_KEEPALIVE void marovane_close_help() {
  if (TWebHost* host = CurrentWebHost()) host->CloseHelp();
}

// Frames run so far, for the page and for measuring the frame rate from outside.
extern "C" EMSCRIPTEN_KEEPALIVE double marovane_frames_run() {
  int64_t frames = 0;
  if (Application) {
    for (const TDXTimer* timer : Application->Timers) frames += timer->EventCount();
  }
  return double(frames);
}

// Real time dropped rather than raced through (see RunBrowserLoop), in milliseconds, and
// how many times: the pace's measurements leave it out.
extern "C" EMSCRIPTEN_KEEPALIVE double marovane_dropped_ms() {
  return CurrentWebHost() ? CurrentWebHost()->DroppedMs() : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int marovane_drops() { return CurrentWebHost() ? CurrentWebHost()->Drops() : 0; }

// For the browser tests: what the keys, pads and touch controls hold right now, as the
// game's input states (bit 0 up, 1 down, 2 left, 3 right, 4 button 1, 5 button 2).
extern "C" EMSCRIPTEN_KEEPALIVE int marovane_input_held() {
  if (!Application || !Application->Input) return 0;
  return int(Application->Input->HeldNow().to_ulong() & 0x3F);
}
