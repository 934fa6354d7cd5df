/*
 * Applies one of the host's sound keys to a level and returns the changed copy.
 */
#include "hosts/host_rules.h"

#include <algorithm>

TSoundLevel AfterSoundKey(TSoundLevel level, TSoundKey key) {
  switch (key) {
    case TSoundKey::Mute: level.Muted = !level.Muted; break;
    case TSoundKey::VolumeDown:
    case TSoundKey::VolumeUp:
      // Clamped to the least and the most volume, and any volume key also unmutes.
      level.Volume =
          std::clamp(level.Volume + (key == TSoundKey::VolumeUp ? VolumeStep : -VolumeStep), LeastVolume, MostVolume);
      level.Muted = false;
      break;
  }
  return level;
}
