// What the host draws over the game's picture, never into it: the volume bar after a
// volume key, fading away, a status line such as the speed of a game being played back,
// the help page, the sign of a game paused behind another window, a new player's hint
// over the title, the pad's letter picker and the hold of its leave button. The game's
// back surface, and anything kept of it, and the pictures the player takes never hold
// any of it. This header is the arithmetic; sdl_video draws it.
#pragma once

#include <cstdint>
#include <string>

// The volume bar stays this long after the last volume key, then fades out over the
// second span: long enough to read, gone before it is in the way.
constexpr uint64_t VolumeBarHeldMs = 1200;
constexpr uint64_t VolumeBarFadeMs = 400;
constexpr int32_t OpaqueAlpha = 255;

struct TOverlay {
  int32_t VolumeBarAlpha = 0;  // 0: no bar; up to OpaqueAlpha
  int32_t Volume = 0;          // per cent
  bool Muted = false;
  std::string Status;      // empty: none
  bool Page = false;       // the help page is up
  std::string Sign;        // in the middle of the picture: "Paused — click to go on"
  std::string Hint;        // a line over the title
  char PickerLetter = 0;   // the letter the pad's picker would type; 0: no picker
  std::string PickerLine;  // what the pad's buttons do to the name
  int32_t HoldShare = 0;   // the leave button held, per mille; 0: not shown
  std::string HoldLabel;
  bool Empty() const {
    return VolumeBarAlpha == 0 && Status.empty() && !Page && Sign.empty() && Hint.empty() && PickerLetter == 0 &&
           HoldShare == 0;
  }
  bool operator==(const TOverlay&) const = default;
};

class TVolumeBar {
 public:
  // A volume key at `nowMs` (real milliseconds): the bar shows the volume afresh.
  void Show(int32_t volume, bool muted, uint64_t nowMs) {
    FVolume = volume;
    FMuted = muted;
    FShownAt = nowMs;
    FEverShown = true;
  }

  // How opaque the bar is at `nowMs`, in steps coarse enough that a fade redraws the
  // picture a few dozen times, not once a millisecond.
  int32_t Alpha(uint64_t nowMs) const {
    if (!FEverShown || nowMs >= FShownAt + VolumeBarHeldMs + VolumeBarFadeMs) return 0;
    if (nowMs < FShownAt + VolumeBarHeldMs) return OpaqueAlpha;
    const uint64_t left = FShownAt + VolumeBarHeldMs + VolumeBarFadeMs - nowMs;
    constexpr int32_t Steps = 16;
    const int32_t step = int32_t((left * Steps + VolumeBarFadeMs - 1) / VolumeBarFadeMs);
    return OpaqueAlpha * step / Steps;
  }

  // Whether the bar will still change by itself after `nowMs`.
  bool Fading(uint64_t nowMs) const { return Alpha(nowMs) > 0; }

  void DrawInto(TOverlay& overlay, uint64_t nowMs) const {
    overlay.VolumeBarAlpha = Alpha(nowMs);
    // A bar that is not shown says nothing, so that it compares equal to no bar.
    overlay.Volume = overlay.VolumeBarAlpha > 0 ? FVolume : 0;
    overlay.Muted = overlay.VolumeBarAlpha > 0 && FMuted;
  }

 private:
  int32_t FVolume = 0;
  bool FMuted = false;
  uint64_t FShownAt = 0;
  bool FEverShown = false;
};
