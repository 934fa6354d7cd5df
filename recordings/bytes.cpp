/*
 * Writes and reads the recordings' byte form: the writer appends to its public Out vector, and the
 * reader walks a borrowed buffer with the cursor FAt. Every read goes through Byte or Take, which
 * check the bytes left and on a shortfall call Fail, so the first reason is kept and later reads
 * give 0 or empty. The writer's Bytes puts a varint length before the bytes, but the reader's
 * Bytes takes the count as an argument, so a caller reads that length with Unsigned first.
 */
#include "recordings/bytes.h"

#include <limits>

// Seven bits per byte, low group first, with the top bit set on every byte but the last: 300
// (0x12C) gives 0xAC, then 0x02.
void TByteWriter::Unsigned(uint64_t value) {
  while (value >= 0x80) {
    Out.push_back(uint8_t(value | 0x80));
    value >>= 7;
  }
  Out.push_back(uint8_t(value));
}

// Zigzag moves the sign to the low bit so that small magnitudes stay short; value >> 63 is all
// ones for a negative, so -1 becomes 1, 1 becomes 2 and -2 becomes 3.
void TByteWriter::Signed(int64_t value) { Unsigned((uint64_t(value) << 1) ^ uint64_t(value >> 63)); }

// Least significant byte first: 0x11223344 is written 44 33 22 11.
void TByteWriter::Fixed32(uint32_t value) {
  for (int i = 0; i < 4; ++i) Out.push_back(uint8_t(value >> (8 * i)));
}

void TByteWriter::Fixed64(uint64_t value) {
  for (int i = 0; i < 8; ++i) Out.push_back(uint8_t(value >> (8 * i)));
}

void TByteWriter::Bytes(const std::vector<uint8_t>& bytes) {
  Unsigned(bytes.size());
  Out.insert(Out.end(), bytes.begin(), bytes.end());
}

void TByteWriter::Text(const std::string& text) {
  Unsigned(text.size());
  Out.insert(Out.end(), text.begin(), text.end());
}

// Only the first call sets the reason; later calls, including the cut-short ones from Take, leave
// it as it is.
void TByteReader::Fail(const std::string& why) {
  if (FFault) return;
  FFault = true;
  FWhy = why;
}

// Comparing with Left() instead of adding size to FAt means that no size, however large, can wrap
// past the end.
bool TByteReader::Take(size_t size) {
  if (FFault) return false;
  if (size > Left()) {
    Fail(CutShortFault);
    return false;
  }
  return true;
}

// Gives 0 on a fault; Unsigned tests FFault, not the byte, to tell a real 0 from a failed read.
uint8_t TByteReader::Byte() { return Take(1) ? FData[FAt++] : 0; }

uint64_t TByteReader::Unsigned() {
  uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    const uint8_t byte = Byte();
    if (FFault) return 0;
    // The tenth byte may add only the top bit.
    if (shift == 63 && byte > 1) break;
    // Only the low seven bits carry value; at shift 63 only bit 0 would survive, hence the check
    // above.
    value |= uint64_t(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  // Reached when a tenth byte is above 1, whether it carries more bits or another continuation
  // flag.
  Fail("a number that does not end within 64 bits");
  return 0;
}

// Undoes the zigzag: 3 gives 1 ^ -1 = -2, and 2 gives 1.
int64_t TByteReader::Signed() {
  const uint64_t value = Unsigned();
  return int64_t(value >> 1) ^ -int64_t(value & 1);
}

uint32_t TByteReader::Fixed32() {
  if (!Take(4)) return 0;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(FData[FAt++]) << (8 * i);
  return value;
}

uint64_t TByteReader::Fixed64() {
  if (!Take(8)) return 0;
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= uint64_t(FData[FAt++]) << (8 * i);
  return value;
}

std::vector<uint8_t> TByteReader::Bytes(size_t size) {
  if (!Take(size)) return {};
  std::vector<uint8_t> bytes(FData + FAt, FData + FAt + size);
  FAt += size;
  return bytes;
}

std::string TByteReader::Text(size_t limit, const std::string& what) {
  const uint64_t size = Unsigned();
  // The limit is checked before Take, so an oversized length is reported with its own reason; Take
  // then refuses and nothing is consumed.
  if (size > limit) Fail(what + " is " + std::to_string(size) + " bytes long, more than " + std::to_string(limit));
  if (!Take(size_t(size))) return {};
  std::string text(reinterpret_cast<const char*>(FData + FAt), size_t(size));
  FAt += size_t(size);
  return text;
}

// The whole 64-bit value is read first, so an out-of-range number is consumed in full and the
// fault names its value.
int32_t TByteReader::Int32(const std::string& what) {
  const int64_t value = Signed();
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    Fail(what + " (" + std::to_string(value) + ") is beyond 32 bits");
  return Ok() ? int32_t(value) : 0;
}
