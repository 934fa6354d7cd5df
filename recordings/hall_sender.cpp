#include "recordings/hall_sender.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

#include "recordings/recorder.h"

namespace {

constexpr long ConnectSeconds = 10;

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
  if (body.size() + bytes > size_t(MostHallAnswerBytes)) return 0;  // ends the transfer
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
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(HallAnswerSeconds));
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
    : FUrl(std::move(url)),
      FPost(std::move(post)),
      FQueue(std::move(queueFolder), FTransport, TerminalHallWording(FUrl)) {
  FQueue.Tell = [this](const std::string& line) { Say(line); };
  FQueue.TryAgainIn = [this](int32_t seconds) { FRetrySeconds = seconds; };
}

THallSender::~THallSender() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStopping = true;
    FWake.notify_all();
  }
  if (FThread.joinable()) FThread.join();
}

void THallSender::TCurlTransport::Post(const std::vector<uint8_t>& bytes,
                                       std::function<void(const THallAnswer&)> answered) {
  if (FSender.FStopping) return;
  const THallAnswer answer = FSender.FPost(FSender.FUrl, bytes, FSender.FStopping);
  // A send given up for the program's end is no answer of the hall's.
  if (FSender.FStopping) return;
  answered(answer);
}

void THallSender::Say(const std::string& line) { Tell ? Tell(line) : SayOnStandardError(line); }

void THallSender::Hears(TGameRecorder& recorder) {
  recorder.EnteredTheTable = [this](const std::string& path) {
    std::string error;
    if (!Enqueue(path, error)) Say(error);
  };
}

bool THallSender::Enqueue(const std::string& recordingPath, std::string& error) {
  if (!FQueue.Enqueue(recordingPath, error)) return false;
  std::lock_guard<std::mutex> lock(FMutex);
  FWoken = true;
  FWake.notify_all();
  return true;
}

void THallSender::SendQueued() {
  FQueue.FirstRetrySeconds = FirstRetrySeconds;
  FQueue.MostRetrySeconds = MostRetrySeconds;
  FQueue.SendQueued();
}

void THallSender::Start() {
  if (FThread.joinable()) return;
  FThread = std::thread([this] { Run(); });
}

void THallSender::Run() {
  for (;;) {
    FRetrySeconds = 0;
    SendQueued();
    std::unique_lock<std::mutex> lock(FMutex);
    if (FStopping) return;
    if (FRetrySeconds == 0) {
      FWake.wait(lock, [this] { return FWoken || FStopping.load(); });
    } else {
      FWake.wait_for(lock, std::chrono::seconds(FRetrySeconds), [this] { return FWoken || FStopping.load(); });
    }
    FWoken = false;
    if (FStopping) return;
  }
}
