// A recorded game played back on the headless host, from the recording alone: what
// `marovane-replay --verify` does, and what tests compare frame by frame with the game
// that was recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "recordings/format.h"

class THeadlessGame;

struct TPlaybackOutcome {
  // Not played at all: the recording does not fit this game. Says why.
  std::string Refused;
  // The game's score when it ended (or when the recording ended), and the frames run.
  uint16_t Score = 0;
  int64_t Frames = 0;
  // Empty when the game went as recorded; otherwise the first thing that went otherwise.
  std::string Divergence;
  // It went as recorded and came to the score and the frames the recording claims.
  bool Reproduced = false;
  // The recorded game stored a name in the high-score table: the name as the table got
  // it (its 20 places, those never typed still underscores) and the score it went in
  // with. A name stored by the game before, which a recording that begins at a restart
  // starts from, is not this game's.
  bool EnteredTable = false;
  std::string EnteredName;
  uint16_t EnteredScore = 0;
  // The play up to the frame that stored the name: that frame, counted from 1, and a
  // digest of the game's state after each frame until then. Whatever the recording holds
  // after it (frames on the title, a restart) does not change them: the same play in
  // files that go on differently has the same two.
  int64_t EnteredFrame = 0;
  uint64_t EnteredDigest = 0;
};

// `afterFrame` sees the game after every frame, counted from 1.
using TAfterPlayedFrame = std::function<void(THeadlessGame& game, int64_t frame)>;

// Plays the recording; its table comes from the recording, and a name entry of the
// recorded game stores into that table, never into a file.
// Whether the game's pictures are drawn while it plays: a verification that looks only at
// the game's state leaves them undrawn, which is most of a headless frame's cost.
enum class TPictures { Unseen, Drawn };

TPlaybackOutcome PlayRecordingHeadless(const TRecording& recording, const TAfterPlayedFrame& afterFrame = nullptr,
                                       TPictures pictures = TPictures::Unseen);

enum TVerifyExit : int {
  VerifyReproduced = 0,
  VerifyNotReproduced = 1,
  VerifyBadRecording = 2,
};

// A long game takes minutes to verify; how far it has come can be shown on the way.
struct TVerifyProgress {
  // Shown at all.
  bool Shown = false;
  // On a terminal, each report takes the place of the one before; elsewhere each is a
  // line of its own.
  bool Terminal = false;
  // Only for recordings of at least this many frames (a quarter of an hour of play).
  int64_t From = 45'000;
};

// Reads FILE and plays it back. Prints the score and the frames (with `trace`, first a
// trace line per frame) to `out`; says on `err` what went otherwise or why the file was
// refused, in one line, and, with `progress`, how far a long game has come every twentieth
// of the way.
TVerifyExit VerifyRecordingFile(const std::string& path, bool trace, std::ostream& out, std::ostream& err,
                                const TVerifyProgress& progress = {});
