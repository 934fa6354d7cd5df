/*
 * Collects one readable line for each rule a frame breaks: the engine's sprite count against the
 * populations' total, each paint order holding exactly its parent's children in rising depth, each
 * creature showing a picture from its own kind's image list, and the shell's counters inside fixed
 * ranges. BrokenInvariants checks the root's order, then walks every creature on it. The helpers
 * append to one shared list rather than returning a verdict, so a single call gathers every
 * failure it finds, and an empty list means all held.
 */
#include "testkit/game_invariants.h"

#include <algorithm>
#include <cstdint>

#include "creatures/creature.h"
#include "creatures/population.h"
#include "engine/image_sprite.h"
#include "game/game_state.h"
#include "shell/form.h"
#include "testkit/replay_state.h"

namespace {

// Both bounds are inclusive: with -1 to INT32_MAX, Lives of -1 passes and -2 is reported.
void CheckRange(std::vector<std::string>& broken, const char* name, int64_t value, int64_t low, int64_t high) {
  if (value < low || value > high) {
    broken.push_back(std::string(name) + " is " + std::to_string(value) + ", outside " + std::to_string(low) + " to " +
                     std::to_string(high));
  }
}

void CheckPaintOrder(std::vector<std::string>& broken, const TSprite& sprite) {
  const int32_t children = sprite.ChildCount();
  // A missing paint order counts as zero sprites, so a childless sprite with no order passes the
  // count check.
  const size_t painted = sprite.PaintOrder ? sprite.PaintOrder->size() : 0;
  if (painted != size_t(children)) {
    broken.push_back("the paint order holds " + std::to_string(painted) + " sprites for " + std::to_string(children) +
                     " children");
  }
  if (!sprite.PaintOrder) return;
  const std::vector<TSprite*>& order = *sprite.PaintOrder;
  // adjacent_find stops at the first pair whose depth falls, so only that pair is reported; equal
  // depths count as sorted.
  const auto unsorted =
      std::adjacent_find(order.begin(), order.end(), [](const TSprite* a, const TSprite* b) { return a->Z > b->Z; });
  if (unsorted != order.end()) {
    broken.push_back("the paint order is not sorted by depth: " + CreatureClassName(*unsorted) + " at depth " +
                     std::to_string((*unsorted)->Z) + " before " + CreatureClassName(*(unsorted + 1)) + " at depth " +
                     std::to_string((*(unsorted + 1))->Z));
  }
  for (const TSprite* s : order) {
    if (s->Parent != &sprite) broken.push_back("the paint order holds a sprite of another parent");
  }
}

void CheckPicture(std::vector<std::string>& broken, TForm1& form, const TSprite* sprite, int32_t index) {
  const TCreatureKind kind = KindOf(sprite);
  const std::string name = CreatureClassName(sprite);
  const std::string which = "creature " + std::to_string(index) + " (" + (name.empty() ? "no creature" : name) + ")";
  // A sprite of no known kind has no image list to look in, so its picture check ends here.
  if (kind == TCreatureKind::None) {
    broken.push_back(which + " is of no known creature class");
    return;
  }
  const TImageListName list = KindInfo(kind).Pictures;
  const TPictureCollectionItem* image = static_cast<const TImageSprite*>(sprite)->Image;
  const TDXImageList& pictures = form.ImageList(list);
  // The picture is matched by pointer against each item, so a null image never matches and is
  // reported as showing none.
  for (int32_t item = 0; item < pictures.Count(); ++item) {
    if (pictures.Item(item) == image) return;
  }
  broken.push_back(which +
                   (image ? " shows a picture that is not in DXImageList" : " shows no picture of DXImageList") +
                   std::to_string(list));
}

}  // namespace

std::vector<std::string> BrokenInvariants(TForm1& form) {
  std::vector<std::string> broken;
  const TSpriteEngine& root = *form.DXSpriteEngine1.Root;
  if (root.ChildCount() != PopulationTotal()) {
    broken.push_back("the engine holds " + std::to_string(root.ChildCount()) + " sprites, not " +
                     std::to_string(PopulationTotal()));
  }
  CheckPaintOrder(broken, root);
  for (int32_t i = 0; i < root.ChildCount(); ++i) {
    const TSprite* creature = root.ChildAt(i);
    CheckPicture(broken, form, creature, i);
    // A childless creature would pass anyway, zero sprites for zero children, so only creatures
    // with children are checked.
    if (creature->ChildCount() > 0) CheckPaintOrder(broken, *creature);
  }
  CheckRange(broken, "Lives", Lives, -1, INT32_MAX);
  CheckRange(broken, "Level", Level, 1, 35);
  CheckRange(broken, "PlayerSize", PlayerSize, 1, 4);
  // The cursor may stand one past the last character: with a name of eight characters, 1 to 9
  // passes.
  CheckRange(broken, "NameCursor", NameCursor, 1, PlayerNameLength + 1);
  if (PlayerName.size() != size_t(PlayerNameLength)) {
    broken.push_back("PlayerName is " + std::to_string(PlayerName.size()) + " characters long, not " +
                     std::to_string(PlayerNameLength));
  }
  return broken;
}
