// Files built into the executable: the pictures, the recordings and the font, linked in
// by the build (cmake/Assets.cmake) and found by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct TEmbeddedFile {
  const char* Name;
  const uint8_t* Data;
  size_t Size;
};

// The file of that name, or an empty span when it is not built in.
std::span<const uint8_t> EmbeddedFile(std::string_view name);
