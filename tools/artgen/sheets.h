// Review and packaging images made from the finished pictures: the contact sheet of every
// item, the application icons and a mock-up of a play scene.
#pragma once

#include <string>
#include <vector>

#include "picture.h"

namespace artgen {

// Every item on a grey grid at twice its size, labelled "list-index".
bool WriteContactSheet(const std::string& path, const std::vector<StoredPicture>& pictures);

// The player's fish (stage 3, facing right) centred on a transparent square, as PNG.
bool WriteIcon(const std::string& path, int size);

// A play frame as the game would compose it: blue water, the backdrop and a few creatures.
bool WriteScenePreview(const std::string& path, const std::vector<StoredPicture>& pictures);

}  // namespace artgen
