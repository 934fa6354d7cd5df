// The high-score table: ten entries shown and saved, with room for twenty, kept in a small
// file of fixed 28-byte records in the current folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// One entry, exactly as it lies in the file: a length byte, twenty name characters,
// three bytes of padding and a little-endian 32-bit signed score.
struct THighScoreRecord {
  uint8_t NameLength = 0;
  char Name[20] = {};
  uint8_t Alignment[3] = {};
  int32_t Score = 0;

  // The name's characters as stored, never more than twenty.
  std::string NameText() const;
  void SetName(const std::string& name);
};
static_assert(sizeof(THighScoreRecord) == 28);

constexpr int32_t HighScoreRecordSize = 28;
constexpr int32_t HighScoreEntries = 20;  // numbered 1 to 20; 1 to 10 are the table
constexpr int32_t HighScoreShown = 10;
inline const char* const HighScoreFileName = "MV_Highscore.mv";

using THighScores = std::array<THighScoreRecord, HighScoreEntries + 1>;  // index 0 unused

// A record as its 28 bytes lie in the file: little-endian, whatever the machine.
using THighScoreBytes = std::array<uint8_t, HighScoreRecordSize>;

// Writes the name's characters beyond its length and the padding as zeros.
THighScoreBytes EncodeHighScoreRecord(const THighScoreRecord& record);
// A hand-made or damaged record cannot claim more than twenty characters.
THighScoreRecord DecodeHighScoreRecord(const THighScoreBytes& bytes);
