/*
 * Hands the game's help page to the web page through JavaScript run in place. Boxes and text go as
 * one JSON string, parsed into Module.helpPage. Each picture is then pushed onto its list, its
 * pixels copied from the module's memory. Only after that is the page's onHelpPage called with the
 * whole, and the object is deleted. The help offer and its hint go by a call of their own.
 */
#include "hosts/web/page_help.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

// UTF-8 text as a JSON string: the quote, the backslash and control characters escaped,
// everything else as it is.
void AppendJsonString(std::string& json, const std::string& text) {
  json += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  json += '"';
}

void AppendRect(std::string& json, const TRect& rect) {
  // The rectangle is written as left, top, width and height, in that order, with no brackets; the
  // caller adds them.
  json += std::to_string(rect.Left) + "," + std::to_string(rect.Top) + "," + std::to_string(rect.Width()) + "," +
          std::to_string(rect.Height());
}

// The boxes and the text as JSON, colours as CSS wants them; the pictures go separately,
// their pixels straight from the module's memory.
std::string BoxesAndTextAsJson(const THostPage& page) {
  // Each box becomes [left,top,width,height,r,g,b,alpha]. Each text becomes
  // [x,y,points,r,g,b,align,bold,text], with the string last, the only part that needs escaping.
  std::string json = "{\"boxes\":[";
  for (size_t i = 0; i < page.Boxes.size(); ++i) {
    const THostPage::TBox& box = page.Boxes[i];
    if (i > 0) json += ',';
    json += '[';
    AppendRect(json, box.Place);
    json += "," + std::to_string(GetRValue(box.Colour)) + "," + std::to_string(GetGValue(box.Colour)) + "," +
            std::to_string(GetBValue(box.Colour)) + "," + std::to_string(box.Alpha) + "]";
  }
  json += "],\"texts\":[";
  for (size_t i = 0; i < page.Texts.size(); ++i) {
    const THostPage::TText& text = page.Texts[i];
    if (i > 0) json += ',';
    // Any alignment other than centre or right is written as left.
    const char* align = text.Align == THostPage::AlignCentre  ? "center"
                        : text.Align == THostPage::AlignRight ? "right"
                                                              : "left";
    json += "[" + std::to_string(text.X) + "," + std::to_string(text.Y) + "," + std::to_string(text.Points) + "," +
            std::to_string(GetRValue(text.Colour)) + "," + std::to_string(GetGValue(text.Colour)) + "," +
            std::to_string(GetBValue(text.Colour)) + ",\"" + align + "\"," + (text.Bold ? "true" : "false") + ",";
    AppendJsonString(json, text.Text);
    json += ']';
  }
  json += "]}";
  return json;
}

}  // namespace

void TellPageTheHelpOffered(bool offered, const std::string& hint) {
  EM_ASM(
      {
        if (Module.onHelpOffered) Module.onHelpOffered($0 != 0, UTF8ToString($1));
      },
      offered ? 1 : 0, hint.c_str());
}

void HandPageTheHelp(const THostPage& page) {
  const std::string json = BoxesAndTextAsJson(page);
  // Object.assign adds an empty pictures list, which the loop below fills.
  EM_ASM({ Module.helpPage = Object.assign(JSON.parse(UTF8ToString($0)), {pictures : []}); }, json.c_str());
  for (const THostPage::TPicture& picture : page.Pictures) {
    // A picture with no size, or whose pixel count is not width times height, is skipped, so the
    // slice never reads past its vector: 4 by 3 needs exactly 12 pixels.
    if (picture.Width <= 0 || picture.Height <= 0 ||
        picture.Pixels.size() != size_t(picture.Width) * size_t(picture.Height))
      continue;
    // $6 is a byte address; shifting it right by 2 makes it an index into HEAPU32, and slice
    // copies width times height 32-bit pixels.
    EM_ASM(
        {
          Module.helpPage.pictures.push({
            place : [ $0, $1, $2, $3 ],
            width : $4,
            height : $5,
            argb : HEAPU32.slice($6 >> 2, ($6 >> 2) + $4 * $5)
          });
        },
        picture.Place.Left, picture.Place.Top, picture.Place.Width(), picture.Place.Height(), picture.Width,
        picture.Height, picture.Pixels.data());
  }
  // The object lasts only for this call: a page without onHelpPage gets nothing.
  EM_ASM({
    if (Module.onHelpPage) Module.onHelpPage(Module.helpPage);
    delete Module.helpPage;
  });
}
