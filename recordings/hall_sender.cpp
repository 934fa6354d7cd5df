#include "recordings/hall_sender.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>

#include "recordings/recorder.h"

namespace {

constexpr long ConnectSeconds = 10;
// What the hall is asked to show when the sender looks whether a hall answers at its
// address: its best game, the smallest answer of its own shape.
constexpr const char* ScoresToLookFor = "/api/scores?limit=1";

std::string WithoutTrailingSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

void StartCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl's handles, let go however the exchange ends.
struct TCurlCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct THeaderListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using TCurl = std::unique_ptr<CURL, TCurlCleanup>;
using THeaderList = std::unique_ptr<curl_slist, THeaderListCleanup>;

// Adds a header line; a list that could not grow stays as it was, with its lines.
void AddHeader(THeaderList& list, const char* line) {
  if (curl_slist* longer = curl_slist_append(list.get(), line)) {
    list.release();
    list.reset(longer);
  }
}

char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// "Application/JSON; charset=utf-8" is application/json.
std::string MediaType(const char* contentType) {
  std::string type = contentType ? contentType : "";
  type = type.substr(0, type.find(';'));
  type.erase(0, type.find_first_not_of(" \t"));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
  std::transform(type.begin(), type.end(), type.begin(), Lower);
  return type;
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
      std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) { return a == Lower(b); })) {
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

// One request to the hall at `url`: a POST of `posted`, or a GET when there is none. The
// answer's JSON, when it is an object sent as JSON (as the hall sends every answer), is
// read into `json`, its error word and reason into the answer.
THallAnswer AskTheHall(const std::string& target, const std::vector<uint8_t>* posted, const std::atomic<bool>& stop,
                       nlohmann::json& json) {
  StartCurlOnce();
  THallAnswer answer;
  const TCurl curl(curl_easy_init());
  if (!curl) {
    answer.Error = "cannot start the network library";
    return answer;
  }
  std::string body, location;
  THeaderList headers;
  if (posted) AddHeader(headers, "Content-Type: application/octet-stream");
  AddHeader(headers, "Accept: application/json");
  char error[CURL_ERROR_SIZE] = {};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, target.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  if (posted) {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, posted->data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(posted->size()));
  }
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "marovane/1.2");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, ConnectSeconds);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, long(HallAnswerSeconds));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, TakeBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, TakeHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &location);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, GiveUpWhenStopping);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&stop));
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
  const CURLcode done = curl_easy_perform(handle);
  if (done != CURLE_OK) {
    answer.Error = error[0] ? error : curl_easy_strerror(done);
    return answer;
  }
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  char* contentType = nullptr;
  curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType);
  answer.Status = int32_t(status);
  answer.Location = location;
  if (MediaType(contentType) == "application/json") {
    json = nlohmann::json::parse(body, nullptr, false);
    answer.HallJson = json.is_object();
  }
  if (answer.HallJson) {
    if (json.contains("error") && json["error"].is_string()) answer.Error = json["error"].get<std::string>();
    if (json.contains("reason") && json["reason"].is_string()) answer.Reason = json["reason"].get<std::string>();
  }
  return answer;
}

}  // namespace

THallAnswer PostToHall(const std::string& url, const std::vector<uint8_t>& bytes, const std::atomic<bool>& stop) {
  nlohmann::json json;
  return AskTheHall(WithoutTrailingSlash(url) + "/api/games", &bytes, stop, json);
}

bool LookForTheHall(const std::string& url, const std::atomic<bool>& stop, THallAnswer& answer) {
  nlohmann::json json;
  answer = AskTheHall(WithoutTrailingSlash(url) + ScoresToLookFor, nullptr, stop, json);
  // Only the hall's own shape counts: a board and its scores.
  const bool scores = answer.Status == 200 && answer.HallJson && json.contains("board") && json["board"].is_string() &&
                      json.contains("scores") && json["scores"].is_array();
  // Whatever else answered said nothing about a game: never the hall's word on one.
  if (!scores) answer.HallJson = false;
  return scores;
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
  // The address is the player's to choose: before a game goes, what answers there shows
  // that it is a hall, as the page looks before it sends. Until then the game waits.
  if (!FSender.FFoundTheHall) {
    THallAnswer look;
    FSender.FFoundTheHall = LookForTheHall(FSender.FUrl, FSender.FStopping, look);
    if (FSender.FStopping) return;
    if (!FSender.FFoundTheHall) return answered(look);
  }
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
