// The game's one form: its components with their settings, its own fields, and the
// event handlers that make up the game shell. It is also the world the creatures live in:
// they reach its pictures, sounds, input and restart through TGameWorld alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "assets/image_catalogue.h"
#include "components/dxdraw.h"
#include "components/dximagelist.h"
#include "components/dxinput.h"
#include "components/dxsound.h"
#include "components/dxtimer.h"
#include "components/host.h"
#include "engine/sprite.h"
#include "game/world.h"
#include "highscores/high_score_table.h"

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
  // One image list for every list of the image catalogue, DXImageList1 first.
  std::array<TDXImageList, ImageListCount> ImageLists;
  TDXImageList& DXImageList1 = ImageLists[0];
  TDXImageList& DXImageList2 = ImageLists[1];
  TDXImageList& DXImageList3 = ImageLists[2];
  TDXImageList& DXImageList4 = ImageLists[3];
  TDXImageList& DXImageList5 = ImageLists[4];
  TDXImageList& DXImageList6 = ImageLists[5];
  TDXImageList& DXImageList7 = ImageLists[6];
  TDXImageList& DXImageList8 = ImageLists[7];
  TDXImageList& DXImageList9 = ImageLists[8];
  TDXImageList& DXImageList10 = ImageLists[9];
  TDXImageList& DXImageList11 = ImageLists[10];
  TDXImageList& DXImageList12 = ImageLists[11];
  TDXImageList& ImageList(TImageListName list) { return ImageLists[size_t(list - 1)]; }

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
  // A new name at the game's end: inserted into the table as the file holds it now, which
  // another copy of the game may have changed, and the file written; the table here then
  // holds what was written.
  void StoreHighScore();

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
  // The host reads the keys and pads for what the game shows: while a name is typed,
  // letters type. Told after every frame and key event that may change it.
  void TellTheHostTheScreen();
  bool FClosed = false;
  std::optional<TGameScreen> FScreenTold;
};

extern TForm1* Form1;

// The high-score file the form loads and stores: set before the form is made. The
// game's own is the player's (DefaultHighScoreFile), or the one in the folder given with
// --scores; tests and tools keep the file's own name, in the current folder.
extern std::string HighScoreFilePath;
