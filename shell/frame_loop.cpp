// The frame loop: one call of the frame timer's event makes one frame of the title, of
// play or of the game-over sequence.
#include <string>

#include "components/canvas.h"
#include "game/game_state.h"
#include "game/random.h"
#include "shell/form.h"

namespace {

constexpr TColor WaterBlue = RGB(0, 0, 255);

}  // namespace

void TForm1::Timer(int32_t LagCount) {
  // No frame is drawn while the display cannot draw or a restart is pending.
  if (!DXDraw1.CanDraw() || Restarting == FlagSet) return;

  TDirectDrawSurface& back = *DXDraw1.Surface();
  back.Fill(DXDraw1.ColorMatch(WaterBlue));
  // Input is read before the title branch, so the title also sees this frame's keys.
  DXInput1.Update();

  if (TitleShowing == FlagSet) {
    DrawTitleScreen();
    return;
  }

  // BackdropTick runs from 1 to 298 and wraps, so the index is 0 for ticks 1 to 149 and 1 for
  // ticks 150 to 298: two backdrops, 150 frames each.
  BackdropTick = uint16_t(BackdropTick + 1);
  DrawBackdrop(BackdropTick / 150);
  if (BackdropTick > 297) BackdropTick = 0;

  // Sprites move by LagCount, so a late frame catches up on movement.
  DXSpriteEngine1.Move(LagCount);
  DXSpriteEngine1.PurgeDead();
  DXSpriteEngine1.Draw();

  // Ambient sounds; the counters reset even while the game-over music keeps them quiet.
  if (AmbientTick == ScreenHeight || AmbientTick == 0) {
    if (SoundsAllowed()) PlayWave(WaveAmbient);
    AmbientTick = 1;
  }
  if (RandomSoundTick > 220) {
    // Past 220 frames, each frame draws Random(60), and only a 4 plays the sound and restarts the
    // wait.
    if (Random(60) == 4) {
      if (SoundsAllowed()) PlayWave(WaveRandomAmbient);
      RandomSoundTick = 0;
    }
  }

  SharkTick = uint16_t(SharkTick + 1);
  AmbientTick = uint16_t(AmbientTick + 1);
  RandomSoundTick = uint16_t(RandomSoundTick + 1);
  SwimTick = uint16_t(SwimTick + 1);
  if (EatSoundDelay > 0) --EatSoundDelay;
  // Swim and shark ticks cycle through 0 to 10.
  if (SwimTick > 10) SwimTick = 0;
  if (SharkTick > 10) SharkTick = 0;

  TDirectDrawSurfaceCanvas& canvas = back.Canvas();
  DrawHeadsUp(canvas);
  if (Lives < 0) DrawGameOver();
  // The canvas is released before Flip presents the surface.
  canvas.Release();
  DXDraw1.Flip();
}

void TForm1::DrawHeadsUp(TDirectDrawSurfaceCanvas& canvas) {
  canvas.Brush.Style = bsClear;
  canvas.Font.Color = clWhite;
  canvas.Font.Size = 8;
  // Once the lives are spent, Lives goes negative, and it is shown as 0.
  canvas.TextOut(0, 12, "Lives: " + std::to_string(Lives < 0 ? 0 : Lives));
  canvas.TextOut(0, 0, "Score: " + std::to_string(Score));
  canvas.TextOut(0, 24, "Level: " + std::to_string(Level));
}

void TForm1::DrawBackdrop(int32_t Index) {
  TDirectDrawSurface* back = DXDraw1.Surface();
  if (TPictureCollectionItem* left = ImageList(BackdropLeftPictures).Item(Index))
    left->Draw(back, 0, ScreenHeight - 241, 0);
  if (TPictureCollectionItem* right = ImageList(BackdropRightPictures).Item(Index))
    right->Draw(back, ScreenWidth - 208, ScreenHeight - 179, 0);
}
