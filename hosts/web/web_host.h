// The browser's host: the game in a web page, on SDL built for WebAssembly. The picture
// goes to the page's canvas (web_video.h), keys and sound are SDL's, as on the desktop,
// game pads the browser's own (web_pads.h), and the page's touch controls press the
// keyboard's keys. A page cannot be made to wait, so the browser's animation frames call
// the event loop instead of Run() (browser_loop.h), with the game's clock moved on frame
// by frame (web_clock.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "components/host.h"

// The host as the browser's loop and the page's calls reach it.
class TWebHost : public THost {
 public:
  // The pads, read once an animation frame.
  virtual void ReadPads() = 0;
  // How many game frames are due at the animation frame that began at `now` (the
  // browser's milliseconds); none while the page is not in front.
  virtual int32_t FramesDue(double now) = 0;
  // The clock moves on to the next game frame.
  virtual void StepClock() = 0;
  // The end of the animation frame: the newest picture, once.
  virtual void ShowFrame() = 0;
  // A key the page presses for the player: its touch controls and the name field of a
  // touch screen. The game hears it as it hears the keyboard's.
  virtual void PressKey(uint16_t key, bool down) = 0;
  // Real time dropped rather than raced through, in milliseconds, and how many times.
  virtual double DroppedMs() const = 0;
  virtual int32_t Drops() const = 0;
  // The player asked for the help (the page's button, its key, the touch layout's "?"):
  // the page is handed the help page to draw over the picture (page_help.h), and the game
  // waits behind it, as behind another window, letting go of every key. Asked again while
  // it is up, or with no help page set, nothing happens. True when the help is up.
  virtual bool OpenHelp() = 0;
  // The player is back: the game goes on.
  virtual void CloseHelp() = 0;
};

// `hint`: a new player's line over the title ("Z or Space to start · F2 for help"), which
// the page shows while the game offers its help (SetHelpPage).
std::unique_ptr<THost> CreateWebHost(std::string hint = {});
// The host made last, while it lives and until StopBrowserLoop; none otherwise.
TWebHost* CurrentWebHost();
void ForgetCurrentWebHost();
