/*
 * Draws Latin-1 text on a surface through SDL_ttf. Text is converted to UTF-8, rendered with the
 * built-in face, kept in a cache of at most 96 rendered surfaces with the least recently used
 * dropped first, and then blitted, over a filled rectangle when the brush is solid. Width and
 * height are measured from the same face at the font's size.
 */
#include "components/canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <tuple>

#include "components/builtin_font.h"
#include "components/surface.h"

namespace {

// The game's texts are single bytes in Latin-1; the font engine takes UTF-8.
std::string Utf8(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size());
  // Bytes below 0x80 pass through unchanged; any other byte becomes two, so 0xE9 gives 0xC3 then
  // 0xA9.
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Rendered texts are kept for a while: the heads-up lines rarely change between frames.
class TTextCache {
 public:
  SDL_Surface* Get(const std::string& text, int32_t size, TColor color) {
    auto key = std::make_tuple(text, size, color);
    auto it = FIndex.find(key);
    if (it != FIndex.end()) {
      // A hit moves its entry to the front, so the back of the list is the least recently used.
      FOrder.splice(FOrder.begin(), FOrder, it->second);
      return it->second->second;
    }
    SDL_Color c{GetRValue(color), GetGValue(color), GetBValue(color), 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(BuiltInFont(size), Utf8(text).c_str(), c);
    if (!rendered) return nullptr;
    FOrder.emplace_front(key, rendered);
    FIndex[key] = FOrder.begin();
    // When a 97th entry arrives, the back entry's surface is freed and its key dropped from the
    // index.
    if (FOrder.size() > kCapacity) {
      SDL_FreeSurface(FOrder.back().second);
      FIndex.erase(FOrder.back().first);
      FOrder.pop_back();
    }
    return rendered;
  }

 private:
  using Key = std::tuple<std::string, int32_t, TColor>;
  static constexpr size_t kCapacity = 96;
  std::list<std::pair<Key, SDL_Surface*>> FOrder;
  std::map<Key, std::list<std::pair<Key, SDL_Surface*>>::iterator> FIndex;
};

TTextCache& Cache() {
  static TTextCache cache;
  return cache;
}

}  // namespace

void TDirectDrawSurfaceCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  FInUse = true;
  // The canvas counts as in use even for empty text or an unseen surface, where nothing is drawn.
  if (text.empty() || FSurface.Unseen()) return;
  FSurface.Modified();
  SDL_Surface* rendered = Cache().Get(text, Font.Size, Font.Color);
  if (!rendered) return;
  SDL_Rect to{x, y, rendered->w, rendered->h};
  if (Brush.Style == bsSolid) {
    SDL_Rect back = to;
    SDL_FillRect(FSurface.Handle(), &back, FSurface.ColorMatch(Brush.Color));
  }
  SDL_BlitSurface(rendered, nullptr, FSurface.Handle(), &to);
}

int32_t TDirectDrawSurfaceCanvas::TextWidth(const std::string& text) {
  int w = 0, h = 0;
  TTF_SizeUTF8(BuiltInFont(Font.Size), Utf8(text).c_str(), &w, &h);
  return w;
}

int32_t TDirectDrawSurfaceCanvas::TextHeight(const std::string& text) {
  int w = 0, h = 0;
  TTF_SizeUTF8(BuiltInFont(Font.Size), Utf8(text).c_str(), &w, &h);
  return h;
}
