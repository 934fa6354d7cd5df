// The program in a web page: the page's session (shell/web_session.h) plays the game, or,
// with #watch=ID in the page's address, a recording of the site's hall, which the page
// has fetched (MAROVANE_WATCH names the file), or with #daily today's sea
// (MAROVANE_DAILY). main returns at once; the page runs on, and the game with it.
#include <cstdlib>

#include "shell/web_session.h"

int main() {
  // The session lives as long as the page: main's return ends nothing in a page.
  static TWebSession session;
  if (const char* watch = std::getenv("MAROVANE_WATCH")) return session.Watch(watch);
  if (const char* daily = std::getenv("MAROVANE_DAILY"); daily && *daily == '1') return session.PlayTodaysSea();
  return session.Play();
}
