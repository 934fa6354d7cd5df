// Any bytes as a recorded game: the reader refuses them in a few words or takes them
// whole, never reading past the end, allocating beyond its bounds or running long; what
// it takes writes back to a recording that reads the same.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "recordings/format.h"
#include "shell/recorded_game.h"

namespace {

// The checksum made right, so that the fuzzer reaches everything behind it.
std::vector<uint8_t> WithChecksumMended(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < 4) return bytes;
  const uint32_t crc = uint32_t(crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size() - 4)));
  for (size_t i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = uint8_t(crc >> (8 * i));
  return bytes;
}

void CheckTaken(const TRecording& recording) {
  std::vector<std::string> why;
  std::string error;
  const std::vector<uint8_t> again = EncodeRecording(recording);
  const auto reread = DecodeRecording(again.data(), again.size(), error);
  if (!reread) why.push_back("a recording written back does not read: " + error);
  if (reread && !(*reread == recording)) why.push_back("a recording written back reads differently");

  // Every item reads, and the frames add up to the claim.
  TRecordingCursor cursor(recording.Stream);
  int64_t frames = 0;
  while (auto item = cursor.Next()) {
    if (item->Kind == TRecordedItem::FrameItem) frames += 1 + cursor.SkipRestOfRun();
  }
  if (!cursor.Fault().empty() || frames != recording.Frames) why.push_back("a recording taken holds other frames");

  if (const auto world = DecodeCarriedWorld(recording.CarriedWorld, error)) {
    const auto worldAgain = DecodeCarriedWorld(EncodeCarriedWorld(*world), error);
    if (!worldAgain || !(*worldAgain == *world)) why.push_back("a carried world written back reads differently");
  }
  if (!why.empty()) Broken(why);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (const auto recording = DecodeRecording(data, size, error)) CheckTaken(*recording);
  const std::vector<uint8_t> mended = WithChecksumMended(data, size);
  if (const auto recording = DecodeRecording(mended.data(), mended.size(), error)) CheckTaken(*recording);
  return 0;
}
