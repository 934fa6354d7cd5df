// The high-score table: ten entries shown and saved, with room for twenty, kept in a small
// file of fixed 28-byte records. Everything here works on the table and the file's name it
// is given; the form that owns the table, where its file lies and the box that tells the
// player about a file that cannot be used are the shell's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// Entries 1 to 20 by number (entry 0 is never used), and whether the file may be replaced
// by them.
struct THighScores {
  std::array<THighScoreRecord, HighScoreEntries + 1> Entries{};
  // Set by a load that found something in the file's place and could not read it: the
  // table then holds the defaults, not what the player has earned, and a save must not
  // put them over it. The next load decides afresh.
  bool FileUnread = false;

  THighScoreRecord& operator[](size_t k) { return Entries[k]; }
  const THighScoreRecord& operator[](size_t k) const { return Entries[k]; }
  auto begin() { return Entries.begin(); }
  auto end() { return Entries.end(); }
  auto begin() const { return Entries.begin(); }
  auto end() const { return Entries.end(); }
};

// A record as its 28 bytes lie in the file: little-endian, whatever the machine.
using THighScoreBytes = std::array<uint8_t, HighScoreRecordSize>;

// Writes the name's characters beyond its length and the padding as zeros.
THighScoreBytes EncodeHighScoreRecord(const THighScoreRecord& record);
// A hand-made or damaged record cannot claim more than twenty characters.
THighScoreRecord DecodeHighScoreRecord(const THighScoreBytes& bytes);

// "ODRAN VELKIST" with 30000 in entry 1, "EMPTY" with 1000 in entries 2 to 10; entries 11
// to 20 are left as they are.
void SetDefaultHighScores(THighScores& table);

// $XDG_DATA_HOME/marovane/MV_Highscore.mv (~/.local/share/marovane when that is not set):
// one table for the player wherever the game is started from. Empty when there is no
// home to keep it in.
std::string DefaultHighScoreFile();

enum class THighScoreLoad {
  Loaded,      // the file's records are in the table
  Missing,     // there is no file yet: the defaults stand, and nothing is made until
               // there is a score to store
  Unreadable,  // something in the file's place could not be read: the defaults stand,
               // and the table is marked so that no save replaces what was not read
};

// The defaults, then the file's whole records over entries 1 to 20, then entries 1 to 10
// ranked by score, highest first, equal scores in the file's order. An empty path is a
// file that is missing. `why`, when given, says what could not be read and why.
THighScoreLoad LoadHighScoreFile(const std::string& path, THighScores& table, std::string* why = nullptr);

// Entries 1 to 10 as ten records in place of the file, or in place of the file a
// symbolic link leads to, under the table's lock (StoreHighScoreInFile). The file's
// folder is made, private to the player, when missing. False, with the file left as it
// was and `why` saying why, when the table was not read from it, the file is read-only or
// not a plain file, its lock could not be had, or the writing failed.
bool SaveHighScoreFile(const THighScores& table, const std::string& path, std::string* why = nullptr);

// Stores a new score as a merge with whatever the file holds now, which another copy of
// the game may have changed since `table` was read: under the lock beside the file (the
// file itself when `path` is a link), it reads the file again, places the score in it as
// WithHighScoreInserted does, and writes it whole. `table` becomes what was written. When
// the file cannot be read the score is placed in `table` as it stands and nothing is
// written; when it cannot be written `table` holds what it would have held. False, with
// `why`, when the score could not be kept in the file.
bool StoreHighScoreInFile(const std::string& path, std::string_view name, int32_t score, THighScores& table,
                          std::string* why = nullptr);

// The temporaries of saves cut off (by a kill, a crash) beside the file are removed once
// they are a day old.
void RemoveStaleHighScoreTemporaries(const std::string& path);

// The table with `score` placed under `name` (cut to twenty characters): it moves up past
// every lower entry, stays below equal ones, and the lowest of the eleven drops out. A
// score that beats no entry changes nothing.
THighScores WithHighScoreInserted(THighScores table, std::string_view name, int32_t score);
