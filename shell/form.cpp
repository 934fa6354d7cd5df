#include "shell/form.h"

#include "assets/settings.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "shell/game_state.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() {
  Form1 = this;
  ApplyDisplaySettings(DXDraw1);
  ApplyTimerSettings(DXTimer1);
  ApplyInputSettings(DXInput1);
  DXDraw1.OnInitializing = [this] { DXDrawInitializing(); };
  DXDraw1.OnInitialize = [this] { Initialize(); };
  DXDraw1.OnFinalize = [this] { Finalize(); };
  DXTimer1.OnTimer = [this](int32_t LagCount) { Timer(LagCount); };
  DXSound1.Initialize();
  DXWaveList1.DXSound = &DXSound1;
  LoadWaveList(DXWaveList1);
  for (int32_t number = 1; number <= 12; ++number) {
    LoadImageList(ImageList(number), number);
    ImageList(number).SetDXDraw(&DXDraw1);
  }
  DXSpriteEngine1.SetDXDraw(&DXDraw1);
  Application->Input = &DXInput1;
  Application->OnKeyDown = [this](uint16_t Key) { FormKeyDown(Key); };
  Application->OnClose = [this] { DXDraw1.Finalize(); };
  FormCreate();
}

TForm1::~TForm1() {
  DXTimer1.SetEnabled(false);
  // The creatures go before the display they were drawn on.
  DXSpriteEngine1.SetDXDraw(nullptr);
  DXSpriteEngine1.Root.reset();
  for (int32_t number = 1; number <= 12; ++number) ImageList(number).SetDXDraw(nullptr);
  DXDraw1.Finalize();
  if (Application) {
    Application->Input = nullptr;
    Application->OnKeyDown = nullptr;
    Application->OnClose = nullptr;
  }
  if (Form1 == this) Form1 = nullptr;
}

bool TForm1::Show() { return !DXDraw1.AutoInitialize || DXDraw1.Initialize(); }

void TForm1::Close() {
  FClosed = true;
  if (Application) Application->Terminate();
}

TDXImageList& TForm1::ImageList(int32_t number) {
  TDXImageList* lists[] = {&DXImageList1, &DXImageList2, &DXImageList3,  &DXImageList4,
                           &DXImageList5, &DXImageList6, &DXImageList7,  &DXImageList8,
                           &DXImageList9, &DXImageList10, &DXImageList11, &DXImageList12};
  return *lists[number - 1];
}

int32_t TForm1::CentredLeft(TDirectDrawSurfaceCanvas& canvas, const std::string& text) const {
  return ScreenWidth / 2 - canvas.TextWidth(text) / 2;
}

void PlayWave(int32_t Index) {
  if (Form1 && Form1->DXWaveList1.Item(Index)) Form1->DXWaveList1.Item(Index)->Play(false);
}

void StopWave(int32_t Index) {
  if (Form1 && Form1->DXWaveList1.Item(Index)) Form1->DXWaveList1.Item(Index)->Stop();
}
