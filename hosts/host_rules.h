// Rules every host keeps alike, written once beneath them.
#pragma once

#include <cstdint>

#include "files/player_settings.h"

// The sound as the host's own keys set it: one key turns it off and on, two step the
// volume, and a volume key brings the sound back, as desktop mixers do.
enum class TSoundKey { Mute, VolumeDown, VolumeUp };
struct TSoundLevel {
  int32_t Volume = MostVolume;
  bool Muted = false;
  bool operator==(const TSoundLevel&) const = default;
};
TSoundLevel AfterSoundKey(TSoundLevel level, TSoundKey key);

// The seed of a run given a seed, drawn when the game asks for one: the given seed spread
// over the 64 bits and the host's clock at the asking. The headless host and the
// browser's test hook take it alike, so that the browser's trace of an input is the
// headless one's.
constexpr uint64_t SeedOfAGivenRun(uint64_t given, uint32_t ticks) { return given * 0x9E3779B97F4A7C15ull + ticks; }
