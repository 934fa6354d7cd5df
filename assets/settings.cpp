/*
 * Sets up the game's display, frame timer and keyboard from fixed values, and fills the image and
 * wave lists from the embedded files listed in the catalogues. Each picture's file name comes from
 * its list and item; for example, list 8 item 20 gives "DXImageList8-20.bmp". Both loaders clear
 * their list before adding, so calling one again refills the list instead of appending to it.
 */
#include "assets/settings.h"

#include <stdexcept>
#include <string>

#include "assets/image_catalogue.h"
#include "assets/sound_catalogue.h"
#include "components/dxdraw.h"
#include "components/dximagelist.h"
#include "components/dxinput.h"
#include "components/dxsound.h"
#include "components/dxtimer.h"
#include "components/embedded.h"
#include "components/virtual_keys.h"

namespace {

// The window's icon: the fish grown to its third stage, swimming right, the drawing the
// desktop entry's icon is made from.
constexpr int32_t IconList = MyFishPictures;
constexpr int32_t IconItem = 20;

std::string PictureFileName(int32_t list, int32_t item) {
  return "DXImageList" + std::to_string(list) + "-" + std::to_string(item) + ".bmp";
}

}  // namespace

void ApplyDisplaySettings(TDXDraw& draw) {
  draw.Display.Width = 800;
  draw.Display.Height = 600;
  draw.Display.BitCount = 16;
  draw.Display.FixedBitCount = true;
  draw.Display.FixedRatio = true;
  draw.Display.FixedSize = false;
  draw.AutoInitialize = true;
  draw.Cursor = crNo;
  // Scans the whole catalogue for the single entry that matches IconList and IconItem, and takes
  // the icon's key colour from that entry. If no entry matches, the icon is left unset.
  for (const TPictureEntry& entry : PictureCatalogue) {
    if (entry.List != IconList || entry.Index != IconItem) continue;
    draw.Display.IconBitmap = EmbeddedFile(PictureFileName(entry.List, entry.Index));
    draw.Display.IconKey = entry.TransparentColor;
  }
}

void ApplyTimerSettings(TDXTimer& timer) {
  timer.Interval = 20;
  timer.ActiveOnly = true;
  // The timer is left disabled here, so no frame runs until it is enabled.
  timer.SetEnabled(false);
}

void ApplyInputSettings(TDXInput& input) {
  input.ActiveOnly = true;
  input.UseDirectInput = true;
  auto& keys = input.Keyboard.Assigns;
  // Clears all bindings first, so any state not listed below has no keys. Each listed state gets
  // up to three keys, and 0 fills the unused slots.
  keys = {};
  keys[isUp] = {VK_KEY('K'), VK_UP, VK_NUMPAD8};
  keys[isDown] = {VK_KEY('J'), VK_DOWN, VK_NUMPAD2};
  keys[isLeft] = {VK_KEY('H'), VK_LEFT, VK_NUMPAD4};
  keys[isRight] = {VK_KEY('L'), VK_RIGHT, VK_NUMPAD6};
  keys[isButton1] = {VK_KEY('Z'), VK_SPACE, 0};
  keys[isButton2] = {VK_KEY('X'), VK_RETURN, 0};
  keys[isButton9] = {VK_F2, 0, 0};
  input.Keyboard.Enabled = true;
  input.Keyboard.BindInputStates = true;
  input.Joystick = TJoystickSettings{};  // joystick 0, range 1000, dead zone 50 %
}

void LoadImageList(TDXImageList& list, int32_t number) {
  list.Items.clear();
  // Items are added in catalogue order, so each item's position matches entry.Index only while the
  // entries of a list stay sorted from 0. A number that no entry uses leaves the list empty
  // without an error.
  for (const TPictureEntry& entry : PictureCatalogue) {
    if (entry.List != number) continue;
    const std::string name = PictureFileName(entry.List, entry.Index);
    TPictureCollectionItem& item = list.Add();
    item.Name = name;
    item.Transparent = entry.Transparent;
    item.TransparentColor = entry.TransparentColor;
    // The item has already been added when the load fails, so a throw leaves the list partly
    // filled.
    if (!item.LoadFromBitmap(EmbeddedFile(name))) throw std::runtime_error("the picture " + name + " is missing");
  }
}

void LoadWaveList(TDXWaveList& list) {
  list.Items.clear();
  for (const TWaveEntry& entry : WaveCatalogue) {
    TWaveCollectionItem& item = list.Add();
    item.Looped = entry.Looped;
    item.MaxPlayingCount = entry.MaxPlayingCount;
    // Each file is named by the entry's index; for example, item 4 loads "DXWaveList1-4.wav".
    item.SetWave(EmbeddedFile("DXWaveList1-" + std::to_string(entry.Index) + ".wav"));
  }
}
