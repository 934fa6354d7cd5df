/*
 * Judges an uploaded recording for the hall in two stages. RefusalBeforePlaying checks the bytes
 * alone: size, decoding, format, daily seed, length and the names in the table. JudgeRecording
 * then plays the game headless and refuses it unless it reproduces and stores a name free of
 * control characters. Every refusal is a TVerdict made by Refusal, carrying an HTTP status, a code
 * and a reason. A taken game keeps the default status and carries the replay's score and name.
 * VerdictToJson and VerdictFromJson must agree on the same ten keys, since verdicts travel between
 * processes as JSON.
 */
#include "hall/verdict.h"

#include <algorithm>
#include <cstdio>

#include "hall/daily_board.h"
#include "recordings/format.h"
#include "recordings/player.h"
#include "testkit/recording_playback.h"

namespace {

// 400 is for bytes that are no recording of this game, 413 for an upload over the byte limit, and
// 422 for a recording that decodes but cannot be taken.
constexpr int32_t StatusBadRequest = 400;
constexpr int32_t StatusTooLarge = 413;
constexpr int32_t StatusUnprocessable = 422;

// The untyped places of the name entry.
constexpr char UntypedPlace = '_';

}  // namespace

TVerdict Refusal(int32_t status, const std::string& code, const std::string& reason) {
  TVerdict verdict;
  verdict.Status = status;
  verdict.Code = code;
  verdict.Reason = reason;
  return verdict;
}

bool HoldsControlCharacters(const std::string& text) {
  // The cast to unsigned keeps bytes above 127, such as UTF-8 letters, from reading as negative
  // and so counting below 32.
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
  });
}

std::string GameKey(const TRecording& recording) {
  char key[40];
  // The key is the digest as 16 zero-padded hex digits, a colon, then the frames in decimal; a
  // digest of 0xab and 3000 frames gives "00000000000000ab:3000". Even the longest such key fits
  // in 40 bytes.
  std::snprintf(key, sizeof key, "%016llx:%lld", static_cast<unsigned long long>(recording.Digest),
                static_cast<long long>(recording.Frames));
  return key;
}

std::string PlayKey(uint64_t enteredDigest, int64_t enteredFrame) {
  char key[48];
  std::snprintf(key, sizeof key, "play:%016llx:%lld", static_cast<unsigned long long>(enteredDigest),
                static_cast<long long>(enteredFrame));
  return key;
}

std::string NameForTheHall(const std::string& typed) {
  std::string name = typed;
  while (!name.empty() && (name.back() == UntypedPlace || name.back() == ' ')) name.pop_back();
  return name;
}

std::optional<TVerdict> RefusalBeforePlaying(const std::vector<uint8_t>& bytes, const THallLimits& limits,
                                             TRecording& recording) {
  // The size is checked before decoding, so an oversized upload is never parsed.
  if (bytes.size() > limits.MostBytes) {
    return Refusal(StatusTooLarge, "too-large",
                   "larger than the " + std::to_string(limits.MostBytes) + " bytes the hall takes");
  }
  std::string error;
  auto decoded = DecodeRecording(bytes.data(), bytes.size(), error);
  if (!decoded) return Refusal(StatusBadRequest, "not-a-recording", "not a recording of this game: " + error);
  // From here on `recording` holds the decoded game, even when a later check refuses it.
  recording = std::move(*decoded);
  if (recording.FormatVersion < RecordingFormatVersion) {
    return Refusal(StatusUnprocessable, "no-speed",
                   "a recording of format " + std::to_string(recording.FormatVersion) +
                       " does not say the game's speed; the hall takes format " +
                       std::to_string(RecordingFormatVersion));
  }
  if (auto refusal = DailySeedRefusal(recording)) return refusal;
  // This frame bound runs before any play, which caps what the headless replay below can cost.
  if (recording.Frames > limits.MostFrames) {
    return Refusal(StatusUnprocessable, "too-long",
                   "a game of " + std::to_string(recording.Frames) + " frames; the hall takes up to " +
                       std::to_string(limits.MostFrames));
  }
  for (const TRecordedHighScore& entry : recording.HighScores) {
    if (HoldsControlCharacters(entry.Name)) {
      return Refusal(StatusUnprocessable, "control-characters",
                     "the high-score table it was played against holds a name with control characters");
    }
  }
  return std::nullopt;
}

TVerdict JudgeRecording(const std::vector<uint8_t>& bytes, const THallLimits& limits) {
  TRecording recording;
  if (auto refusal = RefusalBeforePlaying(bytes, limits, recording)) return *refusal;

  const TPlaybackOutcome outcome = PlayRecordingHeadless(recording);
  if (!outcome.Refused.empty()) {
    return Refusal(StatusBadRequest, "not-a-recording", "not a recording of this game: " + outcome.Refused);
  }
  if (!outcome.Reproduced) {
    // A reported divergence is preferred. Otherwise the two totals are set side by side, for
    // example "it came to 1200 points in 3000 frames, but claims 1500 points in 3000".
    const std::string why = !outcome.Divergence.empty()
                                ? outcome.Divergence
                                : "it came to " + std::to_string(outcome.Score) + " points in " +
                                      std::to_string(outcome.Frames) + " frames, but claims " +
                                      std::to_string(recording.FinalScore) + " points in " +
                                      std::to_string(recording.Frames);
    return Refusal(StatusUnprocessable, "not-reproduced", "the game did not play as recorded: " + why);
  }
  if (!outcome.EnteredTable) {
    return Refusal(StatusUnprocessable, "no-name-entry",
                   "the game stored no name in the high-score table; the hall takes a whole game, from the "
                   "title to the name typed at its game over");
  }
  if (HoldsControlCharacters(outcome.EnteredName)) {
    return Refusal(StatusUnprocessable, "control-characters", "the name typed holds control characters");
  }
  TVerdict verdict;
  // The score, name and frames come from the replay. The speed and start time come from the
  // recording. The Play key stops at the frame that stored the name, so frames after it do not
  // change it.
  verdict.Score = outcome.EnteredScore;
  verdict.Name = NameForTheHall(outcome.EnteredName);
  verdict.Speed = recording.Speed;
  verdict.Frames = outcome.Frames;
  verdict.PlayedAt = recording.PlayStartedAt;
  verdict.Play = PlayKey(outcome.EnteredDigest, outcome.EnteredFrame);
  return verdict;
}

nlohmann::json VerdictToJson(const TVerdict& verdict) {
  return nlohmann::json{{"status", verdict.Status},        {"code", verdict.Code},         {"reason", verdict.Reason},
                        {"score", verdict.Score},          {"name", verdict.Name},         {"speed", verdict.Speed},
                        {"frames", verdict.Frames},        {"playedAt", verdict.PlayedAt}, {"play", verdict.Play},
                        {"cpuSeconds", verdict.CpuSeconds}};
}

TVerdict VerdictFromJson(const nlohmann::json& json) {
  TVerdict verdict;
  // Each key must be present, since at() throws on a missing key and get() throws on a wrong type.
  verdict.Status = json.at("status").get<int32_t>();
  verdict.Code = json.at("code").get<std::string>();
  verdict.Reason = json.at("reason").get<std::string>();
  verdict.Score = json.at("score").get<uint16_t>();
  verdict.Name = json.at("name").get<std::string>();
  verdict.Speed = json.at("speed").get<int32_t>();
  verdict.Frames = json.at("frames").get<int64_t>();
  verdict.PlayedAt = json.at("playedAt").get<int64_t>();
  verdict.Play = json.at("play").get<std::string>();
  verdict.CpuSeconds = json.at("cpuSeconds").get<double>();
  return verdict;
}
