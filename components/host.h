// The one seam between the game and the machine: the window and its flips, the clock,
// events, the sound device and the message box. The SDL host drives real devices; the
// headless host stands in for them in tests and tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "components/host_page.h"
#include "components/types.h"

class TDirectDrawSurface;

// What the game shows, as far as the host needs to know it to read the keys and pads and
// to draw over the picture; telling it changes nothing in the game.
enum class TGameScreen {
  Title,      // the title screen
  Play,       // play, and a game over while no name is typed
  NameEntry,  // a name is typed into the high-score table: keys type what they show
  Watching,   // a recorded game is played back: the keys are the watcher's
};

struct THostEvent {
  enum TKind {
    None,
    Quit,     // the window was closed
    KeyDown,  // Key: virtual-key code; Repeat: held down and repeating
    KeyUp,
    JoyAxis,    // Axis 0 horizontal, 1 vertical; Value -1000..1000
    JoyButton,  // Button 1..32; Pressed
    FocusGained,
    FocusLost,
  };
  TKind Kind = None;
  uint16_t Key = 0;
  bool Repeat = false;
  int32_t Axis = 0;
  int32_t Value = 0;
  int32_t Button = 0;
  bool Pressed = false;

  // An event of each kind, with the fields that kind uses.
  static THostEvent Of(TKind kind) {
    THostEvent event;
    event.Kind = kind;
    return event;
  }
  static THostEvent OfKey(bool down, uint16_t key, bool repeat = false) {
    THostEvent event = Of(down ? KeyDown : KeyUp);
    event.Key = key;
    event.Repeat = repeat;
    return event;
  }
  static THostEvent OfAxis(int32_t axis, int32_t value) {
    THostEvent event = Of(JoyAxis);
    event.Axis = axis;
    event.Value = value;
    return event;
  }
  static THostEvent OfButton(int32_t button, bool pressed) {
    THostEvent event = Of(JoyButton);
    event.Button = button;
    event.Pressed = pressed;
    return event;
  }
};

// Mixer channels, one per playing copy of a wave.
class TAudioDevice {
 public:
  virtual ~TAudioDevice() = default;
  // Takes a complete RIFF WAVE file; returns a handle, or -1 when it cannot be used.
  virtual int32_t LoadWave(int32_t index, const uint8_t* data, size_t size) = 0;
  virtual int32_t NewChannel() = 0;
  virtual void Play(int32_t channel, int32_t wave, bool looped) = 0;
  virtual void Halt(int32_t channel) = 0;
  virtual bool Playing(int32_t channel) = 0;
  // Told when the game stops a wave as a whole (every copy).
  virtual void WaveStopped(int32_t /*wave*/) {}
};

class THost {
 public:
  virtual ~THost() = default;

  // Looks for a display without opening a window yet; false when there is none (Error()
  // says why). The program asks first of all, so that a machine without a display is
  // told so in one line, before a sound driver wakes or a file is touched.
  virtual bool FindDisplay() = 0;
  // Opens the full-screen display for a back surface of the given size; false when no
  // display can be had (Error() says why).
  virtual bool OpenDisplay(int32_t width, int32_t height) = 0;
  virtual void CloseDisplay() = 0;
  // Shows the back surface, waiting for the vertical blank.
  virtual void Present(const TDirectDrawSurface& back) = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  // The window's icon, a 24-bit bitmap see-through where it shows `key`; for a window
  // opened from now on, and for the one that is up. A host without windows ignores it.
  virtual void SetIcon(std::span<const uint8_t> /*bitmap*/, TColor /*key*/) {}
  // Frames come faster than the game's own pace (a game played back fast): the host may
  // show only as many of them as the screen can, the last one always, and need not wait
  // for the screen to show each.
  virtual void SetFastFrames(bool /*fast*/) {}
  // A short line the host shows over the picture, never in it (empty: none), such as the
  // speed of a game being played back.
  virtual void SetStatusLine(const std::string& /*text*/) {}
  // What the game shows now (it tells the host after every event and frame that changes
  // it): the host reads the keys and pads for it, and draws what belongs over it.
  virtual void ScreenShown(TGameScreen /*screen*/) {}
  // How to make the help page the host shows over the paused game when the player asks
  // for it; made afresh each time, so that it can tell where the game stands.
  virtual void SetHelpPage(std::function<THostPage()> /*make*/) {}
  // Frames come to be passed over, neither watched nor heard (a recording's wait on the
  // title): the host need show none of them, and lets none of them sound.
  virtual void SetPassingOver(bool /*passing*/) {}

  // Milliseconds since the host started.
  virtual uint32_t Ticks() = 0;
  // Next event, waiting at most `timeoutMs` for one; false when none came.
  virtual bool WaitEvent(THostEvent& event, uint32_t timeoutMs) = 0;
  // Whether the window is in front and takes input.
  virtual bool Active() = 0;

  // What the loop made of what the host gave it: an event handed to the game and handled,
  // a frame of the game (the frame timer's event) begun and ended. A host that stands
  // between the loop and another host follows the game by them; a host of devices need
  // not listen.
  virtual void EventHandled() {}
  virtual void FrameBegins(int32_t /*LagCount*/) {}
  virtual void FrameEnds() {}

  // Opens the sound device, once a display has been found. A host whose device needs no
  // opening has nothing to do.
  virtual void OpenAudio() {}
  // The sound device, or none when the machine has no sound or it is not open yet.
  virtual TAudioDevice* Audio() = 0;

  // A modal warning box with one OK button.
  virtual void ShowWarning(const std::string& text) = 0;

  // A number for seeding the random generator "from the clock".
  virtual uint64_t RandomSeed() = 0;

  // No one will ever see the pictures (a game only verified): the display may leave its
  // back surface undrawn. Nothing of the game depends on what is drawn.
  virtual bool PicturesUnseen() const { return false; }

  virtual std::string Error() const { return {}; }
};
