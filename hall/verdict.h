// What the hall takes: a whole game, from its start on the title to the name typed at
// its game over, that the game's own code plays again to the very score, frames and
// states it claims. The facts of an entry (score, name, speed) are the replay's and the
// recording's, never anything the sender says beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

struct TRecording;

struct THallLimits {
  // The largest upload. Recordings take a few kilobytes a minute; a megabyte is days.
  size_t MostBytes = size_t(1) << 20;
  // The longest game, in frames: an hour of play.
  int64_t MostFrames = int64_t(50) * 60 * 60;
  // The processor time one verification may take, in seconds: twice what the longest
  // game takes on a busy machine (a frame costs 0.15 to 0.2 ms to play again there).
  int32_t CpuSeconds = 60;
  // The address space of a verifier, in MiB: a game played again takes some 60.
  int32_t VerifierMemoryMiB = 512;
};

constexpr int32_t StatusTaken = 201;

struct TVerdict {
  // StatusTaken, or the HTTP status of the refusal.
  int32_t Status = StatusTaken;
  // A word for programs ("not-reproduced") and a line for people.
  std::string Code;
  std::string Reason;
  // Of a game taken.
  uint16_t Score = 0;
  std::string Name;
  int32_t Speed = 100;
  int64_t Frames = 0;
  int64_t PlayedAt = 0;
  // The play up to its name going into the table (PlayKey): one play is one entry,
  // however long its file goes on after.
  std::string Play;
  // The processor time the verification took, taken or not: what the sender is charged.
  double CpuSeconds = 0;

  bool Taken() const { return Status == StatusTaken; }
};

TVerdict Refusal(int32_t status, const std::string& code, const std::string& reason);

// What the bytes alone tell, before anything is played: a recording of this game, of a
// format that says its speed, no longer than the hall takes, no name with control
// characters in the table it was played against. Nothing when it may be played;
// `recording` is then the recording.
std::optional<TVerdict> RefusalBeforePlaying(const std::vector<uint8_t>& bytes, const THallLimits& limits,
                                             TRecording& recording);

// The whole judgement: the refusals above, then the game played again headless, writing
// no file (one at a time per process, as the game's state is the program's).
TVerdict JudgeRecording(const std::vector<uint8_t>& bytes, const THallLimits& limits);

// The game a recording holds, whatever else its file says: the digest of the game's
// state after every frame, which the replay holds the game to, and the number of its
// frames. Two files that differ only where the game does not look (the time play began,
// a LagCount, a key no binding knows) hold the same game. Only a verified recording's
// key is the game's; before, it is what the file claims.
std::string GameKey(const TRecording& recording);

// The play a verified game holds up to the frame that stored its name: that frame and the
// digest of the game's state after every frame until then. Two files of one play that
// differ only in what came after the name (frames on the title, a restart) hold the
// same play; GameKey tells them apart, this does not.
std::string PlayKey(uint64_t enteredDigest, int64_t enteredFrame);

// The name as the hall shows it: the entry's 20 places without the underscores of those
// never typed and the spaces after the last letter.
std::string NameForTheHall(const std::string& typed);
// A byte below 32, or 127.
bool HoldsControlCharacters(const std::string& text);

nlohmann::json VerdictToJson(const TVerdict& verdict);
TVerdict VerdictFromJson(const nlohmann::json& json);
