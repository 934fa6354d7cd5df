#include "recordings/hall_sender.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "files/file_io.h"
#include "recordings/folder.h"
#include "recordings/format.h"
#include "recordings/recorder.h"

namespace {

namespace fs = std::filesystem;

constexpr long ConnectSeconds = 10;
constexpr long AnswerSeconds = 120;
// A refusal says what it is in a small JSON object; anything longer is not the hall's.
constexpr size_t MostAnswerBytes = 64 << 10;

std::string Why(int error) { return std::strerror(error); }

std::string WithoutTrailingSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

void StartCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t TakeBody(char* data, size_t size, size_t count, void* into) {
  auto& body = *static_cast<std::string*>(into);
  const size_t bytes = size * count;
  if (body.size() + bytes > MostAnswerBytes) return 0;  // ends the transfer
  body.append(data, bytes);
  return bytes;
}

size_t TakeHeader(char* data, size_t size, size_t count, void* into) {
  const size_t bytes = size * count;
  std::string line(data, bytes);
  const std::string name = "location:";
  if (line.size() > name.size() &&
      std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) { return a == std::tolower(b); })) {
    std::string value = line.substr(name.size());
    value.erase(0, value.find_first_not_of(" \t"));
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.pop_back();
    *static_cast<std::string*>(into) = value;
  }
  return bytes;
}

int GiveUpWhenStopping(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

struct TQueuedGame {
  std::string Name;
  std::vector<uint8_t> Bytes;
  std::string Error;
};

// A queued file: a regular file of the queue's own, read whole within a recording's bound.
TQueuedGame ReadQueued(const std::string& folder, const std::string& name) {
  TQueuedGame game{name, {}, {}};
  const std::string path = folder + "/" + name;
  TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (!file.Open() || ::fstat(file.Get(), &info) != 0) {
    game.Error = "cannot read " + path + ": " + Why(errno);
  } else if (!S_ISREG(info.st_mode) || uint64_t(info.st_size) > MaxRecordingBytes) {
    game.Error = path + " is no recording";
  } else if (!ReadUpTo(file.Get(), MaxRecordingBytes, game.Bytes)) {
    game.Error = "cannot read " + path + ": " + Why(errno);
  }
  return game;
}

std::string PointsOf(const std::vector<uint8_t>& bytes) {
  std::string error;
  const auto recording = DecodeRecording(bytes.data(), bytes.size(), error);
  return recording ? "your game of " + std::to_string(recording->FinalScore) + " points" : "a game";
}

}  // namespace

THallAnswer PostToHall(const std::string& url, const std::vector<uint8_t>& bytes, const std::atomic<bool>& stop) {
  StartCurlOnce();
  THallAnswer answer;
  CURL* curl = curl_easy_init();
  if (!curl) {
    answer.Error = "cannot start the network library";
    return answer;
  }
  const std::string target = WithoutTrailingSlash(url) + "/api/games";
  std::string body, location;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
  headers = curl_slist_append(headers, "Accept: application/json");
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bytes.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bytes.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "marovane/1.2");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, AnswerSeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, TakeHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &location);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, GiveUpWhenStopping);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&stop));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode done = curl_easy_perform(curl);
  if (done == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    answer.Status = int32_t(status);
    answer.Location = location;
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_object()) {
      if (json.contains("error") && json["error"].is_string()) answer.Error = json["error"].get<std::string>();
      if (json.contains("reason") && json["reason"].is_string()) answer.Reason = json["reason"].get<std::string>();
    }
  } else {
    answer.Error = error[0] ? error : curl_easy_strerror(done);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}

THallSender::THallSender(std::string url, std::string queueFolder, THallPost post)
    : FUrl(std::move(url)), FFolder(std::move(queueFolder)), FPost(std::move(post)) {}

THallSender::~THallSender() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStopping = true;
    FWake.notify_all();
  }
  if (FThread.joinable()) FThread.join();
}

void THallSender::Say(const std::string& line) {
  if (Tell) {
    Tell(line);
  } else {
    std::fprintf(stderr, "marovane: %s\n", line.c_str());
  }
}

void THallSender::Hears(TGameRecorder& recorder) {
  recorder.EnteredTheTable = [this](const std::string& path) {
    std::string error;
    if (!Enqueue(path, error)) Say(error);
  };
}

bool THallSender::Enqueue(const std::string& recordingPath, std::string& error) {
  if (!MakeFolders(FFolder, error)) return false;
  const std::string name = fs::path(recordingPath).filename().string();
  const std::string queued = FFolder + "/" + name;
  // A second name for the same file costs nothing and outlives the pruning of the first;
  // where links cannot be made, a copy does.
  if (::link(recordingPath.c_str(), queued.c_str()) != 0 && errno != EEXIST) {
    std::error_code fault;
    fs::copy_file(recordingPath, queued, fs::copy_options::skip_existing, fault);
    if (fault) {
      error = "cannot queue " + name + " for the hall of fame: " + fault.message();
      return false;
    }
  }
  std::lock_guard<std::mutex> lock(FMutex);
  FWoken = true;
  FWake.notify_all();
  return true;
}

std::vector<std::string> THallSender::Queued() const {
  std::vector<std::string> names = RecordingsNewestFirst(FFolder);
  std::reverse(names.begin(), names.end());
  return names;
}

bool THallSender::SendOnce() {
  for (const std::string& name : Queued()) {
    if (FStopping) return false;
    const TQueuedGame game = ReadQueued(FFolder, name);
    std::error_code ignored;
    if (!game.Error.empty()) {
      fs::remove(FFolder + "/" + name, ignored);
      Say("not sent to the hall of fame: " + game.Error);
      continue;
    }
    const THallAnswer answer = FPost(FUrl, game.Bytes, FStopping);
    if (FStopping) return false;
    const std::string what = PointsOf(game.Bytes);
    switch (OutcomeOf(answer)) {
      case THallOutcome::Taken:
        fs::remove(FFolder + "/" + name, ignored);
        Say("the hall of fame at " + FUrl + " took " + what);
        break;
      case THallOutcome::AlreadyThere:
        fs::remove(FFolder + "/" + name, ignored);
        Say("the hall of fame at " + FUrl + " had " + what + " already");
        break;
      case THallOutcome::Refused:
        fs::remove(FFolder + "/" + name, ignored);
        Say("the hall of fame at " + FUrl + " refused " + what + ": " +
            PrintableHallText(answer.Reason.empty() ? answer.Error : answer.Reason) + " (status " +
            std::to_string(answer.Status) + ")");
        break;
      case THallOutcome::TryLater:
        if (!FToldUnreachable) {
          FToldUnreachable = true;
          const std::string why =
              answer.Status ? "status " + std::to_string(answer.Status) : PrintableHallText(answer.Error);
          Say("the hall of fame at " + FUrl + " cannot take games now (" + why + "); " +
              std::to_string(Queued().size()) + " waiting, to be sent later");
        }
        // The rest waits too: the hall would answer them the same.
        return false;
    }
  }
  return true;
}

void THallSender::SendQueued() { SendOnce(); }

void THallSender::Start() {
  if (FThread.joinable()) return;
  FThread = std::thread([this] { Run(); });
}

void THallSender::Run() {
  int32_t retrySeconds = FirstRetrySeconds;
  for (;;) {
    const bool sent = SendOnce();
    std::unique_lock<std::mutex> lock(FMutex);
    if (FStopping) return;
    if (sent) {
      retrySeconds = FirstRetrySeconds;
      FWake.wait(lock, [this] { return FWoken || FStopping.load(); });
    } else {
      FWake.wait_for(lock, std::chrono::seconds(retrySeconds), [this] { return FWoken || FStopping.load(); });
      retrySeconds = std::min(retrySeconds * 2, MostRetrySeconds);
    }
    FWoken = false;
    if (FStopping) return;
  }
}
