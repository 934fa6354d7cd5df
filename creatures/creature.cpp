/*
 * Shared creature helpers: kind lookup, sounds, picture lookup and the swimmer steps that
 * SwimmerAdvance calls in order. Collide runs SwimmerCatchTest, which only sets State. The next
 * Advance's ShowCatch turns that state into a sound and the eaten pictures. AnimationStep then
 * steps through the eaten states to StateGone and clears Collidable, so the following Advance
 * places the creature again.
 */
#include "creatures/creature.h"

#include "components/dximagelist.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/world.h"

TCreatureKind KindOf(const TSprite* sprite) {
  // A null pointer or a sprite that is not a creature casts to null and gives None.
  const auto* creature = dynamic_cast<const TCreatureSprite*>(sprite);
  return creature ? creature->Kind : TCreatureKind::None;
}

void PlayIfAllowed(TWave wave) {
  if (SoundsAllowed()) PlayWave(wave);
}

void PlayTakenBySharkSound() {
  // A bite heard less than EatSoundPause (45) frames ago is silent; each sound played sets the
  // delay again.
  if (SoundsAllowed() && EatSoundDelay == 0) {
    PlayWave(WaveTakenByShark);
    EatSoundDelay = EatSoundPause;
  }
}

void PlayEatenSound() { PlayIfAllowed(WaveEaten); }

TDXImageList& Pictures(TImageListName list) { return World().Pictures(list); }

void ShowPicture(TImageSprite& sprite, TDXImageList& list, int32_t index) {
  sprite.Image = list.Item(index);
  // A missing item leaves Width and Height at the previous picture's size.
  if (sprite.Image) {
    sprite.Width = sprite.Image->Width();
    sprite.Height = sprite.Image->Height();
  }
}

void ShowPicture(TCreatureSprite& creature, int32_t index) {
  ShowPicture(creature, Pictures(creature.Info().Pictures), index);
}

bool WhollyOffScreen(const TImageSprite& sprite) {
  // Touching an edge still counts as on screen: X equal to -Width gives X + Width = 0, not below
  // 0.
  return sprite.X + sprite.Width < 0 || sprite.X > ScreenWidth || sprite.Y + sprite.Height < 0 ||
         sprite.Y > ScreenHeight;
}

int32_t PlaceBeyondAnEdge(TSprite& sprite, int32_t margin, int32_t range) {
  const int32_t side = Random(2);
  sprite.Y = Random(ScreenHeight);
  if (side == 1) {
    // With margin 100 and range 500, X falls from ScreenWidth + 100 to ScreenWidth + 599; on the
    // left from -100 to -599.
    sprite.X = ScreenWidth + margin + Random(range);
  } else {
    sprite.X = -(margin + Random(range));
  }
  return side;
}

void SwimmerCatchTest(TAnimalSprite& self, TSprite* Other) {
  if (WhollyOffScreen(self)) return;
  const TCreatureKindInfo& info = self.Info();
  const TCreatureKind other = KindOf(Other);
  // The tests overwrite one another: of several eaters met in one pass, the last decides
  // which sound follows. The shark comes last in the move order, so it wins over the
  // player's fish, which has been paid all the same.
  if (other == TCreatureKind::Shark && info.TakenByShark && self.State < StateEatenBegins && SharkDefeated == 0)
    self.State = StateTakenByShark;
  // A crab eats only while its published CrabState is below 3, so a crab being eaten catches
  // nothing.
  if (InKinds(info.EatenBy, other) && self.State < StateEatenBegins &&
      (other != TCreatureKind::Crab || CrabState < CrabEatsBelowState))
    self.State = StateCaught;
  // Score is 16-bit and wraps past 65535.
  if (other == TCreatureKind::MyFish && self.State < StateEatenBegins && PlayerSize >= info.EatenFromStage) {
    Score = uint16_t(Score + info.Points);
    self.State = StateCaught;
  }
}

void ShowCatch(TAnimalSprite& c, const TSwimmerKind& kind) {
  if (c.State == StateTakenByShark) {
    PlayTakenBySharkSound();
    c.State = StateEatenBegins;
  }
  if (c.State == StateCaught) {
    PlayEatenSound();
    c.State = StateEatenBegins;
  }
  if (c.State == StateEatenBegins) {
    c.AnimFrame = 0;
    c.FacingOffset = 0;
    c.ImageBase = kind.EatenImageBase;
    c.X += kind.EatenShiftX;
    c.Y += kind.EatenShiftY;
    c.SetZ(c.Info().DepthEaten);
    ShowPicture(c, c.ImageBase);
    c.State = StateEaten;
  }
}

void AnimationStep(TAnimalSprite& c, int32_t lastSwimPicture) {
  if (SwimTick < SwimTickDue) return;
  c.AnimFrame = uint16_t(c.AnimFrame + 1);
  // Eaten, frames 0 and 1 alternate; each wrap moves State 4 to 5, then 5 to 6, which becomes
  // StateGone.
  if (c.AnimFrame > lastSwimPicture || (c.AnimFrame > 1 && c.State > StateEatenBegins)) {
    c.AnimFrame = 0;
    if (c.State > StateEatenBegins) ++c.State;
    if (c.State == StateEatenEnds) {
      c.Collidable = false;
      c.State = StateGone;
    }
  }
}

void BoundsRule(TAnimalSprite& c, double topLimit) {
  // Only a swimmer still heading outward stops; one already heading back keeps its speed.
  if ((c.X > ScreenWidth + SwimBoundRight && c.SpeedX > 0) || (c.X < SwimBoundLeft && c.SpeedX < 0)) c.SpeedX = 0;
  if ((c.Y > ScreenHeight + SwimBoundBottom && c.SpeedY > 0) || (c.Y < topLimit && c.SpeedY < 0)) c.SpeedY = 0;
}

void FaceTheWaySwum(TAnimalSprite& c, const TSwimmerKind& kind) {
  // An eaten creature keeps the FacingOffset 0 that ShowCatch set.
  if (c.State >= StateEatenBegins) return;
  if (c.SpeedX > 0) c.FacingOffset = kind.FacingRight;
  if (c.SpeedX < 0) c.FacingOffset = kind.FacingLeft;
}

void ShowCurrentPicture(TAnimalSprite& c) {
  ShowPicture(c, c.AnimFrame + c.FacingOffset + c.ImageBase);
  c.PixelExact = true;
}
