// The display component: switches the screen to the game's mode, owns the back surface
// every frame paints, shows it with a flip, and tells its listeners when it has been
// initialised and when it finalises.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "components/surface.h"
#include "components/types.h"

class TDXDraw;

enum TDXDrawNotifyType {
  dxntDestroying,
  dxntInitializing,
  dxntInitialize,
  dxntInitializeSurface,
  dxntFinalize,
  dxntFinalizeSurface,
  dxntRestore,
  dxntSetSurfaceSize,
};

// Something that wants to hear about the display: the sprite engine, the image lists.
class TDXDrawNotifyListener {
 public:
  virtual ~TDXDrawNotifyListener() = default;
  virtual void DisplayChanged(TDXDraw* sender, TDXDrawNotifyType kind) = 0;
};

struct TDisplaySettings {
  // The window's icon: a 24-bit bitmap file, see-through where it shows IconKey.
  std::span<const uint8_t> IconBitmap;
  TColor IconKey = clBlack;
  int32_t Width = 800;
  int32_t Height = 600;
  int32_t BitCount = 16;
  bool FixedBitCount = true;
  bool FixedRatio = true;
  bool FixedSize = false;
};

enum TCursor { crDefault, crNone, crNo };

class TDXDraw {
 public:
  TDXDraw();
  ~TDXDraw();

  TDisplaySettings Display;
  bool AutoInitialize = true;
  TCursor Cursor = crNo;

  std::function<void()> OnInitializing;
  std::function<void()> OnInitialize;
  std::function<void()> OnFinalize;

  // Switches to the display mode and makes the surfaces; false when no display can be
  // had (the host says why).
  bool Initialize();
  void Finalize();
  bool Initialized() const { return FInitialized; }

  // Drawing is possible now: initialised, with surfaces that are not lost.
  bool CanDraw() const { return FInitialized && FSurface != nullptr; }

  TDirectDrawSurface* Surface() { return FSurface.get(); }
  uint32_t ColorMatch(TColor color) const { return FSurface ? FSurface->ColorMatch(color) : 0; }

  // Shows the back surface; the back surface keeps its picture.
  void Flip();
  int64_t FlipCount() const { return FFlipCount; }

  void SetCursor(TCursor cursor);

  void RegisterNotifyEvent(TDXDrawNotifyListener* listener);
  void UnRegisterNotifyEvent(TDXDrawNotifyListener* listener);

 private:
  void Notify(TDXDrawNotifyType kind);

  bool FInitialized = false;
  std::unique_ptr<TDirectDrawSurface> FSurface;
  std::vector<TDXDrawNotifyListener*> FListeners;
  int64_t FFlipCount = 0;
};
