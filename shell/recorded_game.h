// The game's side of recording (recordings/recorder.h) and playing back
// (recordings/player.h): where FormCreate tells the recorder that a game ends and a new
// one begins, the high-score table a game is played against, what a restart carries from
// one game into the next, and the stand-in for the game before a recording. Events,
// frames and seeds need no help from the game: they pass through the recording or the
// playback host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TForm1;
class TDigest;
class TGameRecorder;
class TRecordingPlayer;

// Who records this run's games, or which recording it plays: set before the form is
// made (by main, or by a test), together with the host they hear the game through.
struct TRecordedRun {
  TGameRecorder* Recorder = nullptr;
  TRecordingPlayer* Player = nullptr;
};
extern TRecordedRun RecordedRun;

// What a restart leaves as the game before had it. FormCreate places every creature
// again and sets every start value, but a creature's Collidable flag, the player fish's
// boost count, the swim tick, the crab's last published jump and the engine's paint
// order among equal depths are left as they were; the next game runs on from them.
struct TCarriedWorld {
  struct TCreature {
    bool Collidable = true;
    int32_t Z = 0;
    bool operator==(const TCreature&) const = default;
  };
  uint16_t SwimTick = 0;
  int32_t CrabJump = 0;
  int32_t BoostTicks = 0;
  // Not carried, but drawn: a restart inside a frame comes after that frame has drawn
  // its backdrop by the tick of the game before.
  uint16_t BackdropTick = 0;
  std::vector<TCreature> Creatures;  // in the engine's order
  std::vector<uint8_t> PaintOrder;   // indexes into Creatures, in drawing order
  bool operator==(const TCarriedWorld&) const = default;
};

TCarriedWorld CarriedWorldOf(const TForm1& form);
std::vector<uint8_t> EncodeCarriedWorld(const TCarriedWorld& world);
// Refuses (with `error`) bytes that are not such a world.
std::optional<TCarriedWorld> DecodeCarriedWorld(const std::vector<uint8_t>& bytes, std::string& error);
// Whether the world fits the creatures the form has now.
bool CarriedWorldFits(const TForm1& form, const TCarriedWorld& world);
void PutCarriedWorld(TForm1& form, const TCarriedWorld& world);

// What the recorder and the player digest after every frame: score, lives, level and the
// shell's flags, the name being typed, and every creature's place, depth, state and
// Collidable flag.
void DigestTheGame(const TForm1& form, TDigest& digest);

// First thing in FormCreate: the recorder learns that the game before (if any) ends and
// what the new one carries over; during playback, the recording's world gets it back.
void RecordWorldBuilding(TForm1& form);
// FormCreate's loading of the high-score table: the file's, told to the recorder; during
// playback, the recording's (and after the recorded game, the table it left), and the
// player's own file is never touched.
void LoadHighScoresOfThisGame(TForm1& form);
// When the program's loop has ended: a game still under way is kept as it stands.
void RecordProgramEnd(TForm1& form);

// Playing back a recording that begins at a restart, once the form is shown: the stand-in
// game becomes a game at the point its restart came (over, its texts shown, button 1
// pressed), so that the recording's first event or frame restarts it as it did then.
void StageTheGameBeforeTheRecording(TForm1& form);
