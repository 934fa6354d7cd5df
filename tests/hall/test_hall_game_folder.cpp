// The browser build served by the real marovane-hall under /game/ (--game-folder): each
// file of the page's kinds with its type, precompressed as the client takes it, the page
// with a policy of its own; nothing outside the folder, no folder listed, nothing that is
// not there; and "Watch" on the hall's page leads to the game it serves.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "hall/game_folder.h"
#include "hall/recording_id.h"
#include "tests/hall/hall_test_support.h"

namespace {

using namespace HallTest;
namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct TAnswer {
  int Status = 0;
  std::map<std::string, std::string> Headers;  // names in lower case
  std::string Body;
  std::string Header(const std::string& name) const {
    const auto found = Headers.find(name);
    return found == Headers.end() ? "" : found->second;
  }
};

// A GET written as it is, path and all (a client library would tidy the path first).
TAnswer RawGet(int port, const std::string& path, const std::string& acceptEncoding) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  TAnswer answer;
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    ADD_FAILURE() << "no connection";
    return answer;
  }
  timeval wait{30, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!acceptEncoding.empty()) request += "Accept-Encoding: " + acceptEncoding + "\r\n";
  request += "\r\n";
  ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, size_t(got));
  ::close(socket);
  const size_t end = text.find("\r\n\r\n");
  if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) {
    ADD_FAILURE() << "no answer to " << path << ": " << text.substr(0, 200);
    return answer;
  }
  answer.Status = std::stoi(text.substr(9, 3));
  std::istringstream head(text.substr(0, end));
  std::string line;
  std::getline(head, line);
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(std::tolower(c)); });
    answer.Headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
  }
  answer.Body = text.substr(end + 4);
  return answer;
}

class HallGameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);
    // A browser build as make web leaves it, with what else a build folder holds, and a
    // folder beside it that must never be reached.
    Write(Build / "marovane.html", Page);
    Write(Build / "marovane.js", "var Module;");
    Write(Build / "marovane.js.br", "the script, as brotli");
    Write(Build / "marovane.js.gz", "the script, as gzip");
    Write(Build / "marovane.wasm", std::string("\0asm\1\0\0\0", 8));
    Write(Build / "marovane.wasm.br", "the module, as brotli");
    Write(Build / "marovane.wasm.gz", "the module, as gzip");
    Write(Build / "manifest.webmanifest", "{\"name\": \"Marovane\"}");
    Write(Build / "icons" / "marovane-32.png", "\x89PNG the icon");
    Write(Build / "compile_commands.json", "[{\"directory\": \"/home/someone\"}]");
    Write(Build / ".hidden.html", "hidden");
    Write(Database.Scratch() / "secret.html", "SECRET");
    Write(Database.Scratch() / "outside" / "secret.html", "SECRET");
    fs::create_directory_symlink(Database.Scratch() / "outside", Build / "out");
    fs::create_symlink(Database.Scratch() / "secret.html", Build / "link.html");
  }

  std::unique_ptr<THallProcess> StartHall() {
    return std::make_unique<THallProcess>(
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--database", Database.Address(), "--verifiers", "1",
                                 "--game-folder", Build.string()},
        Database.Scratch() / "hall.err");
  }

  TScratchDatabase Database{TDatabaseKind::Sqlite};
  fs::path Build = Database.Scratch() / "build-web";
  const std::string Page =
      "<!doctype html><title>Marovane</title><script>var Module = {};</script>"
      "<script async src=\"marovane.js\"></script>";
};

TEST_F(HallGameFolder, ServesEachFileOfTheBuildWithItsTypeAndNothingElse) {
  auto hall = StartHall();
  EXPECT_NE(hall->Output().find("the browser build from"), std::string::npos) << hall->Output();
  struct TCase {
    const char* Path;
    const char* AcceptEncoding;
    int Status;
    const char* Type;
    const char* Encoding;  // "" for none
    const char* File;      // what the body is, in the build; nullptr when nothing is served
  };
  const std::vector<TCase> cases = {
      {"/game/marovane.html", "", 200, "text/html; charset=utf-8", "", "marovane.html"},
      {"/game/", "", 200, "text/html; charset=utf-8", "", "marovane.html"},
      {"/game/marovane.js", "gzip, deflate, br", 200, "text/javascript; charset=utf-8", "br", "marovane.js.br"},
      {"/game/marovane.js", "gzip", 200, "text/javascript; charset=utf-8", "gzip", "marovane.js.gz"},
      {"/game/marovane.js", "", 200, "text/javascript; charset=utf-8", "", "marovane.js"},
      {"/game/marovane.wasm", "br;q=0, gzip", 200, "application/wasm", "gzip", "marovane.wasm.gz"},
      {"/game/marovane.wasm", "identity", 200, "application/wasm", "", "marovane.wasm"},
      {"/game/manifest.webmanifest", "br", 200, "application/manifest+json", "", "manifest.webmanifest"},
      {"/game/icons/marovane-32.png", "", 200, "image/png", "", "icons/marovane-32.png"},
      {"/game/missing.js", "", 404, nullptr, "", nullptr},
      {"/game/../secret.html", "", 404, nullptr, "", nullptr},
      {"/game/%2e%2e/secret.html", "", 404, nullptr, "", nullptr},
      {"/game/icons/../../secret.html", "", 404, nullptr, "", nullptr},
      {"/game/icons/%2E%2E/%2E%2E/secret.html", "", 404, nullptr, "", nullptr},
      {"/game/out/secret.html", "", 404, nullptr, "", nullptr},
      {"/game/link.html", "", 404, nullptr, "", nullptr},
      {"/game/.hidden.html", "", 404, nullptr, "", nullptr},
      {"/game/icons/", "", 404, nullptr, "", nullptr},
      {"/game/icons", "", 404, nullptr, "", nullptr},
      {"/game/compile_commands.json", "", 404, nullptr, "", nullptr},
      {"/game/marovane.wasm.br", "", 404, nullptr, "", nullptr},
  };
  for (const TCase& c : cases) {
    const TAnswer answer = RawGet(hall->Port(), c.Path, c.AcceptEncoding);
    EXPECT_EQ(answer.Status, c.Status) << c.Path;
    EXPECT_EQ(answer.Body.find("SECRET"), std::string::npos) << c.Path;
    EXPECT_EQ(answer.Header("x-content-type-options"), "nosniff") << c.Path;
    if (!c.File) continue;
    EXPECT_EQ(answer.Header("content-type"), c.Type) << c.Path;
    EXPECT_EQ(answer.Header("content-encoding"), c.Encoding) << c.Path << " (" << c.AcceptEncoding << ")";
    EXPECT_TRUE(answer.Body == ReadText(Build / c.File)) << c.Path << " came as " << answer.Body.substr(0, 60);
  }
  // The page's policy allows its own script by its hash, compiles WebAssembly, and lets
  // nothing come from elsewhere.
  const std::string policy = RawGet(hall->Port(), "/game/marovane.html", "").Header("content-security-policy");
  EXPECT_EQ(policy, GamePagePolicy(Page));
  EXPECT_NE(policy.find("'wasm-unsafe-eval'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("'sha256-"), std::string::npos) << policy;
  const TAnswer folder = RawGet(hall->Port(), "/game", "");
  EXPECT_EQ(folder.Status, 301);
  EXPECT_EQ(folder.Header("location"), "/game/");
}

TEST_F(HallGameFolder, LinksEveryGameToTheGameItServes) {
  auto hall = StartHall();
  httplib::Client client = hall->Client();
  const std::vector<uint8_t> whole = Game(HallGames::Whole);
  const std::string id = RecordingId(whole.data(), whole.size());
  const auto taken = PostGame(client, whole);
  ASSERT_TRUE(taken);
  ASSERT_EQ(taken->status, 201) << taken->body;
  EXPECT_EQ(Json(taken).at("watch"), "game/marovane.html#watch=" + id);
  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("<a href=\"game/marovane.html#watch=" + id + "\">Watch</a>"), std::string::npos);
  EXPECT_NE(page->body.find("<a class=\"play\" href=\"game/marovane.html\">Play Marovane</a>"), std::string::npos);
  // The hall's own page keeps its own policy: nothing from anywhere.
  EXPECT_EQ(page->get_header_value("Content-Security-Policy").rfind("default-src 'none'", 0), 0u);
}

TEST_F(HallGameFolder, IsNamedWhenItHoldsNoBuild) {
  fs::remove(Build / "marovane.html");
  const TRun run =
      RunHall({"--listen", "127.0.0.1:0", "--database", Database.Address(), "--game-folder", Build.string()},
              Database.Scratch());
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("no marovane.html in"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out.find("listening"), std::string::npos) << run.Out;
}

}  // namespace
