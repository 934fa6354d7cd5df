/*
 * Opens the embedded font face once per point size and keeps it in a map for the rest of the
 * program; TextWidthUtf8 measures through that shared face and turns any failure into a width of
 * 0.
 */
#include "components/builtin_font.h"

#include <SDL_ttf.h>

#include <exception>
#include <map>
#include <stdexcept>
#include <string>

#include "components/embedded.h"

namespace {

constexpr int DotsPerInch = 96;

}  // namespace

TTF_Font* BuiltInFont(int32_t points) {
  // No face is closed here, so each pointer handed out stays valid for later calls.
  static std::map<int32_t, TTF_Font*> fonts;
  auto it = fonts.find(points);
  if (it != fonts.end()) return it->second;
  // Starts the font engine only when nothing has started it yet.
  if (!TTF_WasInit() && TTF_Init() != 0)
    throw std::runtime_error(std::string("cannot start the font engine: ") + TTF_GetError());
  auto data = EmbeddedFile("DejaVuSans.ttf");
  if (data.empty()) throw std::runtime_error("the built-in font is missing");
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
  TTF_Font* font = TTF_OpenFontDPIRW(rw, 1, points, DotsPerInch, DotsPerInch);
  if (!font) throw std::runtime_error(std::string("cannot open the built-in font: ") + TTF_GetError());
  fonts[points] = font;
  return font;
}

int32_t TextWidthUtf8(const std::string& text, int32_t points, bool bold) {
  int w = 0, h = 0;
  try {
    TTF_Font* font = BuiltInFont(points);
    // The face is shared: it goes back to plain at once.
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
  } catch (const std::exception&) {
    return 0;
  }
  return w;
}
