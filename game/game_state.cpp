/*
 * Defines the program-wide state declared in the header, each value starting at zero or empty, and
 * ResetProgramState puts every one of them back to that start.
 */
#include "game/game_state.h"

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
uint16_t Score = 0;
int32_t Lives = 0;
int32_t Level = 0;
int32_t PlayerSize = 0;
double PlayerX = 0, PlayerY = 0;
int16_t PlayerState = 0;
double SharkX = 0, SharkY = 0;
uint16_t SharkFacing = 0;
int16_t SharkDefeated = 0;
int32_t SharkSpeed = 0;
int32_t SharkBites = 0;
int32_t SharkDistX = 0, SharkDistY = 0;
int32_t CrabState = 0;
int32_t CrabJump = 0;
uint16_t NextGrowScore = 0;
uint16_t NextLevelScore = 0;
int32_t EatSoundDelay = 0;
uint16_t SharkTick = 0;
uint16_t SwimTick = 0;
uint16_t AmbientTick = 0;
uint16_t RandomSoundTick = 0;
uint16_t BackdropTick = 0;
int32_t GameOverTicks = 0;
int32_t NameEntryState = 0;
int32_t NameCursor = 0;
std::string PlayerName;
int32_t Restarting = 0;
int32_t TitleShowing = 0;
int32_t Paused = 0;
int32_t HiddenKeyStage = 0;

// Assigns each variable its starting value from above; a variable added here needs a line in this
// function too, or a second game built in one process inherits it.
void ResetProgramState() {
  ScreenWidth = ScreenHeight = 0;
  Score = 0;
  Lives = Level = PlayerSize = 0;
  PlayerX = PlayerY = SharkX = SharkY = 0;
  PlayerState = 0;
  SharkFacing = 0;
  SharkDefeated = 0;
  SharkSpeed = SharkBites = SharkDistX = SharkDistY = CrabState = CrabJump = 0;
  NextGrowScore = NextLevelScore = 0;
  EatSoundDelay = 0;
  SharkTick = SwimTick = AmbientTick = RandomSoundTick = BackdropTick = 0;
  // GameOverTicks at 0 makes SoundsAllowed true again.
  GameOverTicks = NameEntryState = NameCursor = 0;
  PlayerName.clear();
  Restarting = TitleShowing = Paused = HiddenKeyStage = 0;
}
