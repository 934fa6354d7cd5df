#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of PNG, zip and gzip (reflected polynomial 0xEDB88320), computed here so
// that a file's check needs no compression library: the browser build has none.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
