// The game's program-wide state: what the shell owns and what the creatures publish for
// one another. Widths and signedness are the game's own; 16-bit counters wrap on purpose.
#pragma once

#include <cstdint>
#include <string>

// The creatures themselves, and how many of each kind there are, stand with their kinds
// in creatures/: the populations are program-wide too, but only the creatures and the
// shell build and read them.

// The play area.
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;

// Score, lives and level.
extern uint16_t Score;
extern int32_t Lives;
extern int32_t Level;

// What the creatures publish.
extern int32_t PlayerSize;
extern double PlayerX, PlayerY;
extern int16_t PlayerState;
extern double SharkX, SharkY;
extern uint16_t SharkFacing;
extern int16_t SharkDefeated;
extern int32_t SharkSpeed;
extern int32_t SharkBites;
extern int32_t SharkDistX, SharkDistY;
extern int32_t CrabState;
extern int32_t CrabJump;
extern uint16_t NextGrowScore;
extern uint16_t NextLevelScore;
extern int32_t EatSoundDelay;

// Frame counters.
extern uint16_t SharkTick;
extern uint16_t SwimTick;
extern uint16_t AmbientTick;
extern uint16_t RandomSoundTick;
extern uint16_t BackdropTick;
extern int32_t GameOverTicks;

// From this GameOverTicks on the game-over music plays, and nothing else may start a
// sound: not the frame loop, not the title, not a creature.
constexpr int32_t GameOverMusicFrom = 9;
inline bool SoundsAllowed() { return GameOverTicks < GameOverMusicFrom; }

// The shell's flags, 32-bit numbers that hold FlagClear or FlagSet, and the name entry.
constexpr int32_t FlagClear = 0;
constexpr int32_t FlagSet = 1;

// NameEntryState: where the high-score name entry of a game over stands.
constexpr int32_t NameEntryNone = 0;       // nothing offered yet (or nothing to offer)
constexpr int32_t NameEntryTyping = 1;     // the player types a name
constexpr int32_t NameEntryCommitted = 2;  // Enter pressed; the next overlay frame stores it
constexpr int32_t NameEntryStored = 3;     // in the table and saved

extern int32_t NameEntryState;
extern int32_t NameCursor;
extern std::string PlayerName;  // always 20 single-byte characters
extern int32_t Restarting;
extern int32_t TitleShowing;
extern int32_t Paused;
extern int32_t HiddenKeyStage;

// HiddenKeyStage: how far the hidden two-key sequence of the title has come.
constexpr int32_t HiddenSequenceNone = 0;
constexpr int32_t HiddenFirstKeyTyped = 1;
constexpr int32_t HiddenSequenceTyped = 2;

constexpr int32_t PlayerNameLength = 20;
inline const std::string EmptyPlayerName(PlayerNameLength, '_');

// Everything back to how it stands when the program has just started, before the form
// exists: for tests and tools that build the game more than once in one process.
void ResetProgramState();
