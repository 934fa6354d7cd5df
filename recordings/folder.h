// Where recorded games are kept and which of them are kept: the newest ones, and every
// game whose score still stands in a high-score table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recordings/format.h"

// The newest this many recordings are kept; older ones go unless a high-score entry
// holds them.
constexpr size_t RecordingsKept = 50;
// Beside the recordings: which of them belong to which high-score entries.
inline const char* const HighScoreLinksFileName = "high-score-links";

// $XDG_DATA_HOME/marovane/recordings, or ~/.local/share/marovane/recordings when that is
// not set; empty when there is no home to put it in.
std::string RecordingsFolder();

// "2026-12-16_19-04-33_score-01234.mvrec", by the local time when play began; a second
// recording of the same second and score takes "-2", "-3" ... before the extension.
std::string RecordingFileName(int64_t playStartedAt, uint16_t score, int32_t sequence = 1);
// Recording file names, newest first; other names are not recordings and are left alone.
std::vector<std::string> RecordingsNewestFirst(const std::string& folder);

// The whole file, refused before it is read when it is larger than any recording.
std::optional<TRecording> ReadRecordingFile(const std::string& path, std::string& error);
// Writes the recording into `folder` (made when missing) under a name of its own, whole
// or not at all. The name is claimed in one step that never replaces a file already
// there, so that two games ending in the same second with the same score keep both.
// Returns that name, or nothing with `error` saying why.
std::optional<std::string> WriteRecordingFile(const std::string& folder, const TRecording& recording,
                                              std::string& error);
// The temporaries of recordings and links whose writing was cut off (by a kill, a crash)
// are removed once they are a day old.
void RemoveStaleRecordingTemporaries(const std::string& folder);

// A recording that belongs to a high-score entry: the entry's name and score in the
// table file at `Table`.
struct THighScoreLink {
  std::string Recording;
  int32_t Score = 0;
  std::string Name;
  std::string Table;
  bool operator==(const THighScoreLink&) const = default;
};
// The links kept in the folder's index, which is read only when it is a plain file of a
// sane size: no links, with `error` (when given) saying why, when it is something else.
std::vector<THighScoreLink> ReadHighScoreLinks(const std::string& folder, std::string* error = nullptr);

// A high-score table as it stands now, and the absolute path of its file.
struct THighScoreTableInView {
  std::string Path;
  TRecordedHighScores Entries{};
  // False when the game could not read the table: its entries are then the defaults,
  // which say nothing of the entries the file holds.
  bool Read = true;
};

// Adds `newLink`, forgets the links of `table` whose entries have left it (a link of
// another table, or of one that could not be read, is kept: what that table holds is not
// in view) and those whose recording is gone, then deletes every recording beyond the
// newest `keep` that no link holds. All of it under the folder's lock, so that two games
// ending together never drop each other's links. False, with `error`, when something
// could not be deleted or the links not written; when the links cannot be read, nothing
// is deleted.
bool KeepRecordings(const std::string& folder, size_t keep, const THighScoreTableInView& table,
                    const std::optional<THighScoreLink>& newLink, std::string& error);
