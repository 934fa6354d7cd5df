#include "creatures/creature.h"

#include <typeinfo>

#include "creatures/bubble.h"
#include "creatures/crab.h"
#include "creatures/manta.h"
#include "creatures/my_fish.h"
#include "creatures/prey_fish.h"
#include "creatures/seahorse.h"
#include "creatures/shark.h"
#include "platform/dximagelist.h"
#include "shell/form.h"
#include "shell/game_state.h"
#include "shell/random.h"

bool SoundsAllowed() { return GameOverTicks < 9; }

void PlayTakenBySharkSound() {
  if (SoundsAllowed() && EatSoundDelay == 0) {
    PlayWave(WaveTakenByShark);
    EatSoundDelay = EatSoundPause;
  }
}

void PlayEatenSound() {
  if (SoundsAllowed()) PlayWave(WaveEaten);
}

TDXImageList& CreatureImages(int32_t number) { return Form1->ImageList(number); }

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

TCreatureKind KindOf(const TSprite* sprite) {
  if (!sprite) return TCreatureKind::None;
  const std::type_info& type = typeid(*sprite);
  if (type == typeid(TMyFishSprite)) return TCreatureKind::MyFish;
  if (type == typeid(TSharkSprite)) return TCreatureKind::Shark;
  if (type == typeid(TMantaSprite)) return TCreatureKind::Manta;
  if (type == typeid(TCrabSprite)) return TCreatureKind::Crab;
  if (type == typeid(TFishSprite)) return TCreatureKind::Fish;
  if (type == typeid(TFishSprite1)) return TCreatureKind::Fish1;
  if (type == typeid(TFishSprite2)) return TCreatureKind::Fish2;
  if (type == typeid(TAngelFishSprite)) return TCreatureKind::AngelFish;
  if (type == typeid(THorseSprite)) return TCreatureKind::Horse;
  if (type == typeid(TBubbleSprite)) return TCreatureKind::Bubble;
  return TCreatureKind::None;
}

int32_t PlaceBeyondAnEdge(TSprite& sprite, int32_t margin, int32_t range) {
  const int32_t side = Random(2);
  sprite.Y = Random(ScreenHeight);
  if (side == 1) {
    sprite.X = ScreenWidth + margin + Random(range);
  } else {
    sprite.X = -(margin + Random(range));
  }
  return side;
}

void SwimmerCatchTest(const TImageSprite& self, int32_t& State, TSprite* Other, const TSwimmerKind& kind) {
  if (WhollyOffScreen(self)) return;
  const TCreatureKind other = KindOf(Other);
  // The tests overwrite one another: of several eaters met in one pass, the last decides
  // which sound follows. The shark comes last in the move order, so it wins over the
  // player's fish, which has been paid all the same.
  if (other == TCreatureKind::Shark && State < StateEatenBegins && SharkDefeated == 0) State = StateTakenByShark;
  if (InKinds(kind.EatenBy, other) && State < StateEatenBegins &&
      (other != TCreatureKind::Crab || CrabState < CrabEatsBelowState))
    State = StateCaught;
  if (other == TCreatureKind::MyFish && State < StateEatenBegins && PlayerSize >= kind.PlayerSizeToEat) {
    Score = uint16_t(Score + kind.Points);
    State = StateCaught;
  }
}
