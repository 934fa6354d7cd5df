// The input component as the events left it. The application hands every key, stick and
// button to the input component and each frame updates it; a restart leaves it as it is,
// so a recording that starts at a restart starts from it. Followed here from the events
// themselves, and put back through the component's own doors.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "components/host.h"

class TDXInput;
class TByteWriter;
class TByteReader;

struct TRecordedInput {
  struct TRaw {
    std::bitset<256> Keys;
    std::array<int32_t, 2> Axes{};
    std::bitset<32> Buttons;
    bool operator==(const TRaw&) const = default;
  };
  // What the last update saw: held, or pressed since the update before.
  TRaw AtLastUpdate;
  // What is held now, and what went down since the last update.
  TRaw Now;
  std::bitset<256> KeysTapped;
  std::bitset<32> ButtonsTapped;
  // The state set the game reads and uses up, 36 bits.
  uint64_t States = 0;

  bool operator==(const TRecordedInput&) const = default;

  // Follows what the application hands the input component.
  void Heard(const THostEvent& event);
  void Updated();
  void TakeStates(const TDXInput& input);
  // Makes `input` hold exactly this.
  void RestoreInto(TDXInput& input) const;
};

void WriteRecordedInput(TByteWriter& out, const TRecordedInput& input);
// Refuses (through the reader) keys, axes and states that no input component holds.
TRecordedInput ReadRecordedInput(TByteReader& in);
