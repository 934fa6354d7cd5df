#include "recordings/hall_queue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "files/file_io.h"
#include "recordings/folder.h"
#include "recordings/format.h"

namespace {

namespace fs = std::filesystem;

// A queued file: a plain file of the queue's own, read whole within a recording's bound.
bool ReadQueued(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (!file.Open() || ::fstat(file.Get(), &info) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode) || uint64_t(info.st_size) > MaxRecordingBytes) {
    error = path + " is no recording";
    return false;
  }
  if (!ReadUpTo(file.Get(), MaxRecordingBytes, bytes)) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// "1234 points", as the recording claims them.
std::string PointsOf(const std::vector<uint8_t>& bytes) {
  std::string error;
  const auto recording = DecodeRecording(bytes.data(), bytes.size(), error);
  return recording ? std::to_string(recording->FinalScore) + " points" : "a game that is no recording";
}

}  // namespace

THallQueue::THallQueue(std::string folder, TPost post)
    : FFolder(std::move(folder)), FPost(std::move(post)), FSelf(std::make_shared<THallQueue*>(this)) {}

void THallQueue::Say(const std::string& line) {
  if (Tell) {
    Tell(line);
  } else {
    std::fprintf(stderr, "marovane: %s\n", line.c_str());
  }
}

bool THallQueue::Enqueue(const std::string& recordingPath, std::string& error) {
  if (!MakeFolders(FFolder, error)) return false;
  const std::string name = fs::path(recordingPath).filename().string();
  std::error_code fault;
  fs::copy_file(recordingPath, fs::path(FFolder) / name, fs::copy_options::skip_existing, fault);
  if (fault) {
    error = "cannot queue " + name + " for the hall: " + fault.message();
    return false;
  }
  return true;
}

std::vector<std::string> THallQueue::Queued() const {
  std::vector<std::string> names = RecordingsNewestFirst(FFolder);
  std::reverse(names.begin(), names.end());
  return names;
}

void THallQueue::SendQueued() {
  if (FSending) return;
  SendNext();
}

void THallQueue::Leave(const std::string& name) {
  std::error_code ignored;
  fs::remove(fs::path(FFolder) / name, ignored);
  if (Changed) Changed();
}

void THallQueue::SendNext() {
  for (;;) {
    const std::vector<std::string> queued = Queued();
    if (queued.empty()) {
      FSending = false;
      FRetrySeconds = 0;
      return;
    }
    const std::string& name = queued.front();
    std::vector<uint8_t> bytes;
    std::string error;
    if (ReadQueued(FFolder + "/" + name, bytes, error)) {
      FSending = true;
      std::weak_ptr<THallQueue*> self = FSelf;
      FPost(bytes, [self, name, bytes](const THallAnswer& answer) {
        if (const auto queue = self.lock()) (*queue)->Answered(name, bytes, answer);
      });
      return;
    }
    Leave(name);
    Say("A game waiting for the hall was dropped: " + error);
  }
}

void THallQueue::Answered(const std::string& name, const std::vector<uint8_t>& bytes, const THallAnswer& answer) {
  const std::string points = PointsOf(bytes);
  switch (OutcomeOf(answer)) {
    case THallOutcome::Taken:
      Leave(name);
      Say("The hall took your game: " + points);
      break;
    case THallOutcome::AlreadyThere:
      Leave(name);
      Say("The hall had your game already: " + points);
      break;
    case THallOutcome::Refused:
      Leave(name);
      Say("The hall refused your game of " + points + ": " +
          PrintableHallText(answer.Reason.empty() ? answer.Error : answer.Reason) + " (status " +
          std::to_string(answer.Status) + ")");
      break;
    case THallOutcome::TryLater:
      FSending = false;
      if (!FToldUnreachable) {
        FToldUnreachable = true;
        Say(answer.Status == 0 ? "The hall cannot be reached; your game will be sent later"
                               : "The hall cannot take your game now (status " + std::to_string(answer.Status) +
                                     "); it will be sent later");
      }
      // The rest waits too: the hall would answer them the same.
      FRetrySeconds = FRetrySeconds == 0 ? FirstRetrySeconds : std::min(FRetrySeconds * 2, MostRetrySeconds);
      if (TryAgainIn) TryAgainIn(FRetrySeconds);
      return;
  }
  SendNext();
}
