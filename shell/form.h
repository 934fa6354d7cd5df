// The game's one form: its components with their settings, its own fields, and the
// event handlers that make up the game shell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/sprite.h"
#include "highscores/high_score_table.h"
#include "platform/dxdraw.h"
#include "platform/dximagelist.h"
#include "platform/dxinput.h"
#include "platform/dxsound.h"
#include "platform/dxtimer.h"

class TForm1 {
 public:
  // Creates every component with its settings, then runs FormCreate.
  TForm1();
  ~TForm1();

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
  // DXImageList1 to DXImageList12 by number.
  TDXImageList& ImageList(int32_t number);

  // The form's own fields.
  int32_t TitleTicks = 0;
  THighScores HighScores{};

  // Start-up, restart and shutdown.
  void FormCreate();
  void FormDestroy();
  void DXDrawInitializing();
  void Initialize();
  void Finalize();
  void RestartGame();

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

 private:
  void DrawHeadsUp(TDirectDrawSurfaceCanvas& canvas);
  bool FClosed = false;
};

extern TForm1* Form1;

// Waves by index, started without waiting and stopped in every copy.
void PlayWave(int32_t Index);
void StopWave(int32_t Index);
