// What a creature may ask of the world around it, and nothing more: the pictures of an
// image list, the sounds, the input state set, and a new game. The form answers; a
// creature never sees the form, so the creatures, the engine and the high scores need
// nothing of the shell.
#pragma once

#include "assets/image_catalogue.h"
#include "assets/sound_catalogue.h"
#include "components/dxinput.h"

class TDXImageList;

class TGameWorld {
 public:
  virtual ~TGameWorld() = default;

  virtual TDXImageList& Pictures(TImageListName list) = 0;
  // Started without waiting; stopped in every copy.
  virtual void PlayWave(TWave wave) = 0;
  virtual void StopWave(TWave wave) = 0;
  // The input states, which a creature may also take out of the set to use up a press.
  virtual TDXInputStates& InputStates() = 0;
  // The game is over, its texts show, button 1 is held and no high-score entry is due or
  // under way: a press of button 1 may start a new game.
  virtual bool PlayAgainAllowed() = 0;
  // Builds a new game and raises the title at once; the rest of the frame runs on the new
  // game.
  virtual void RestartGame() = 0;
};

// The world the creatures live in, set by the form for as long as it lives.
TGameWorld& World();
void SetWorld(TGameWorld* world);
bool HasWorld();

// Sounds by their role; silent while there is no world.
void PlayWave(TWave wave);
void StopWave(TWave wave);
