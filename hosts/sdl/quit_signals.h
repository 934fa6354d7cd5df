// SIGINT (Ctrl+C in the terminal the game was started from), SIGTERM (a logout, a
// system going down, kill) and SIGHUP (the terminal it was started from closed) end the
// game as closing its window does: the loop hears a Quit, a game in play is kept as a
// recording, and everything is put away. Without this a signal would end the process on
// the spot, and the game under way with it.
#pragma once

class TQuitSignals {
 public:
  // Takes the three signals for as long as this lives; the handlers before it come back
  // afterwards. A second signal, should the game not end, ends the process at once.
  TQuitSignals();
  ~TQuitSignals();
  TQuitSignals(const TQuitSignals&) = delete;
  TQuitSignals& operator=(const TQuitSignals&) = delete;

  // Whether a signal came since the last call.
  bool Take();
};
