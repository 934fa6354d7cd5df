/*
 * Builds the help page as boxes, texts and pictures for the host to draw, in the game's 800 x 600
 * pixels. MakeHelpPage lays down a dimming box, the sheet, the title and two intro lines, then
 * DrawChart and DrawControls add their parts. The chart's pictures are copied pixel by pixel from
 * the form's image lists by PictureOf and fitted into boxes by PlacePictures. Texts that may run
 * long are shrunk a point at a time by FittingPoints, and ControlLine splits a description in two
 * at a comma or middle dot. TableHint and FirstStartHint build the one-line messages shown over
 * the title.
 */
#include "shell/help_page.h"

#include <algorithm>
#include <array>
#include <vector>

#include "components/builtin_font.h"
#include "components/surface.h"
#include "components/virtual_keys.h"
#include "creatures/my_fish.h"
#include "game/creature_kinds.h"
#include "game/game_state.h"
#include "shell/form.h"

namespace {

// The page, in the game's 800 x 600 pixels.
constexpr int32_t PageWidth = 800;
// The sheet leaves 16 pixels at each side and 10 at the top and bottom of the 800 x 600 page.
constexpr TRect Sheet{16, 10, 784, 590};
constexpr int32_t Margin = 32;
constexpr int32_t TitleTop = 18;
constexpr int32_t IntroTop = 50;
constexpr int32_t IntroLineHeight = 14;

// The chart: a row for each creature, a column for each of the fish's stages.
constexpr int32_t PictureLeft = Margin;
// Pictures span 32 to 140, names 150 to 386, points are right-aligned at 420, and the stage
// columns start at 432, each 86 wide.
constexpr int32_t PictureWidth = 108;
constexpr int32_t NameLeft = 150;
constexpr int32_t NameWidth = 236;
constexpr int32_t PointsRight = 420;
constexpr int32_t StageLeft = 432;
constexpr int32_t StageWidth = 86;
constexpr int32_t YouNowTop = 80;
constexpr int32_t StageFishBottom = 128;
constexpr int32_t StageFishTallest = 38;  // the grown fish; the others in proportion
constexpr int32_t StageLabelTop = 130;
// Eight rows of 32 starting at 160 end at 416, just above the controls heading at 418.
constexpr int32_t RowsTop = 160;
constexpr int32_t RowHeight = 32;
constexpr int32_t RowPadding = 3;
constexpr int32_t CellPadding = 4;
constexpr int32_t GapBetweenPictures = 3;

// The controls, in two columns under the chart, and the way back at the foot.
constexpr int32_t ControlsHeadingTop = 418;
constexpr int32_t ControlsTop = 437;
constexpr int32_t ControlLineHeight = 15;
constexpr int32_t KeyboardLeft = Margin;
constexpr int32_t PadLeft = 416;
constexpr int32_t WhatWidth = 110;
constexpr int32_t KeyboardHowWidth = 262;
constexpr int32_t PadHowWidth = 244;
constexpr int32_t FootTop = 566;

constexpr int32_t TitlePoints = 18;
constexpr int32_t HeadingPoints = 11;
constexpr int32_t TextPoints = 9;
constexpr int32_t NotePoints = 7;
constexpr int32_t LeastPoints = 6;

constexpr TColor SheetBlue = RGB(10, 24, 58);
constexpr TColor Ink = clWhite;
constexpr TColor Quiet = RGB(170, 185, 215);
constexpr TColor Heading = RGB(255, 230, 90);
constexpr TColor FoodGreen = RGB(70, 220, 90);
constexpr TColor DeadlyRed = RGB(255, 80, 70);
constexpr int32_t DimAlpha = 150;
constexpr int32_t SheetAlpha = 255;
constexpr int32_t CellAlpha = 60;
constexpr int32_t StripeAlpha = 18;

// UTF-8: a middle dot, a dash, arrows.
constexpr const char* Dot = " \xC2\xB7 ";
constexpr const char* Dash = "\xE2\x80\x94";
constexpr const char* UpDown = "\xE2\x96\xB2\xE2\x96\xBC";

// The creatures of the chart, smallest food first; each is shown by its kind's row, with
// the name a player knows it by and its pictures (game/creature_kinds.h).
constexpr std::array<TCreatureKind, 8> ChartOrder = {
    TCreatureKind::Fish1, TCreatureKind::Fish, TCreatureKind::AngelFish, TCreatureKind::Horse,
    TCreatureKind::Fish2, TCreatureKind::Crab, TCreatureKind::Manta,     TCreatureKind::Shark,
};

// The fish at each stage, swimming right.
constexpr std::array<int32_t, LargestStage + 1> FishAtStage = {0, 0, 10, 20, 28};

// The picture as the page takes it: its pixels, see-through where it shows its key.
THostPage::TPicture PictureOf(TPictureCollectionItem& item) {
  THostPage::TPicture picture;
  const TDirectDrawSurface* surface = item.PatternSurfaces(0);
  // An item with no first pattern surface gives a 0 x 0 picture; if every picture in a box is like
  // that, PlacePictures places none.
  if (!surface) return picture;
  picture.Width = surface->Width();
  picture.Height = surface->Height();
  picture.Pixels.reserve(size_t(picture.Width) * size_t(picture.Height));
  for (int32_t y = 0; y < picture.Height; ++y) {
    for (int32_t x = 0; x < picture.Width; ++x) {
      const uint32_t pixel = surface->Pixel(x, y);
      const TColor colour = surface->PixelColor(pixel);
      // A pixel is see-through only when the item is marked transparent and its raw value equals
      // the surface's transparent colour; every other pixel gets alpha 0xFF.
      const uint32_t alpha = item.Transparent && pixel == surface->TransparentColor() ? 0 : 0xFF;
      // The pixel is packed as 0xAARRGGBB, so an opaque pure red becomes 0xFFFF0000.
      picture.Pixels.push_back(alpha << 24 | uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 |
                               GetBValue(colour));
    }
  }
  return picture;
}

// Pictures side by side in a box, as large as the box lets them be, never enlarged; each
// keeps its shape, and they stand on the box's middle line.
void PlacePictures(THostPage& page, std::vector<THostPage::TPicture> pictures, const TRect& box) {
  int32_t width = 0, height = 0;
  for (const auto& picture : pictures) {
    width += picture.Width;
    height = std::max(height, picture.Height);
  }
  // Nothing is placed when the pictures have no width or height, which also keeps the divisions
  // below away from zero.
  if (width == 0 || height == 0) return;
  // There is one gap fewer than there are pictures, so three pictures take two 3-pixel gaps.
  const int32_t gaps = GapBetweenPictures * int32_t(pictures.size() - 1);
  // The tightest of the two fits wins, capped at 1. For example, two 60 x 20 pictures in a 108 x
  // 26 box give min(1, 105/120, 26/20) = 0.875.
  const double scale = std::min({1.0, double(box.Width() - gaps) / width, double(box.Height()) / height});
  int32_t x = box.Left;
  for (auto& picture : pictures) {
    // Sizes round to the nearest pixel and are at least 1: 60 x 0.875 = 52.5 gives 53, and 20 x
    // 0.875 = 17.5 gives 18.
    const int32_t w = std::max(1, int32_t(picture.Width * scale + 0.5));
    const int32_t h = std::max(1, int32_t(picture.Height * scale + 0.5));
    // The picture is centred vertically: an 18-high picture in a 26-high box starts 4 below the
    // box's top.
    picture.Place = Bounds(x, box.Top + (box.Height() - h) / 2, w, h);
    x += w + GapBetweenPictures;
    page.Pictures.push_back(std::move(picture));
  }
}

void Text(THostPage& page, int32_t x, int32_t y, int32_t points, TColor colour, std::string text,
          THostPage::TAlign align = THostPage::AlignLeft, bool bold = false) {
  page.Texts.push_back(THostPage::TText{x, y, points, colour, std::move(text), align, bold});
}

void Box(THostPage& page, const TRect& place, TColor colour, int32_t alpha) {
  page.Boxes.push_back(THostPage::TBox{place, colour, alpha});
}

// A creature worth 0 points shows a dash instead of the number.
std::string PointsOf(const TCreatureKindInfo& info) { return info.Points == 0 ? Dash : std::to_string(info.Points); }

// The size that lets the text fit `width`, from `points` down.
int32_t FittingPoints(const std::string& text, int32_t points, int32_t width, bool bold = false) {
  while (points > LeastPoints && TextWidthUtf8(text, points, bold) > width) --points;
  // The loop stops at LeastPoints, so a text still too wide at 6 points is returned at 6 anyway.
  return points;
}

void DrawChart(THostPage& page, TForm1& form, int32_t stageNow) {
  TDXImageList& fish = form.ImageList(MyFishPictures);
  // Starting at 1 keeps the proportional height below from dividing by zero when no stage picture
  // exists.
  int32_t tallest = 1;
  for (int32_t stage = FirstStage; stage <= LargestStage; ++stage) {
    if (TPictureCollectionItem* item = fish.Item(FishAtStage[size_t(stage)]))
      tallest = std::max(tallest, item->Height());
  }
  // The rows end at 160 + 32 x 8 = 416, where the marking of the present stage stops.
  const int32_t rowsBottom = RowsTop + RowHeight * int32_t(ChartOrder.size());
  for (int32_t stage = FirstStage; stage <= LargestStage; ++stage) {
    // Columns run left to right from the first stage; the stage two after FirstStage starts at 432
    // + 2 x 86 = 604.
    const int32_t left = StageLeft + (stage - FirstStage) * StageWidth;
    // MakeHelpPage passes stageNow as 0 when no game is played; a column is marked only when its
    // stage equals it.
    if (stage == stageNow) {
      // The mark uses twice the stripe alpha, so the present column stands out from the striped
      // rows behind it.
      Box(page, TRect{left, YouNowTop - 2, left + StageWidth, rowsBottom}, clWhite, StripeAlpha * 2);
      Text(page, left + StageWidth / 2, YouNowTop, NotePoints, Heading, "you now", THostPage::AlignCentre, true);
    }
    // The fish as large as it grows, each stage in proportion to the last.
    if (TPictureCollectionItem* item = fish.Item(FishAtStage[size_t(stage)])) {
      // Heights are in proportion to the tallest stage picture, which is drawn 38 high: a picture
      // half as tall gets 19. The box may still shrink it to fit the column's width.
      const int32_t height = StageFishTallest * item->Height() / tallest;
      PlacePictures(
          page, {PictureOf(*item)},
          TRect{left + CellPadding, StageFishBottom - height, left + StageWidth - CellPadding, StageFishBottom});
    }
    Text(page, left + StageWidth / 2, StageLabelTop, NotePoints, Ink, "stage " + std::to_string(stage),
         THostPage::AlignCentre, true);
    // Later stages are labelled with (stage - 1) x GrowEvery points, so with a GrowEvery of 100
    // the third stage would say from 200.
    const std::string from = stage == FirstStage ? "at the start" : "from " + std::to_string((stage - 1) * GrowEvery);
    Text(page, left + StageWidth / 2, StageLabelTop + 12, NotePoints, Quiet, from, THostPage::AlignCentre);
  }
  // The points column gets its heading on the same line as the stages' from labels.
  Text(page, PointsRight, StageLabelTop + 12, NotePoints, Quiet, "points", THostPage::AlignRight);

  int32_t top = RowsTop;
  bool striped = false;
  for (const TCreatureKind kind : ChartOrder) {
    const TCreatureKindInfo& info = KindInfo(kind);
    // Every second row, starting with the second, gets a faint white stripe across the sheet.
    if (striped) Box(page, TRect{Margin - 8, top, Sheet.Right - 8, top + RowHeight}, clWhite, StripeAlpha);
    striped = !striped;
    std::vector<THostPage::TPicture> pictures;
    // Only the picture indexes the kind lists for its chart are used, and an index the image list
    // lacks is skipped.
    for (int32_t shown = 0; shown < info.ChartPictures.Count; ++shown) {
      if (TPictureCollectionItem* item = form.ImageList(info.Pictures).Item(info.ChartPictures.Items[size_t(shown)]))
        pictures.push_back(PictureOf(*item));
    }
    PlacePictures(page, std::move(pictures),
                  Bounds(PictureLeft, top + RowPadding, PictureWidth, RowHeight - 2 * RowPadding));
    // With a note, the name moves up to 3 and the note sits at 17. Without one, the name sits at
    // 9, level with the points and the cells.
    const bool noted = *info.ChartNote != '\0';
    Text(page, NameLeft, top + (noted ? 3 : 9), TextPoints, Ink, info.ChartName, THostPage::AlignLeft, true);
    if (noted)
      Text(page, NameLeft, top + 17, FittingPoints(info.ChartNote, NotePoints, NameWidth), Quiet, info.ChartNote);
    Text(page, PointsRight, top + 9, TextPoints, Ink, PointsOf(info), THostPage::AlignRight, true);

    for (int32_t stage = FirstStage; stage <= LargestStage; ++stage) {
      const int32_t left = StageLeft + (stage - FirstStage) * StageWidth;
      // eats is tested before kills, so a stage that satisfies both shows EAT. With EatenFromStage
      // 3 and KillsBelowStage 3, stages below 3 are DEADLY and stages 3 and up are EAT.
      const bool eats = stage >= info.EatenFromStage;
      const bool kills = stage < info.KillsBelowStage;
      const TRect cell{left + CellPadding, top + RowPadding, left + StageWidth - CellPadding,
                       top + RowHeight - RowPadding};
      if (eats) {
        Box(page, cell, FoodGreen, CellAlpha);
        // A creature that is food only at a moment of its own is deadly the rest of the time.
        Text(page, left + StageWidth / 2, top + 9, TextPoints, FoodGreen, info.EatenOnlyWhileFalling ? "EAT*" : "EAT",
             THostPage::AlignCentre, true);
      } else if (kills) {
        Box(page, cell, DeadlyRed, CellAlpha);
        Text(page, left + StageWidth / 2, top + 9, TextPoints, DeadlyRed, "DEADLY", THostPage::AlignCentre, true);
      } else {
        Text(page, left + StageWidth / 2, top + 9, TextPoints, Quiet, "harmless", THostPage::AlignCentre);
      }
    }
    top += RowHeight;
  }
}

// "Up/Down/Left/Right, K/J/H/L, Keypad 8/2/4/6": the keys of the four directions, taken
// a rank at a time, with the arrows first.
std::string SteeringKeys(const TBindings& bindings) {
  // Rank r gathers the r-th key of each of the four directions into one group, such as K/J/H/L;
  // the number of ranks is the longest key list.
  const std::array<TAction, 4> directions = {TAction::Up, TAction::Down, TAction::Left, TAction::Right};
  size_t ranks = 0;
  for (const TAction direction : directions) ranks = std::max(ranks, bindings.Keys[size_t(direction)].size());
  std::vector<std::string> groups;
  for (size_t rank = 0; rank < ranks; ++rank) {
    std::string group;
    bool keypad = true;
    for (const TAction direction : directions) {
      const auto& keys = bindings.Keys[size_t(direction)];
      // A group counts as keypad only when all four of its keys are numpad digits; a direction
      // with no key at this rank breaks that.
      keypad = keypad && rank < keys.size() && keys[rank] >= VK_NUMPAD0 && keys[rank] <= VK_NUMPAD0 + 9;
    }
    for (const TAction direction : directions) {
      const auto& keys = bindings.Keys[size_t(direction)];
      if (!group.empty()) group += "/";
      // A direction with no key at this rank shows a dash in its place.
      std::string label = rank < keys.size() ? KeyLabel(keys[rank]) : Dash;
      // In a keypad group only Up's label keeps its prefix, giving Keypad 8/2/4/6.
      if (keypad && direction != TAction::Up) label = label.substr(std::string("Keypad ").size());
      group += label;
    }
    const bool arrows =
        rank < bindings.Keys[size_t(TAction::Up)].size() && bindings.Keys[size_t(TAction::Up)][rank] == VK_UP;
    // The group whose Up key is the up arrow goes first; the other groups keep their rank order.
    groups.insert(arrows ? groups.begin() : groups.end(), group);
  }
  // No direction has any key, so there is no group to show.
  if (groups.empty()) return "none";
  std::string out = groups.front();
  for (size_t i = 1; i < groups.size(); ++i) out += ", " + groups[i];
  return out;
}

// The text without the blanks, commas and middle dots (UTF-8 C2 B7) at its ends.
std::string WithoutSeparatorsAtTheEnds(std::string text) {
  // Each byte is tested on its own, so the two bytes of a middle dot are trimmed one at a time.
  const auto separator = [](char c) { return c == ' ' || c == ',' || c == '\xC2' || c == '\xB7'; };
  while (!text.empty() && separator(text.back())) text.pop_back();
  size_t from = 0;
  while (from < text.size() && separator(text[from])) ++from;
  return text.substr(from);
}

// What a control does, and how: on a second line what does not fit on the first, broken
// at a comma or a dot.
void ControlLine(THostPage& page, int32_t left, int32_t& top, int32_t howWidth, const std::string& what,
                 const std::string& how) {
  // The label is shrunk to fit 6 pixels short of its column, which leaves a gap before the
  // description.
  Text(page, left, top, FittingPoints(what, TextPoints, WhatWidth - 6), Quiet, what);
  std::string first = how, rest;
  // Each pass searches further left for a break while the first part is still too wide; each
  // search starts just before the last break found.
  for (size_t at = how.size(); TextWidthUtf8(first, TextPoints) > howWidth;) {
    // Searching for ',' or the byte B7 finds a middle dot by its second byte, so a cut after it
    // keeps the whole dot in the first part, where it is trimmed off.
    at = how.find_last_of(",\xB7", at - 1);
    // When no break is left, or the only one is at the very start, the text stays whole on one
    // line and FittingPoints shrinks it instead.
    if (at == std::string::npos || at == 0) {
      first = how;
      rest.clear();
      break;
    }
    // For example, a too-wide "Z or Space, Enter" cut after its comma gives "Z or Space" and
    // "Enter".
    first = WithoutSeparatorsAtTheEnds(how.substr(0, at + 1));
    rest = WithoutSeparatorsAtTheEnds(how.substr(at + 1));
  }
  // rest is empty when the text fitted at once, so only one line is drawn. top moves down 15 for
  // each line drawn, so the next control follows the lines actually used.
  for (const std::string& line : {first, rest}) {
    if (line.empty()) continue;
    Text(page, left + WhatWidth, top, FittingPoints(line, TextPoints, howWidth), Ink, line);
    top += ControlLineHeight;
  }
}

void DrawControls(THostPage& page, const TBindings& bindings) {
  // Every label comes from the player's bindings for its action, so rebinding changes the page.
  const auto keys = [&bindings](TAction action) { return KeysLabel(bindings.Keys[size_t(action)]); };
  const auto buttons = [&bindings](TAction action) { return ButtonsLabel(bindings.Buttons[size_t(action)]); };

  Text(page, KeyboardLeft, ControlsHeadingTop, HeadingPoints, Heading, "Keyboard", THostPage::AlignLeft, true);
  int32_t top = ControlsTop;
  ControlLine(page, KeyboardLeft, top, KeyboardHowWidth, "steer", SteeringKeys(bindings));
  ControlLine(page, KeyboardLeft, top, KeyboardHowWidth, "start, boost", keys(TAction::Button1));
  ControlLine(page, KeyboardLeft, top, KeyboardHowWidth, "stop", keys(TAction::Button2));
  ControlLine(page, KeyboardLeft, top, KeyboardHowWidth, "pause", keys(TAction::Pause));
  ControlLine(page, KeyboardLeft, top, KeyboardHowWidth, "end game, quit", keys(TAction::Quit));
  ControlLine(page, KeyboardLeft, top, KeyboardHowWidth, "full screen", keys(TAction::FullScreen) + " or Alt+Enter");
  // A host that cannot save a picture (the browser's) binds no key to it.
  std::string sound =
      keys(TAction::Mute) + " off" + Dot + keys(TAction::VolumeDown) + "/" + keys(TAction::VolumeUp) + " volume";
  if (!bindings.Keys[size_t(TAction::Screenshot)].empty()) sound += Dot + keys(TAction::Screenshot) + " picture";
  ControlLine(page, KeyboardLeft, top, KeyboardHowWidth, "sound", sound);

  Text(page, PadLeft, ControlsHeadingTop, HeadingPoints, Heading, "Game pad", THostPage::AlignLeft, true);
  // The pad column starts level with the keyboard column, because ControlLine moved top down
  // through the keyboard lines.
  top = ControlsTop;
  ControlLine(page, PadLeft, top, PadHowWidth, "steer", "left stick or d-pad");
  ControlLine(page, PadLeft, top, PadHowWidth, "start, boost", buttons(TAction::Button1));
  ControlLine(page, PadLeft, top, PadHowWidth, "stop", buttons(TAction::Button2));
  ControlLine(page, PadLeft, top, PadHowWidth, "pause", buttons(TAction::Pause));
  // On a pad, ending the game and full screen both hold the Quit buttons; full screen also presses
  // Pause.
  ControlLine(page, PadLeft, top, PadHowWidth, "end game, quit", "hold " + buttons(TAction::Quit));
  ControlLine(page, PadLeft, top, PadHowWidth, "full screen",
              "hold " + buttons(TAction::Quit) + ", press " + buttons(TAction::Pause));
  ControlLine(page, PadLeft, top, PadHowWidth, "your name",
              std::string(UpDown) + " letter" + Dot + buttons(TAction::Button1) + " type" + Dot +
                  buttons(TAction::Button2) + " rub out" + Dot + buttons(TAction::Pause) + " done");
}

}  // namespace

THostPage MakeHelpPage(TForm1& form, const TBindings& bindings) {
  THostPage page;
  // A black box over the whole page dims the paused game behind the sheet.
  Box(page, TRect{0, 0, PageWidth, ScreenHeight}, clBlack, DimAlpha);
  Box(page, Sheet, SheetBlue, SheetAlpha);
  Text(page, Margin, TitleTop, TitlePoints, Ink, "How to play", THostPage::AlignLeft, true);
  Text(page, Margin, IntroTop, TextPoints, Ink,
       "Eat what is smaller than you, and keep clear of the rest: what you cannot eat yet is deadly.");
  Text(page, Margin, IntroTop + IntroLineHeight, TextPoints, Ink,
       "Your fish grows a stage every " + std::to_string(GrowEvery) +
           " points, and is small again after it loses a life.");
  // A game counts as played when the title is not up and Lives is not below 0; otherwise the chart
  // gets stage 0.
  const bool playing = TitleShowing != FlagSet && Lives >= 0;
  DrawChart(page, form, playing ? PlayerSize : 0);
  DrawControls(page, bindings);
  Text(page, PageWidth / 2, FootTop, TextPoints, Heading, "The game is paused. Any key or button goes back to it.",
       THostPage::AlignCentre, true);
  return page;
}

namespace {

// 1000 as "1,000", as a player reads a score.
std::string WithThousands(int32_t number) {
  // The sign is removed in 64 bits, so even the lowest int32_t, whose negation does not fit in 32
  // bits, formats correctly.
  std::string digits = std::to_string(number < 0 ? -int64_t(number) : int64_t(number));
  // Commas go in from the right every three digits: 1234567 becomes 1,234,567, and numbers of
  // three digits or fewer are left alone.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return number < 0 ? "-" + digits : digits;
}

}  // namespace

std::string TableHint(int32_t score, int32_t tableStartsAt) {
  // For example, TableHint(340, 1000) gives "The table starts at 1,000", then the dash, then "you
  // made 340".
  return "The table starts at " + WithThousands(tableStartsAt) + " " + Dash + " you made " + WithThousands(score);
}

std::string FirstStartHint(const TBindings& bindings) {
  // Both labels come from the player's own Button1 and Help bindings, joined by the middle dot.
  return KeysLabel(bindings.Keys[size_t(TAction::Button1)]) + " to start" + Dot +
         KeysLabel(bindings.Keys[size_t(TAction::Help)]) + " for help";
}
