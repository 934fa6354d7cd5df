// Bytes as recordings write them: little-endian fixed widths and LEB128 varints (signed
// ones zigzagged). The reader stops at the first fault and says which, so that a damaged
// or hostile file is refused without any value of it being trusted, and the one refused
// learns what is wrong with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TByteWriter {
 public:
  void Byte(uint8_t value) { Out.push_back(value); }
  void Unsigned(uint64_t value);
  void Signed(int64_t value);
  void Fixed32(uint32_t value);
  void Fixed64(uint64_t value);
  void Bytes(const std::vector<uint8_t>& bytes);
  void Text(const std::string& text);  // its length, then its bytes

  std::vector<uint8_t> Out;
};

// Reads until the first fault; from then on every read gives 0 and Ok() is false.
class TByteReader {
 public:
  TByteReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

  uint8_t Byte();
  uint64_t Unsigned();
  int64_t Signed();
  uint32_t Fixed32();
  uint64_t Fixed64();
  // A signed varint that must fit in 32 bits; `what` names it in the fault.
  int32_t Int32(const std::string& what = "a number");
  // `size` bytes, refused when fewer are left.
  std::vector<uint8_t> Bytes(size_t size);
  // A length of at most `limit`, then that many bytes; `what` names the text in the fault
  // ("the game version is 17 bytes long, more than 16").
  std::string Text(size_t limit, const std::string& what = "a text");

  bool Ok() const { return !FFault; }
  size_t Left() const { return FSize - FAt; }
  size_t At() const { return FAt; }
  // Marks the reading as failed (a value out of its range, say); the first fault's
  // reason is kept.
  void Fail(const std::string& why = "an impossible value");
  // The first fault: CutShort when the bytes ran out, else what was wrong.
  const std::string& Fault() const { return FWhy; }
  bool CutShort() const { return FFault && FWhy == CutShortFault; }

  static constexpr const char* CutShortFault = "cut short";

 private:
  bool Take(size_t size);
  const uint8_t* FData;
  size_t FSize;
  size_t FAt = 0;
  bool FFault = false;
  std::string FWhy;
};
