// Which drawing makes which catalogue item: list, index, facing and swim frame.
#pragma once

#include "assets/image_catalogue.h"
#include "picture.h"

namespace artgen {

// Draws the item with alpha at its catalogue size (before keying).
SurfacePtr DrawCataloguePicture(const TPictureEntry& entry);

}  // namespace artgen
