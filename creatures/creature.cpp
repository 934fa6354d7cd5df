#include "creatures/creature.h"

#include "platform/dximagelist.h"
#include "shell/form.h"
#include "shell/game_state.h"

bool SoundsAllowed() { return GameOverTicks < 9; }

void PlayTakenBySharkSound() {
  if (SoundsAllowed() && EatSoundDelay == 0) {
    PlayWave(2);
    EatSoundDelay = EatSoundPause;
  }
}

void ShowPicture(TImageSprite& sprite, TDXImageList& list, int32_t index) {
  sprite.Image = list.Item(index);
  if (sprite.Image) {
    sprite.Width = sprite.Image->Width();
    sprite.Height = sprite.Image->Height();
  }
}

bool WhollyOffScreen(const TImageSprite& sprite) {
  return sprite.X + sprite.Width < 0 || sprite.X > ScreenWidth || sprite.Y + sprite.Height < 0 ||
         sprite.Y > ScreenHeight;
}
