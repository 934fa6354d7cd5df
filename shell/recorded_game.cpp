#include "shell/recorded_game.h"

#include <algorithm>
#include <filesystem>

#include "components/dxinput.h"
#include "creatures/crab.h"
#include "creatures/creature.h"
#include "creatures/my_fish.h"
#include "engine/sprite.h"
#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "recordings/bytes.h"
#include "recordings/format.h"
#include "recordings/player.h"
#include "recordings/recorder.h"
#include "shell/form.h"

namespace {

// GameOverTicks once the game-over music has played out: the texts stay up.
constexpr int32_t GameOverMusicPlayedOut = 1;
constexpr size_t MostCreatures = 255;
// The frame adds one to it, draws with 298 and goes round to 0.
constexpr uint16_t BackdropTickBeforeGoingRound = 297;
constexpr uint64_t HighestBackdropTick = 298;
// The frame counts the swim tick from 0 to 10 and round again.
constexpr uint64_t HighestSwimTick = 10;
// Far beyond any boost count or depth the game holds; a number past it could only make
// the game's own arithmetic overflow.
constexpr int64_t MostCarriedMagnitude = 65535;

TGameEnding EndingOf(const TForm1&) {
  TGameEnding ending;
  ending.Score = Score;
  ending.EnteredTable = NameEntryState == NameEntryStored;
  ending.Name = PlayerName.substr(0, RecordedNameLength);
  return ending;
}

THighScoreTableInView TableInView(const TForm1& form) {
  THighScoreTableInView table;
  std::error_code fault;
  table.Path = std::filesystem::absolute(HighScoreFilePath, fault).string();
  // A table the game could not read says nothing of which entries stand.
  table.Read = !form.HighScores.FileUnread;
  for (int32_t k = 1; k <= HighScoreShown; ++k) {
    const THighScoreRecord& entry = form.HighScores[size_t(k)];
    table.Entries[size_t(k - 1)] = TRecordedHighScore{entry.NameText(), entry.Score};
  }
  return table;
}

}  // namespace

TRecordedRun RecordedRun;

TCarriedWorld CarriedWorldOf(const TForm1& form) {
  TCarriedWorld world;
  world.SwimTick = SwimTick;
  world.CrabJump = CrabJump;
  world.BoostTicks = MyFish ? MyFish->BoostTicks : 0;
  world.BackdropTick = BackdropTick;
  const TSprite& root = *form.DXSpriteEngine1.Root;
  for (int32_t i = 0; i < root.ChildCount(); ++i) {
    world.Creatures.push_back(TCarriedWorld::TCreature{root.ChildAt(i)->Collidable, root.ChildAt(i)->Z});
  }
  if (root.PaintOrder) {
    for (const TSprite* sprite : *root.PaintOrder) {
      int32_t index = 0;
      while (index < root.ChildCount() && root.ChildAt(index) != sprite) ++index;
      world.PaintOrder.push_back(uint8_t(index));
    }
  }
  return world;
}

std::vector<uint8_t> EncodeCarriedWorld(const TCarriedWorld& world) {
  TByteWriter out;
  out.Unsigned(world.SwimTick);
  out.Signed(world.CrabJump);
  out.Signed(world.BoostTicks);
  out.Unsigned(world.BackdropTick);
  out.Unsigned(world.Creatures.size());
  for (const TCarriedWorld::TCreature& creature : world.Creatures) {
    out.Byte(creature.Collidable ? 1 : 0);
    out.Signed(creature.Z);
  }
  out.Bytes(world.PaintOrder);
  return out.Out;
}

std::optional<TCarriedWorld> DecodeCarriedWorld(const std::vector<uint8_t>& bytes, std::string& error) {
  TByteReader in(bytes.data(), bytes.size());
  TCarriedWorld world;
  // Each number is held to what the game itself leaves behind before the game is given it.
  const auto atMost = [&in](uint64_t value, uint64_t most, const char* what) {
    if (in.Ok() && value > most)
      in.Fail(std::string(what) + " is " + std::to_string(value) + ", more than " + std::to_string(most));
  };
  const auto within = [&in](int64_t value, int64_t least, int64_t most, const std::string& what) {
    if (in.Ok() && (value < least || value > most)) {
      in.Fail(what + " is " + std::to_string(value) + ", not from " + std::to_string(least) + " to " +
              std::to_string(most));
    }
  };
  const uint64_t swimTick = in.Unsigned();
  atMost(swimTick, HighestSwimTick, "the swim tick");
  const int64_t crabJump = in.Signed();
  within(crabJump, CrabWalking, CrabFalling, "the crab's jump");
  const int64_t boostTicks = in.Signed();
  within(boostTicks, -MostCarriedMagnitude, MostCarriedMagnitude, "the boost count");
  const uint64_t backdropTick = in.Unsigned();
  atMost(backdropTick, HighestBackdropTick, "the backdrop's tick");
  const uint64_t count = in.Unsigned();
  atMost(count, MostCreatures, "the number of creatures");
  world.SwimTick = uint16_t(swimTick);
  world.CrabJump = int32_t(crabJump);
  world.BoostTicks = int32_t(boostTicks);
  world.BackdropTick = uint16_t(backdropTick);
  for (uint64_t i = 0; i < count && in.Ok(); ++i) {
    const uint8_t collidable = in.Byte();
    atMost(collidable, 1, "a creature's Collidable flag");
    const int64_t z = in.Signed();
    within(z, -MostCarriedMagnitude, MostCarriedMagnitude, "the depth of creature " + std::to_string(i + 1));
    world.Creatures.push_back(TCarriedWorld::TCreature{collidable == 1, int32_t(z)});
  }
  const uint64_t painted = in.Unsigned();
  if (in.Ok() && painted != count) {
    in.Fail(std::to_string(painted) + " creatures are drawn of " + std::to_string(count));
  }
  world.PaintOrder = in.Bytes(size_t(painted));
  // Each creature drawn once: the order is a permutation of them.
  std::vector<uint8_t> sorted = world.PaintOrder;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < sorted.size() && in.Ok(); ++i) {
    if (sorted[i] != i) in.Fail("its creatures are not each drawn once");
  }
  if (in.Ok() && in.Left() != 0) in.Fail("it has bytes after its end");
  if (!in.Ok()) {
    error = "the world it begins with is damaged: " + (in.CutShort() ? std::string("it is cut short") : in.Fault());
    return std::nullopt;
  }
  return world;
}

bool CarriedWorldFits(const TForm1& form, const TCarriedWorld& world) {
  return int64_t(world.Creatures.size()) == form.DXSpriteEngine1.Root->ChildCount();
}

void PutCarriedWorld(TForm1& form, const TCarriedWorld& world) {
  SwimTick = world.SwimTick;
  CrabJump = world.CrabJump;
  if (MyFish) MyFish->BoostTicks = world.BoostTicks;
  TSprite& root = *form.DXSpriteEngine1.Root;
  for (int32_t i = 0; i < root.ChildCount(); ++i) {
    root.ChildAt(i)->Collidable = world.Creatures[size_t(i)].Collidable;
    // Depth and paint order go back together, as they stood: the order stays sorted.
    root.ChildAt(i)->Z = world.Creatures[size_t(i)].Z;
  }
  if (root.PaintOrder) {
    for (size_t k = 0; k < world.PaintOrder.size(); ++k) (*root.PaintOrder)[k] = root.ChildAt(world.PaintOrder[k]);
  }
}

void DigestTheGame(const TForm1& form, TDigest& digest) {
  for (const int64_t value :
       {int64_t(Score), int64_t(Lives), int64_t(Level), int64_t(PlayerSize), int64_t(TitleShowing), int64_t(Paused),
        int64_t(GameOverTicks), int64_t(NameEntryState), int64_t(NameCursor)})
    digest.Add(value);
  for (const char c : PlayerName) digest.Add(int64_t(static_cast<unsigned char>(c)));
  const TSprite& root = *form.DXSpriteEngine1.Root;
  for (int32_t i = 0; i < root.ChildCount(); ++i) {
    const TSprite& creature = *root.ChildAt(i);
    digest.Add(creature.X);
    digest.Add(creature.Y);
    digest.Add(int64_t(creature.Z));
    digest.Add(int64_t(creature.Collidable));
    if (const auto* animal = dynamic_cast<const TAnimalSprite*>(&creature)) digest.Add(int64_t(animal->State));
  }
}

void RecordWorldBuilding(TForm1& form) {
  // The game digests itself for both, as they need: the form outlives every frame.
  const auto digest = [&form](TDigest& into) { DigestTheGame(form, into); };
  if (TRecordingPlayer* player = RecordedRun.Player) {
    player->DigestTheGame = digest;
    if (player->WorldBuilding(Score) != TRecordingPlayer::WorldOfTheRecording) return;
    player->Recording().Input.RestoreInto(form.DXInput1);
    std::string error;
    const auto world = DecodeCarriedWorld(player->Recording().CarriedWorld, error);
    if (!world || !CarriedWorldFits(form, *world)) {
      player->Diverge(world ? "the world it begins with does not fit this game" : error);
      return;
    }
    PutCarriedWorld(form, *world);
    return;
  }
  if (TGameRecorder* recorder = RecordedRun.Recorder) {
    recorder->DigestTheGame = digest;
    recorder->WorldBuilding(EndingOf(form), EncodeCarriedWorld(CarriedWorldOf(form)), form.DXInput1);
  }
}

void LoadHighScoresOfThisGame(TForm1& form) {
  if (RecordedRun.Player) {
    // The title after the recorded game shows the table that game left, its own entry
    // in it, as its file would have held it; the player's own file is never read.
    if (RecordedRun.Player->World() == TRecordingPlayer::WorldAfterTheRecording) return;
    const TRecordedHighScores& table = RecordedRun.Player->Recording().HighScores;
    for (int32_t k = 1; k <= HighScoreShown; ++k) {
      THighScoreRecord& entry = form.HighScores[size_t(k)];
      entry.SetName(table[size_t(k - 1)].Name);
      entry.Score = table[size_t(k - 1)].Score;
    }
    return;
  }
  form.LoadHighScores();
  if (RecordedRun.Recorder) RecordedRun.Recorder->HighScoresLoaded(TableInView(form));
}

void RecordProgramEnd(TForm1& form) {
  if (RecordedRun.Recorder) RecordedRun.Recorder->ProgramEnding(EndingOf(form), TableInView(form));
}

void StageTheGameBeforeTheRecording(TForm1& form) {
  if (!RecordedRun.Player || RecordedRun.Player->Recording().Start == TRecordingStart::StartUp) return;
  TitleShowing = FlagClear;
  Lives = 0;
  GameOverTicks = GameOverMusicPlayedOut;
  NameEntryState = NameEntryStored;
  form.DXInput1.States.set(isButton1);
  // The restart's frame draws the backdrop of the game before, one tick on, before the
  // restart comes; a tick of 0 there means it had just gone round.
  std::string error;
  if (const auto world = DecodeCarriedWorld(RecordedRun.Player->Recording().CarriedWorld, error))
    BackdropTick = world->BackdropTick == 0 ? BackdropTickBeforeGoingRound : uint16_t(world->BackdropTick - 1);
}
