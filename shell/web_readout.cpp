#include "shell/web_readout.h"

#include <algorithm>

#include "game/game_state.h"

TWebReadout ReadoutOfTheGame() {
  TWebReadout readout;
  readout.Score = Score;
  // The last life lost leaves Lives below zero for the game over; the player has none.
  readout.Lives = std::max(Lives, 0);
  readout.Level = Level;
  readout.Playing = TitleShowing != FlagSet;
  return readout;
}

std::optional<TWebReadout> TWebReadoutWatch::Changed() {
  const TWebReadout now = ReadoutOfTheGame();
  if (FTold == now) return std::nullopt;
  FTold = now;
  return now;
}
