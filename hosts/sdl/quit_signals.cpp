#include "hosts/sdl/quit_signals.h"

#include <signal.h>

namespace {

constexpr int QuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int QuitSignalCount = int(sizeof QuitSignals / sizeof QuitSignals[0]);

volatile sig_atomic_t SignalHeard = 0;
struct sigaction Before[QuitSignalCount];

void HearSignal(int) { SignalHeard = 1; }

}  // namespace

TQuitSignals::TQuitSignals() {
  SignalHeard = 0;
  struct sigaction hear {};
  hear.sa_handler = HearSignal;
  sigemptyset(&hear.sa_mask);
  // Once heard, the signal ends the process as it always did: a game that is stuck can
  // still be stopped.
  hear.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int i = 0; i < QuitSignalCount; ++i) sigaction(QuitSignals[i], &hear, &Before[i]);
}

TQuitSignals::~TQuitSignals() {
  for (int i = 0; i < QuitSignalCount; ++i) sigaction(QuitSignals[i], &Before[i], nullptr);
}

bool TQuitSignals::Take() {
  if (!SignalHeard) return false;
  SignalHeard = 0;
  return true;
}
