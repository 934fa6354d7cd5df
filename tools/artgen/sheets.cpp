/*
 * Builds three PNG images from the finished pictures: a labelled contact sheet of every catalogue
 * entry, a square icon of the stage-3 player fish, and an 800 x 600 scene mock-up. The sheet and
 * the scene both go through PaintPicture, which converts each stored picture with ToDisplaySurface
 * and paints it at a given offset and scale. Both index `pictures` by catalogue position, so that
 * vector needs at least PictureCount entries in PictureCatalogue order. Each writer flushes its
 * surface before WritePng, and the returned boolean is the only report of failure.
 */
#include "sheets.h"

#include <algorithm>
#include <string>

#include "art.h"
#include "assets/image_catalogue.h"

namespace artgen {

namespace {

// Any cairo status other than success, such as a path that cannot be opened, gives false with no
// message of its own.
bool WritePng(cairo_surface_t* surface, const std::string& path) {
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void PaintPicture(cairo_t* cr, const StoredPicture& picture, const TPictureEntry& entry, double x, double y,
                  double scale) {
  SurfacePtr shown = ToDisplaySurface(picture, entry);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, shown.get(), 0, 0);
  // Nearest filtering keeps every source pixel a hard square when the contact sheet doubles it,
  // instead of smearing it into its neighbours.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

bool WriteContactSheet(const std::string& path, const std::vector<StoredPicture>& pictures) {
  constexpr int Scale = 2;
  constexpr int SheetWidth = 1900;
  constexpr int Gap = 10;
  constexpr int LabelHeight = 14;
  // Shelf layout: items flow left to right, every list starts a new row.
  struct Place {
    int X, Y;
  };
  std::vector<Place> places;
  int x = Gap, y = Gap, rowHeight = 0, previousList = 0;
  for (int i = 0; i < PictureCount; ++i) {
    const TPictureEntry& e = PictureCatalogue[i];
    const int cellWidth = e.Width * Scale, cellHeight = e.Height * Scale + LabelHeight;
    // A row breaks when the list number changes or when the cell would pass the right edge.
    // previousList starts at 0, so the first item never breaks. Example: with x at 1700, a
    // 120-wide picture makes a 240 cell, and 1700 + 240 + 10 > 1900, so it moves to x = 10 on the
    // next row.
    if ((e.List != previousList && previousList != 0) || x + cellWidth + Gap > SheetWidth) {
      x = Gap;
      y += rowHeight + Gap;
      rowHeight = 0;
    }
    previousList = e.List;
    places.push_back({x, y});
    x += cellWidth + Gap;
    rowHeight = std::max(rowHeight, cellHeight);
  }
  // The height is known only once the last row is placed, which is why placing and painting are
  // two passes.
  const int sheetHeight = y + rowHeight + Gap;

  // RGB24 has no alpha, so the grey painted next is the background that any transparent pixels of
  // a picture show.
  SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, SheetWidth, sheetHeight));
  ContextPtr cr = NewContext(sheet.get());
  cairo_set_source_rgb(cr.get(), 0.55, 0.55, 0.55);
  cairo_paint(cr.get());
  cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr.get(), 11);
  for (int i = 0; i < PictureCount; ++i) {
    const TPictureEntry& e = PictureCatalogue[i];
    const Place& at = places[i];
    const std::string label = std::to_string(e.List) + "-" + std::to_string(e.Index);
    cairo_set_source_rgb(cr.get(), 0.05, 0.05, 0.05);
    // The label's baseline sits 3 px above the picture, inside the 14 px band reserved over each
    // cell.
    cairo_move_to(cr.get(), at.X, at.Y + LabelHeight - 3);
    cairo_show_text(cr.get(), label.c_str());
    PaintPicture(cr.get(), pictures[i], e, at.X, at.Y + LabelHeight, Scale);
  }
  cairo_surface_flush(sheet.get());
  return WritePng(sheet.get(), path);
}

bool WriteIcon(const std::string& path, int size) {
  // The stage-3 fish as drawn in its 67 x 49 box, scaled to fill the square with a margin.
  constexpr double FishWidth = 67, FishHeight = 49;
  SurfacePtr icon = NewSurface(size, size);
  ContextPtr cr = NewContext(icon.get());
  // The width sets the scale because the fish is wider than tall. At size 256 the scale is 256 *
  // 0.94 / 67 ≈ 3.59, which gives a fish of about 240.6 x 176 offset by 7.7 and 40 px.
  const double scale = size * 0.94 / FishWidth;
  cairo_translate(cr.get(), (size - FishWidth * scale) / 2, (size - FishHeight * scale) / 2);
  // At a scale of 1 or more, the fish is drawn in its design box and the context magnifies
  // everything, outlines included.
  if (scale >= 1) {
    cairo_scale(cr.get(), scale, scale);
    DrawPlayerFish(cr.get(), FishWidth, FishHeight, 3, 0.0);
  } else {
    // Small icons are drawn at their own size, so the outlines stay a pixel wide or more.
    DrawPlayerFish(cr.get(), FishWidth * scale, FishHeight * scale, 3, 0.0);
  }
  cairo_surface_flush(icon.get());
  return WritePng(icon.get(), path);
}

bool WriteScenePreview(const std::string& path, const std::vector<StoredPicture>& pictures) {
  constexpr int Width = 800, Height = 600;
  SurfacePtr scene(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height));
  ContextPtr cr = NewContext(scene.get());
  cairo_set_source_rgb(cr.get(), 0, 0, 1);
  cairo_paint(cr.get());
  // A list and index pair that is not in the catalogue falls back to entry 0 instead of failing.
  auto find = [](int list, int index) {
    for (int i = 0; i < PictureCount; ++i)
      if (PictureCatalogue[i].List == list && PictureCatalogue[i].Index == index) return i;
    return 0;
  };
  auto put = [&](int list, int index, double x, double y) {
    const int i = find(list, index);
    PaintPicture(cr.get(), pictures[i], PictureCatalogue[i], x, y, 1);
  };
  // The calls paint in order, so the order is the stacking: each later picture covers earlier ones
  // where they overlap.
  put(2, 0, 0, Height - 241);
  put(3, 0, Width - 208, Height - 179);
  put(1, 9, 420, 60);
  put(11, 1, 40, 170);
  put(8, 21, 380, 300);
  put(8, 4, 560, 250);
  put(5, 0, 250, 420);
  put(5, 13, 300, 460);
  put(5, 18, 200, 380);
  put(6, 1, 620, 380);
  put(6, 9, 660, 410);
  put(6, 18, 640, 440);
  put(9, 1, 120, 300);
  put(9, 15, 560, 150);
  put(10, 1, 680, 300);
  put(4, 0, 470, 420);
  put(7, 0, 720, 120);
  put(12, 1, 120, Height - 34);
  put(8, 29, 300, 180);
  put(5, 24, 520, 480);
  cairo_surface_flush(scene.get());
  return WritePng(scene.get(), path);
}

}  // namespace artgen
