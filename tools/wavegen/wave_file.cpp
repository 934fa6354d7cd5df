/*
 * Builds a mono PCM WAVE file in memory, made of the header, one data chunk and any pad byte, then
 * writes it in a single binary write. Both public overloads go through WriteChunks: 8-bit samples
 * pass through as bytes, while 16-bit ones are first spread into little-endian byte pairs.
 */
#include "tools/wavegen/wave_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "assets/sound_catalogue.h"

namespace wavegen {

namespace {

// RIFF is little-endian whatever the machine that writes it.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// Copies the four letters and not the terminating null.
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

bool WriteChunks(const std::filesystem::path& path, const std::vector<uint8_t>& data, int bitsPerSample,
                 std::string& error) {
  const uint32_t blockAlign = uint32_t(bitsPerSample / 8);
  const uint32_t dataSize = uint32_t(data.size());
  // A chunk of odd size is followed by a pad byte that its size does not count.
  const uint32_t padding = dataSize % 2;

  std::vector<uint8_t> file;
  file.reserve(44 + data.size() + padding);
  PutTag(file, "RIFF");
  // Counts everything after the first eight bytes: 4 for the form tag, 24 for the fmt chunk, and 8
  // plus the data and pad for the data chunk. For example, 1001 data bytes give 1038.
  PutLittleEndian(file, 4 + (8 + 16) + (8 + dataSize + padding), 4);
  PutTag(file, "WAVE");
  PutTag(file, "fmt ");
  PutLittleEndian(file, 16, 4);
  PutLittleEndian(file, 1, 2);  // PCM
  PutLittleEndian(file, 1, 2);  // one channel
  PutLittleEndian(file, uint32_t(WaveSampleRate), 4);
  PutLittleEndian(file, uint32_t(WaveSampleRate) * blockAlign, 4);
  PutLittleEndian(file, blockAlign, 2);
  PutLittleEndian(file, uint32_t(bitsPerSample), 2);
  PutTag(file, "data");
  PutLittleEndian(file, dataSize, 4);
  file.insert(file.end(), data.begin(), data.end());
  if (padding != 0) file.push_back(0);

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = std::strerror(errno);
    return false;
  }
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  out.close();
  // Checking after close catches a failure in the final flush as well as in the write.
  if (!out) {
    error = "the write did not complete";
    return false;
  }
  return true;
}

}  // namespace

bool WriteWaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& samples, std::string& error) {
  return WriteChunks(path, samples, 8, error);
}

bool WriteWaveFile(const std::filesystem::path& path, const std::vector<int16_t>& samples, std::string& error) {
  std::vector<uint8_t> bytes;
  bytes.reserve(samples.size() * 2);
  // The unsigned cast keeps the two's-complement bits, so -1 is written as two 0xFF bytes.
  for (const int16_t sample : samples) PutLittleEndian(bytes, uint16_t(sample), 2);
  return WriteChunks(path, bytes, 16, error);
}

}  // namespace wavegen
