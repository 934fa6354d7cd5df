// The score, lives and level as the browser's page shows them again, large, outside the
// game's picture (TellPageTheReadout, hosts/web/page_notices.h): read from the game's
// state, never from its picture, and told only when they change.
#pragma once

#include <cstdint>
#include <optional>

struct TWebReadout {
  int32_t Score = 0;
  int32_t Lives = 0;
  int32_t Level = 0;
  bool Playing = false;  // a game on or just over; the title is not
  bool operator==(const TWebReadout&) const = default;
};

TWebReadout ReadoutOfTheGame();

class TWebReadoutWatch {
 public:
  // The readout as the game stands, when it differs from what was told last.
  std::optional<TWebReadout> Changed();

 private:
  std::optional<TWebReadout> FTold;
};
