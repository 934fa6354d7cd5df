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
// or not at all. Returns that name, or nothing with `error` saying why.
std::optional<std::string> WriteRecordingFile(const std::string& folder, const TRecording& recording,
                                              std::string& error);

// A recording that belongs to a high-score entry: the entry's name and score in the
// table file at `Table`.
struct THighScoreLink {
  std::string Recording;
  int32_t Score = 0;
  std::string Name;
  std::string Table;
  bool operator==(const THighScoreLink&) const = default;
};
std::vector<THighScoreLink> ReadHighScoreLinks(const std::string& folder);

// A high-score table as it stands now, and the absolute path of its file.
struct THighScoreTableInView {
  std::string Path;
  TRecordedHighScores Entries{};
};

// Adds `newLink`, forgets the links of `table` whose entries have left it (a link of
// another table is kept: that table is not in view) and those whose recording is gone,
// then deletes every recording beyond the newest `keep` that no link holds. False, with
// `error`, when something could not be deleted or the links not written.
bool KeepRecordings(const std::string& folder, size_t keep, const THighScoreTableInView& table,
                    const std::optional<THighScoreLink>& newLink, std::string& error);
