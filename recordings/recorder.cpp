#include "recordings/recorder.h"

#include <cstdio>
#include <ctime>

#include "components/dxinput.h"

namespace {

// Room for everything a recording holds beside its stream.
constexpr size_t HeaderRoom = size_t(64) << 10;

}  // namespace

TGameRecorder::TGameRecorder(std::string folder) : FFolder(std::move(folder)) {}

void TGameRecorder::Say(const std::string& line) {
  if (Complain) {
    Complain(line);
  } else {
    std::fprintf(stderr, "marovane: %s\n", line.c_str());
  }
}

void TGameRecorder::Append(const TRecordedItem& item) {
  if (!FGame || FGame->Unrecordable) return;
  FGame->Stream.Append(item);
  // A game left running for days is not worth a file that no one could replay in time.
  if (FGame->Stream.Frames() > MaxRecordedFrames || FGame->Stream.Size() > MaxRecordingBytes - HeaderRoom) {
    FGame->Unrecordable = FGame->TooLong = true;
    FGame->Stream = TRecordingStream{};
  }
}

void TGameRecorder::EventDispatching(const THostEvent& event) {
  if (event.Kind == THostEvent::None) return;
  FInput.Heard(event);
  FCurrent = TRecordedItem::EventOf(event);
  Append(*FCurrent);
}

void TGameRecorder::FrameStarting(int32_t LagCount) {
  // The frame begins by updating the input component.
  FInput.Updated();
  FCurrent = TRecordedItem::FrameOf(LagCount);
  Append(*FCurrent);
}

void TGameRecorder::FrameDone() {
  if (FGame && !FGame->Unrecordable && DigestTheGame) DigestTheGame(FGame->Digest);
  ItemDone();
}

void TGameRecorder::SeedTaken(uint64_t seed) {
  Append(TRecordedItem::SeedOf(seed));
  if (!FGame) return;
  // The first seed is FormCreate's; the second is the title's, when play begins.
  if (++FGame->Seeds == 1 && SeaOfTheWorld) {
    FGame->Recording.DailySea = SeaOfTheWorld();
    if (FGame->Recording.DailySea) FGame->Recording.FormatVersion = DailySeaFormatVersion;
  }
  if (FGame->Seeds == 2) {
    FGame->Recording.PlayStartedAt = WallClock ? WallClock() : int64_t(std::time(nullptr));
  }
}

void TGameRecorder::WorldBuilding(const TGameEnding& ending, std::vector<uint8_t> carriedWorld, const TDXInput& input) {
  Finish(TRecordingEnd::Restart, ending);

  FGame.emplace();
  TRecording& recording = FGame->Recording;
  recording.Speed = Speed;
  if (!FCurrent) {
    // Outside any event the world can only be the program's first: a world built again
    // from outside the loop could not be built again the same way.
    recording.Start = TRecordingStart::StartUp;
    FGame->Unrecordable = FWorldBuiltBefore;
  } else if (FCurrent->Kind == TRecordedItem::FrameItem) {
    recording.Start = TRecordingStart::RestartInFrame;
  } else {
    recording.Start = TRecordingStart::RestartByKey;
    FGame->Unrecordable = FCurrent->Event.Kind != THostEvent::KeyDown;
  }
  FWorldBuiltBefore = true;
  recording.Input = FInput;
  recording.Input.TakeStates(input);
  recording.CarriedWorld = std::move(carriedWorld);
  if (recording.CarriedWorld.size() > MaxCarriedWorldBytes) FGame->Unrecordable = true;
  // The event or frame that builds the world opens the new game as well as closing the
  // old one: the new game is played from it.
  if (FCurrent) Append(*FCurrent);
}

void TGameRecorder::HighScoresLoaded(const THighScoreTableInView& table) {
  FTable = table;
  if (FGame && FGame->Seeds == 0) FGame->Recording.HighScores = table.Entries;
}

void TGameRecorder::ProgramEnding(const TGameEnding& ending, const THighScoreTableInView& table) {
  FTable = table;
  Finish(TRecordingEnd::Stopped, ending);
  FGame.reset();
  WriteFinished();
}

void TGameRecorder::Finish(TRecordingEnd end, const TGameEnding& ending) {
  WriteFinished();
  if (!FGame) return;
  // Only games in which play began are kept: the program left from the title, or a world
  // that could not be built again, leaves nothing to keep.
  if (FGame->TooLong && FGame->Seeds >= 2) Say("recording dropped: the game ran too long to be kept");
  if (!FGame->Unrecordable && FGame->Seeds >= 2) {
    TRecording recording = std::move(FGame->Recording);
    recording.End = end;
    recording.FinalScore = ending.Score;
    recording.Frames = FGame->Stream.Frames();
    recording.Digest = FGame->Digest.Value();
    recording.Stream = FGame->Stream.Bytes();
    FFinished = TGameRecorded{std::move(recording), ending};
  }
  FGame.reset();
}

void TGameRecorder::ItemDone() {
  FCurrent.reset();
  WriteFinished();
}

void TGameRecorder::WriteFinished() {
  if (!FFinished) return;
  TGameRecorded finished = std::move(*FFinished);
  FFinished.reset();
  if (FFolder.empty()) {
    Say("no recording kept: there is no home folder to keep it in");
    return;
  }
  std::string error;
  const auto name = WriteRecordingFile(FFolder, finished.Recording, error);
  if (!name) {
    Say("recording dropped: " + error);
    return;
  }
  FWritten.push_back(*name);
  std::optional<THighScoreLink> link;
  if (finished.Ending.EnteredTable) {
    link = THighScoreLink{*name, int32_t(finished.Recording.FinalScore), finished.Ending.Name, FTable.Path};
  }
  if (!KeepRecordings(FFolder, Keep, FTable, link, error)) Say("recordings not tidied: " + error);
  if (finished.Ending.EnteredTable && EnteredTheTable) EnteredTheTable(FFolder + "/" + *name);
}

bool TRecordingHost::WaitEvent(THostEvent& event, uint32_t timeoutMs) {
  if (!Inner().WaitEvent(event, timeoutMs)) return false;
  FRecorder.EventDispatching(event);
  return true;
}

void TRecordingHost::EventHandled() {
  Inner().EventHandled();
  FRecorder.EventDone();
}

void TRecordingHost::FrameBegins(int32_t LagCount) {
  FRecorder.FrameStarting(LagCount);
  Inner().FrameBegins(LagCount);
}

void TRecordingHost::FrameEnds() {
  Inner().FrameEnds();
  FRecorder.FrameDone();
}

uint64_t TRecordingHost::RandomSeed() {
  const uint64_t seed = Inner().RandomSeed();
  FRecorder.SeedTaken(seed);
  return seed;
}
