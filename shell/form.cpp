/*
 * Builds the game's one form and takes it apart. The constructor makes it Form1 and the creatures'
 * world, applies the settings to display, timer and input, and wires their events and the
 * application's key and close events to the form's handlers. It then loads the sounds and every
 * image list and runs FormCreate. The destructor stops the timer first and detaches sprites and
 * image lists before finalising the display.
 */
#include "shell/form.h"

#include "assets/image_catalogue.h"
#include "assets/settings.h"
#include "components/application.h"
#include "components/canvas.h"
#include "game/game_state.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() {
  Form1 = this;
  SetWorld(this);
  ApplyDisplaySettings(DXDraw1);
  ApplyTimerSettings(DXTimer1);
  ApplyInputSettings(DXInput1);
  DXDraw1.OnInitializing = [this] { DXDrawInitializing(); };
  DXDraw1.OnInitialize = [this] { Initialize(); };
  DXDraw1.OnFinalize = [this] { Finalize(); };
  // After each frame the host is told which screen shows, so it reads keys and pads to match.
  DXTimer1.OnTimer = [this](int32_t LagCount) {
    Timer(LagCount);
    TellTheHostTheScreen();
  };
  DXSound1.Initialize();
  DXWaveList1.DXSound = &DXSound1;
  LoadWaveList(DXWaveList1);
  for (int32_t number = 1; number <= ImageListCount; ++number) {
    LoadImageList(ImageList(TImageListName(number)), number);
    ImageList(TImageListName(number)).SetDXDraw(&DXDraw1);
  }
  DXSpriteEngine1.SetDXDraw(&DXDraw1);
  Application->Input = &DXInput1;
  Application->OnKeyDown = [this](uint16_t Key) {
    FormKeyDown(Key);
    TellTheHostTheScreen();
  };
  Application->OnClose = [this] { DXDraw1.Finalize(); };
  FormCreate();
}

TForm1::~TForm1() {
  DXTimer1.SetEnabled(false);
  // The creatures go before the display they were drawn on.
  DXSpriteEngine1.SetDXDraw(nullptr);
  DXSpriteEngine1.Root.reset();
  for (TDXImageList& list : ImageLists) list.SetDXDraw(nullptr);
  DXDraw1.Finalize();
  // Application may already be gone at shutdown; its hooks point into this form and are cleared
  // only if it is still there.
  if (Application) {
    Application->Input = nullptr;
    Application->OnKeyDown = nullptr;
    Application->OnClose = nullptr;
  }
  // Form1 is cleared only if it still refers to this form.
  if (Form1 == this) Form1 = nullptr;
  SetWorld(nullptr);
}

// Without AutoInitialize the display is not initialised here, and Show succeeds anyway.
bool TForm1::Show() { return !DXDraw1.AutoInitialize || DXDraw1.Initialize(); }

void TForm1::Close() {
  FClosed = true;
  if (Application) Application->Terminate();
}

int32_t TForm1::CentredLeft(TDirectDrawSurfaceCanvas& canvas, const std::string& text) const {
  // Centring a 101-pixel text on a 640-wide screen gives 320 - 50 = 270.
  return ScreenWidth / 2 - canvas.TextWidth(text) / 2;
}

void TForm1::PlayWave(TWave wave) {
  // A wave the list does not hold is skipped without a sound.
  if (TWaveCollectionItem* item = DXWaveList1.Item(wave)) item->Play(false);
}

void TForm1::StopWave(TWave wave) {
  if (TWaveCollectionItem* item = DXWaveList1.Item(wave)) item->Stop();
}

void TForm1::TellTheHostTheScreen() {
  if (!Application) return;
  // Name entry wins over the title, and anything else counts as play.
  const TGameScreen screen = NameEntryState == NameEntryTyping ? TGameScreen::NameEntry
                             : TitleShowing == FlagSet         ? TGameScreen::Title
                                                               : TGameScreen::Play;
  // The host is told only when the screen changes, not on every frame.
  if (FScreenTold == screen) return;
  FScreenTold = screen;
  Application->Host().ScreenShown(screen);
}
