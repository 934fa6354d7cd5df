// The bubbles: scenery. They rise from below the bottom edge to above the top, and a
// bubble coming back in at the bottom may pull one that is just leaving down under
// itself, so that bubbles rise in pairs and short columns.
#include "creatures/bubble.h"

#include "game/game_state.h"
#include "game/random.h"

TPopulation<TBubbleSprite> Bubbles{};
int32_t MaxBubble = 0;

namespace {

constexpr int32_t BelowTheBottom = 10;  // placed at least this far below the bottom edge...
constexpr int32_t BelowRange = 250;     // ... plus Random(BelowRange)
constexpr int32_t LeftmostX = 50;       // X from here, plus Random(ScreenWidth + XRangeExtra)
constexpr int32_t XRangeExtra = 100;
constexpr int32_t StepPeriod = 3;       // frames per rising step, plus MoveDelay
constexpr int32_t NewDelayChance = 30;  // MoveDelay is drawn again when Random(30) draws 8
constexpr int32_t NewDelayHit = 8;
constexpr double LeftAbove = -50;     // a step that starts above this leaves the screen
constexpr double PartnerAbove = -20;  // a bubble above this may be pulled down as a partner
constexpr int32_t PartnerGap = 2;     // the partner goes this far below, plus Random(10)
constexpr int32_t PartnerGapRange = 10;
constexpr int32_t SidewaysRange = 3;  // the newcomer stands 0 to 2 pixels to either side

// The first bubble, in index order, that wins its draw and is above the screen moves
// under this one, and this one lines up with it.
void PullAPartnerDown(TBubbleSprite& bubble) {
  for (int32_t i = 0; i <= MaxBubble; ++i) {
    if (Random(2) == 1 && Bubbles[size_t(i)]->Y < PartnerAbove) {
      TBubbleSprite& partner = *Bubbles[size_t(i)];
      partner.Y = bubble.Y + PartnerGap + Random(PartnerGapRange);
      if (Random(2) == 1) {
        bubble.X = partner.X + Random(SidewaysRange);
      } else {
        bubble.X = partner.X - Random(SidewaysRange);
      }
      return;
    }
  }
}

}  // namespace

void SpawnBubble(TBubbleSprite* Bubble) {
  Bubble->Image = Pictures(Bubble->Info().Pictures).Item(0);  // its only picture
  Bubble->SetZ(Bubble->Info().DepthInPlay);
  Bubble->PixelExact = true;
  Bubble->MoveDelay = Random(2);
  Bubble->Y = ScreenHeight + BelowTheBottom + Random(BelowRange);
  Bubble->X = LeftmostX + Random(ScreenWidth + XRangeExtra);
  Bubble->MoveTick = 0;
  Bubble->SpeedY = -1;
  if (Bubble->Image) {
    Bubble->Width = Bubble->Image->Width();
    Bubble->Height = Bubble->Image->Height();
  }
}

void TBubbleSprite::Advance(int32_t LagCount) {
  TImageSprite::Advance(LagCount);
  if (!Collidable) {
    SpawnBubble(this);
    PullAPartnerDown(*this);
    Collidable = true;
    return;
  }
  if (Random(NewDelayChance) == NewDelayHit) MoveDelay = Random(2);
  if (MoveTick >= MoveDelay + StepPeriod) {
    MoveTick = 0;
    // Marked as left, it still takes this last step up.
    if (Y < LeftAbove) Collidable = false;
    Y += SpeedY;
  }
  ++MoveTick;
}

// Bubbles touch nothing and nothing eats them.
void TBubbleSprite::Collide(TSprite*, bool& Done) { Done = false; }
