// Writing a recording as a RIFF WAVE file: one channel of uncompressed PCM.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wavegen {

// Each returns false and says why in error when the file cannot be written in full.
bool WriteWaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& samples, std::string& error);
bool WriteWaveFile(const std::filesystem::path& path, const std::vector<int16_t>& samples, std::string& error);

}  // namespace wavegen
