// A game's identity in the hall: the SHA-256 of its recording's bytes, in 64 lowercase
// hexadecimal digits. The same file sent twice is the same game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string RecordingId(const uint8_t* data, size_t size);
// 64 lowercase hexadecimal digits: the only ids the hall looks up.
bool IsRecordingId(const std::string& text);
