// Start-up, restart and shutdown: building a game, raising the title, taking it down.
#include "creatures/population.h"
#include "game/game_state.h"
#include "game/random.h"
#include "shell/form.h"
#include "shell/recorded_game.h"

void TForm1::FormCreate() {
  // The game before, if any, ends here for the recorder: it is told before anything of
  // the new game is set.
  RecordWorldBuilding(*this);
  LoadHighScoresOfThisGame(*this);
  Score = 0;
  NameEntryState = NameEntryNone;
  NameCursor = 1;
  PlayerName = EmptyPlayerName;
  EatSoundDelay = 0;
  // The play area is the display mode's, whatever size the window happens to have.
  ScreenWidth = DXDraw1.Display.Width;
  ScreenHeight = DXDraw1.Display.Height;
  HiddenKeyStage = HiddenSequenceNone;
  BackdropTick = 0;
  NextGrowScore = 200;
  NextLevelScore = 500;
  Level = 1;
  Lives = 5;
  GameOverTicks = 0;
  Paused = FlagClear;
  SetPopulationSizes();
  Randomize();
  PopulateCreatures(*DXSpriteEngine1.Root, Restarting == FlagClear);
  Restarting = FlagClear;
}

void TForm1::DXDrawInitializing() {
  // Borderless, with the mouse pointer hidden over the display.
  DXDraw1.SetCursor(crNone);
}

void TForm1::Initialize() {
  DXTimer1.SetEnabled(true);
  TitleTicks = 480;
  SharkTick = 0;
  AmbientTick = 0;
  RandomSoundTick = 0;
  TitleShowing = FlagSet;
}

void TForm1::Finalize() {
  DXTimer1.SetEnabled(false);
  DXDraw1.SetCursor(crDefault);
}

void TForm1::FormDestroy() { DXTimer1.SetEnabled(false); }

void TForm1::RestartGame() {
  Restarting = FlagSet;
  FormDestroy();
  // The crab's two waves are left to finish by themselves.
  for (int32_t wave = WaveAmbient; wave <= WavePlayerEaten; ++wave) StopWave(TWave(wave));
  Initialize();
  SharkTick = 1;
  AmbientTick = 1;
  RandomSoundTick = 1;
  FormCreate();
}
