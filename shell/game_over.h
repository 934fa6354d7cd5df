// What the game-over sequence tells the rest of the game: whether a high-score entry is
// still to be offered or stored, and whether button 1 may take the player back to the
// title screen now.
#pragma once

// True while a name has been committed but not yet stored (`NameEntryState` 2), or while
// no entry has been offered yet and `Score` beats high-score entry 10, so that the
// overlay is about to offer one.
bool HighScoreEntryDueOrUnderWay();

// The whole play-again test of the player's fish: the game is over, the texts show,
// button 1 is in the input state set, no name is being typed, and no entry is due or
// under way. The caller consumes the press and restarts the game.
bool PlayAgainAllowed();
