/*
 * Reads 24-bit uncompressed bitmap files into top-to-bottom RGB triples held by each picture, and
 * builds from them a pattern surface in the display's pixel format. The image list registers with
 * a TDXDraw: when the display initialises every picture is rebuilt at the display's bit count, and
 * when it finalises every pattern surface is dropped while the stored pixels stay for the next
 * rebuild. Patterns are cut from the picture row by row.
 */
#include "components/dximagelist.h"

#include <cstring>

namespace {

// Little-endian, as bitmap headers store their fields.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool TPictureCollectionItem::LoadFromBitmap(std::span<const uint8_t> file) {
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return false;
  const uint32_t dataOffset = ReadU32(&file[10]);
  const uint32_t headerSize = ReadU32(&file[14]);
  const int32_t width = int32_t(ReadU32(&file[18]));
  const int32_t rawHeight = int32_t(ReadU32(&file[22]));
  const uint16_t bitCount = ReadU16(&file[28]);
  const uint32_t compression = ReadU32(&file[30]);
  // Accepts only info headers of 40 bytes or more, 24 bits per pixel and no compression; a
  // negative height marks rows stored top to bottom.
  if (headerSize < 40 || bitCount != 24 || compression != 0 || width <= 0 || rawHeight == 0) return false;
  if (width > 16384 || rawHeight > 16384 || rawHeight < -16384) return false;
  const bool bottomUp = rawHeight > 0;
  const int32_t height = bottomUp ? rawHeight : -rawHeight;
  // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, padded to 16.
  const size_t rowSize = (size_t(width) * 3 + 3) / 4 * 4;
  // The whole pixel area must fit inside the file before any row is read.
  if (dataOffset > file.size() || file.size() - dataOffset < rowSize * size_t(height)) return false;
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = &file[dataOffset + rowSize * size_t(bottomUp ? height - 1 - y : y)];
    uint8_t* out = &rgb[size_t(y) * size_t(width) * 3];
    for (int32_t x = 0; x < width; ++x) {
      // The file stores each pixel blue, green, red; it is swapped to red, green, blue.
      out[x * 3 + 0] = row[x * 3 + 2];
      out[x * 3 + 1] = row[x * 3 + 1];
      out[x * 3 + 2] = row[x * 3 + 0];
    }
  }
  SetPicture(width, height, std::move(rgb));
  return true;
}

void TPictureCollectionItem::SetPicture(int32_t width, int32_t height, std::vector<uint8_t> rgb) {
  FWidth = width;
  FHeight = height;
  FRgb = std::move(rgb);
  // A picture already made ready is rebuilt at once at its surface's bit count.
  if (FSurface) Restore(FSurface->BitCount());
}

int32_t TPictureCollectionItem::PatternCount() const {
  if (FWidth <= 0 || FHeight <= 0) return 0;
  // Example: a 96x32 picture with PatternWidth 32 and PatternHeight 0 gives 3 columns and 1 row,
  // so 3 patterns.
  const int32_t columns = PatternWidth > 0 ? FWidth / PatternWidth : 1;
  const int32_t rows = PatternHeight > 0 ? FHeight / PatternHeight : 1;
  return columns * rows;
}

TRect TPictureCollectionItem::PatternRects(int32_t index) const {
  if (index < 0 || index >= PatternCount()) return TRect{};
  const int32_t columns = PatternWidth > 0 ? FWidth / PatternWidth : 1;
  const int32_t w = Width(), h = Height();
  // With 3 columns, index 4 lands at column 1, row 1, so the rectangle starts at (w, h).
  return Bounds(index % columns * w, index / columns * h, w, h);
}

TDirectDrawSurface* TPictureCollectionItem::PatternSurfaces(int32_t index) const {
  if (index < 0 || index >= PatternCount()) return nullptr;
  return FSurface.get();
}

void TPictureCollectionItem::Draw(TDirectDrawSurface* dest, int32_t x, int32_t y, int32_t patternIndex) {
  if (!dest || !FSurface || patternIndex < 0 || patternIndex >= PatternCount()) return;
  dest->Draw(x, y, PatternRects(patternIndex), *FSurface, Transparent);
}

void TPictureCollectionItem::Restore(int32_t bitCount) {
  FSurface = std::make_unique<TDirectDrawSurface>(FWidth, FHeight, bitCount);
  for (int32_t y = 0; y < FHeight; ++y) {
    for (int32_t x = 0; x < FWidth; ++x) {
      const uint8_t* p = &FRgb[(size_t(y) * size_t(FWidth) + size_t(x)) * 3];
      FSurface->SetPixel(x, y, FSurface->ColorMatch(RGB(p[0], p[1], p[2])));
    }
  }
  // The key is set whether or not the picture is drawn transparent: the pixel-exact
  // collision test reads it either way.
  FSurface->SetTransparentColor(FSurface->ColorMatch(TransparentColor));
}

TDXImageList::~TDXImageList() { SetDXDraw(nullptr); }

void TDXImageList::SetDXDraw(TDXDraw* value) {
  if (FDXDraw) FDXDraw->UnRegisterNotifyEvent(this);
  FDXDraw = value;
  if (FDXDraw) FDXDraw->RegisterNotifyEvent(this);
}

TPictureCollectionItem& TDXImageList::Add() {
  Items.push_back(std::make_unique<TPictureCollectionItem>());
  return *Items.back();
}

void TDXImageList::DisplayChanged(TDXDraw* sender, TDXDrawNotifyType kind) {
  switch (kind) {
    case dxntInitialize:
      for (auto& item : Items) item->Restore(sender->Surface()->BitCount());
      break;
    case dxntFinalize:
      for (auto& item : Items) item->Finalize();
      break;
    // The display is going away; the pointer is dropped so the destructor does not unregister from
    // it.
    case dxntDestroying: FDXDraw = nullptr; break;
    default: break;
  }
}
