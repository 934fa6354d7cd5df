#include "components/dxdraw.h"

#include <algorithm>

#include "components/application.h"

TDXDraw::TDXDraw() = default;

TDXDraw::~TDXDraw() {
  if (FInitialized) Finalize();
  Notify(dxntDestroying);
}

bool TDXDraw::Initialize() {
  if (FInitialized) Finalize();
  if (OnInitializing) OnInitializing();
  Notify(dxntInitializing);
  Application->Host().SetIcon(Display.IconBitmap, Display.IconKey);
  if (!Application->Host().OpenDisplay(Display.Width, Display.Height)) return false;
  FSurface = std::make_unique<TDirectDrawSurface>(Display.Width, Display.Height, Display.BitCount);
  FSurface->SetUnseen(Application->Host().PicturesUnseen());
  FInitialized = true;
  Application->Host().SetCursorVisible(Cursor != crNone);
  Notify(dxntInitializeSurface);
  Notify(dxntInitialize);
  if (OnInitialize) OnInitialize();
  return true;
}

void TDXDraw::Finalize() {
  if (!FInitialized) return;
  Notify(dxntFinalize);
  if (OnFinalize) OnFinalize();
  Notify(dxntFinalizeSurface);
  FInitialized = false;
  // The host lets go of the back surface before it goes.
  Application->Host().CloseDisplay();
  FSurface.reset();
}

void TDXDraw::Flip() {
  if (!CanDraw()) return;
  Application->Host().Present(*FSurface);
  ++FFlipCount;
}

void TDXDraw::SetCursor(TCursor cursor) {
  Cursor = cursor;
  if (FInitialized) Application->Host().SetCursorVisible(cursor != crNone);
}

void TDXDraw::RegisterNotifyEvent(TDXDrawNotifyListener* listener) {
  UnRegisterNotifyEvent(listener);
  FListeners.push_back(listener);
  // A newcomer to a display that is already up hears at once that it is up.
  if (FInitialized) listener->DisplayChanged(this, dxntInitialize);
}

void TDXDraw::UnRegisterNotifyEvent(TDXDrawNotifyListener* listener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), listener);
  if (it == FListeners.end()) return;
  // A listener that leaves a display that is up hears that it is finalising.
  if (FInitialized) listener->DisplayChanged(this, dxntFinalize);
  FListeners.erase(it);
}

void TDXDraw::Notify(TDXDrawNotifyType kind) {
  // From the last registered to the first, on a copy: a listener may leave meanwhile.
  auto listeners = FListeners;
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
    if (std::find(FListeners.begin(), FListeners.end(), *it) != FListeners.end()) (*it)->DisplayChanged(this, kind);
  }
}
