// Image lists and their pictures. A picture is a 24-bit bitmap cut into patterns (the
// game's pictures are one pattern each), drawn colour-keyed onto a surface. Its pattern
// surface is made in the display's pixel format when the display is initialised.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "components/dxdraw.h"
#include "components/surface.h"
#include "components/types.h"

class TPictureCollectionItem {
 public:
  int32_t PatternWidth = 0;
  int32_t PatternHeight = 0;
  bool SystemMemory = false;
  bool Transparent = true;
  TColor TransparentColor = clBlack;
  std::string Name;

  // A 24-bit uncompressed bitmap file; false (and no picture) when it is not one.
  bool LoadFromBitmap(std::span<const uint8_t> file);
  // Pixels as red-green-blue triples, rows top to bottom.
  void SetPicture(int32_t width, int32_t height, std::vector<uint8_t> rgb);

  int32_t PictureWidth() const { return FWidth; }
  int32_t PictureHeight() const { return FHeight; }
  int32_t Width() const { return PatternWidth > 0 ? PatternWidth : FWidth; }
  int32_t Height() const { return PatternHeight > 0 ? PatternHeight : FHeight; }

  int32_t PatternCount() const;
  // An index out of range gives the empty rectangle and no surface.
  TRect PatternRects(int32_t index) const;
  TDirectDrawSurface* PatternSurfaces(int32_t index) const;

  // Copies the pattern with its top-left at (x, y); nothing for an index out of range or
  // before the picture has been made ready.
  void Draw(TDirectDrawSurface* dest, int32_t x, int32_t y, int32_t patternIndex);

  // Makes the pattern surface in the given pixel format, with the colour key set.
  void Restore(int32_t bitCount);
  void Finalize() { FSurface.reset(); }
  bool Ready() const { return FSurface != nullptr; }

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<uint8_t> FRgb;
  std::unique_ptr<TDirectDrawSurface> FSurface;
};

class TDXImageList : public TDXDrawNotifyListener {
 public:
  TDXImageList() = default;
  ~TDXImageList() override;

  TDXDraw* DXDraw() const { return FDXDraw; }
  void SetDXDraw(TDXDraw* value);

  std::vector<std::unique_ptr<TPictureCollectionItem>> Items;
  TPictureCollectionItem* Item(int32_t index) const {
    return index >= 0 && size_t(index) < Items.size() ? Items[size_t(index)].get() : nullptr;
  }
  int32_t Count() const { return int32_t(Items.size()); }
  TPictureCollectionItem& Add();

  void DisplayChanged(TDXDraw* sender, TDXDrawNotifyType kind) override;

 private:
  TDXDraw* FDXDraw = nullptr;
};
