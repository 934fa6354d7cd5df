#include "components/embedded.h"

#include <cstring>

// Written by the build: the table of every built-in file.
extern const TEmbeddedFile EmbeddedFiles[];
extern const size_t EmbeddedFileCount;

std::span<const uint8_t> EmbeddedFile(std::string_view name) {
  for (size_t i = 0; i < EmbeddedFileCount; ++i) {
    if (name == EmbeddedFiles[i].Name) return {EmbeddedFiles[i].Data, EmbeddedFiles[i].Size};
  }
  return {};
}
