// The game's one form: its components with their settings, its own fields, and the
// event handlers that make up the game shell. It is also the world the creatures live in:
// they reach its pictures, sounds, input and restart through TGameWorld alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/sprite.h"
#include "game/world.h"
#include "highscores/high_score_table.h"
#include "platform/dxdraw.h"
#include "platform/dximagelist.h"
#include "platform/dxinput.h"
#include "platform/dxsound.h"
#include "platform/dxtimer.h"

class TForm1 : public TGameWorld {
 public:
  // Creates every component with its settings, then runs FormCreate.
  TForm1();
  ~TForm1() override;

  // Shows the form: the display initialises itself (full screen) and the frame timer
  // starts. False when no display could be had.
  bool Show();
  // Closes the form, which ends the program.
  void Close();

  // Components.
  TDXDraw DXDraw1;
  TDXTimer DXTimer1;
  TDXInput DXInput1;
  TDXSound DXSound1;
  TDXWaveList DXWaveList1;
  TDXSpriteEngine DXSpriteEngine1;
  TDXImageList DXImageList1, DXImageList2, DXImageList3, DXImageList4, DXImageList5, DXImageList6, DXImageList7,
      DXImageList8, DXImageList9, DXImageList10, DXImageList11, DXImageList12;
  // DXImageList1 to DXImageList12 by name.
  TDXImageList& ImageList(TImageListName list);

  // The form's own fields.
  int32_t TitleTicks = 0;
  THighScores HighScores{};

  // Start-up, restart and shutdown.
  void FormCreate();
  void FormDestroy();
  void DXDrawInitializing();
  void Initialize();
  void Finalize();
  void RestartGame() override;

  // The frame loop and what it draws.
  void Timer(int32_t LagCount);
  void DrawBackdrop(int32_t Index);
  void DrawTitleScreen();
  void DrawGameOver();

  // The keyboard commands.
  void FormKeyDown(uint16_t Key);

  // The high-score table and its file.
  void LoadHighScores();
  void SaveHighScores();
  void InsertHighScore();

  // Centring, as every screen of the game does it: half of a value truncated toward zero.
  int32_t CentredLeft(TDirectDrawSurfaceCanvas& canvas, const std::string& text) const;

  bool Closed() const { return FClosed; }

  // What the creatures ask of the world.
  TDXImageList& Pictures(TImageListName list) override { return ImageList(list); }
  void PlayWave(TWave wave) override;
  void StopWave(TWave wave) override;
  TDXInputStates& InputStates() override { return DXInput1.States; }
  bool PlayAgainAllowed() override;

  // A high-score entry is still to be offered (the score beats entry 10 and nothing has
  // been offered yet) or a committed name waits to be stored.
  bool HighScoreEntryDueOrUnderWay() const;
  bool ScoreBeatsEntryTen() const;

 private:
  void DrawHeadsUp(TDirectDrawSurfaceCanvas& canvas);
  bool FClosed = false;
};

extern TForm1* Form1;
