/*
 * Runs the door on one accepting thread and one detached thread per admitted connection, counted
 * under FMutex in FInside and FPerAddress. Each connection thread reads the head against one
 * deadline, rewrites it, hands it to the HTTP server on loopback and relays bytes both ways. Every
 * Enter that succeeds is matched by the Leave that ends Serve, which is how Close knows all have
 * left.
 */
#include "hall/front_door.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

namespace {

using TClock = std::chrono::steady_clock;

// The longest head taken: cpp-httplib's own bound on a request's line and headers.
constexpr size_t MostHeadBytes = 8192 * 2;
constexpr int ListenQueue = 1024;
// How often a waiting thread looks whether the door is closing.
constexpr int SliceMs = 200;
constexpr int32_t FullRetrySeconds = 10;
constexpr size_t RelayBuffer = 16384;

// Loops since send may take only part of the data; EINTR retries, any other error or a zero send
// gives false, and MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= size_t(sent);
  }
  return true;
}

// A refusal the door writes itself, in the hall's JSON, and the connection closed.
void Answer(int fd, int status, const char* text, const std::string& error, const std::string& reason,
            int32_t retryAfter) {
  const std::string body = "{\"error\":\"" + error + "\",\"reason\":\"" + reason + "\"}";
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + text +
                     "\r\nContent-Type: application/json; charset=utf-8\r\nConnection: close\r\n"
                     "X-Content-Type-Options: nosniff\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n";
  // Sent only when positive: the 408 and the 431 pass 0.
  if (retryAfter > 0) head += "Retry-After: " + std::to_string(retryAfter) + "\r\n";
  const std::string whole = head + "\r\n" + body;
  ::send(fd, whole.data(), whole.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Closes a connection whose client may still be sending: what it sent is read first, so
// that the close does not reset the connection and lose the answer on its way.
void CloseGently(int fd) {
  ::shutdown(fd, SHUT_WR);
  char buffer[4096];
  // MSG_DONTWAIT reads only what has already arrived, so the loop never waits.
  while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
  }
  ::close(fd);
}

std::string Lowered(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  return text;
}

// The head as the server gets it: the client's own word on its connection and on its
// address dropped, one request per connection, and the address as the door saw it.
std::string Rewritten(const std::string& head, const std::string& peerLine) {
  std::string out;
  size_t at = 0;
  bool first = true;
  // Matched as prefixes with their colon, so a header whose name merely begins like one of these
  // is kept; the peer header is dropped so that a client cannot write its own.
  const std::string dropped[] = {Lowered(TFrontDoor::PeerHeader) + ":", "connection:", "keep-alive:"};
  while (at < head.size()) {
    const size_t end = head.find("\r\n", at);
    // Stops at an empty line, or at a line with no CRLF after it, which is dropped.
    if (end == std::string::npos || end == at) break;
    const std::string line = head.substr(at, end - at);
    at = end + 2;
    const std::string lowered = Lowered(line);
    if (!first && std::any_of(std::begin(dropped), std::end(dropped),
                              [&](const std::string& d) { return lowered.rfind(d, 0) == 0; }))
      continue;
    out += line + "\r\n";
    first = false;
  }
  // Example: a request line, "Host: h" and "Connection: keep-alive" become the request line,
  // "Host: h", "Connection: close", the peer line and the blank line that ends the head.
  return out + "Connection: close\r\n" + peerLine + "\r\n\r\n";
}

std::string NumericAddress(const sockaddr_storage& address, socklen_t length) {
  char host[NI_MAXHOST];
  // NI_NUMERICHOST gives the address as text with no name lookup; a failure gives "", and all such
  // connections share that one count in Enter.
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, nullptr, 0,
                    NI_NUMERICHOST) != 0)
    return "";
  return host;
}

std::string RandomSecret() {
  std::ifstream random("/dev/urandom", std::ios::binary);
  unsigned char bytes[16] = {};
  random.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  static const char Hex[] = "0123456789abcdef";
  std::string secret;
  // Each byte as two lowercase hex digits: 16 bytes make a 32-character secret, new for each door.
  for (const unsigned char byte : bytes) {
    secret += Hex[byte >> 4];
    secret += Hex[byte & 0x0F];
  }
  return secret;
}

}  // namespace

TFrontDoor::TFrontDoor(TFrontDoorSettings settings) : FSettings(std::move(settings)), FSecret(RandomSecret()) {}

TFrontDoor::~TFrontDoor() {
  Close();
  if (FListening >= 0) ::close(FListening);
}

int TFrontDoor::Listen(std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
  addrinfo* found = nullptr;
  if (const int failed = ::getaddrinfo(FSettings.Host.c_str(), std::to_string(FSettings.Port).c_str(), &hints, &found);
      failed != 0) {
    error = ::gai_strerror(failed);
    return -1;
  }
  const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  const bool bound = fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, ListenQueue) == 0;
  ::freeaddrinfo(found);
  if (!bound) {
    error = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  FListening = fd;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // A Port of 0 lets the system pick; the port taken is read back from the socket, by its family.
  return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

void TFrontDoor::Open(int serverPort) {
  FServerPort = serverPort;
  FOpen = true;
  FAcceptor = std::thread([this] { Accept(); });
}

// Only the flag: Accept stops within a slice, and Serve threads still reading a head leave at
// their next check.
void TFrontDoor::StopAccepting() { FOpen = false; }

void TFrontDoor::Close() {
  FOpen = false;
  // The acceptor is joined first, so no Enter can follow the wait below; Leave's notify then ends
  // the wait once FInside is 0.
  if (FAcceptor.joinable()) FAcceptor.join();
  std::unique_lock<std::mutex> lock(FMutex);
  FLeft.wait(lock, [&] { return FInside.load() == 0; });
}

std::optional<std::string> TFrontDoor::PeerOf(const std::string& headerValue) const {
  const size_t space = headerValue.find(' ');
  if (space == std::string::npos || headerValue.compare(0, space, FSecret) != 0) return std::nullopt;
  return headerValue.substr(space + 1);
}

bool TFrontDoor::Enter(const std::string& address) {
  std::lock_guard<std::mutex> lock(FMutex);
  if (FInside.load() >= FSettings.Most) return false;
  // The trusted proxy, or a PerAddress of 0, leaves the map untouched; Leave then finds no entry
  // and only lowers FInside.
  const bool counted = address != FSettings.TrustedProxy && FSettings.PerAddress > 0;
  if (counted && FPerAddress[address] >= FSettings.PerAddress) return false;
  if (counted) ++FPerAddress[address];
  ++FInside;
  return true;
}

void TFrontDoor::Leave(const std::string& address) {
  // Told under the lock: once the last is out, Close() may return and the door go.
  std::lock_guard<std::mutex> lock(FMutex);
  const auto found = FPerAddress.find(address);
  if (found != FPerAddress.end() && --found->second <= 0) FPerAddress.erase(found);
  --FInside;
  FLeft.notify_all();
}

void TFrontDoor::Accept() {
  while (FOpen) {
    pollfd wait{FListening, POLLIN, 0};
    // A poll of SliceMs so that FOpen is looked at again; a timeout or an error just loops.
    if (::poll(&wait, 1, SliceMs) <= 0) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int client = ::accept4(FListening, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (client < 0) continue;
    const std::string peer = NumericAddress(address, length);
    if (!Enter(peer)) {
      Answer(client, 429, "Too Many Requests", "too-many-connections",
             "too many connections from your address at once; close one and try again", FullRetrySeconds);
      CloseGently(client);
      continue;
    }
    std::thread([this, client, peer] { Serve(client, peer); }).detach();
  }
}

void TFrontDoor::Serve(int client, std::string address) {
  const int nodelay = 1;
  ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &nodelay, sizeof nodelay);
  // A client that stops reading its answer lets the thread go in time.
  const timeval unread{FSettings.SendSeconds, 0};
  ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &unread, sizeof unread);
  // The head, whole within its deadline.
  std::string head;
  size_t end = std::string::npos;
  // One deadline for the whole head: with HeaderSeconds 10, a head still not whole 10 s after
  // Serve began gets 408, however steadily its bytes came.
  const auto deadline = TClock::now() + std::chrono::seconds(FSettings.HeaderSeconds);
  bool ended = false;
  while (end == std::string::npos && !ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    if (left <= 0) {
      Answer(client, 408, "Request Timeout", "too-slow",
             "the request's head took more than " + std::to_string(FSettings.HeaderSeconds) + " s", 0);
      ended = true;
      break;
    }
    // StopAccepting ends a head not yet whole, with no answer.
    if (!FOpen) {
      ended = true;
      break;
    }
    pollfd wait{client, POLLIN, 0};
    // Waits the smaller of the time left and a slice, so the deadline and FOpen are both checked
    // at least every 200 ms.
    if (::poll(&wait, 1, int(std::min<int64_t>(left, SliceMs))) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) {
      ended = true;
      break;
    }
    head.append(buffer, size_t(got));
    // Bytes after the blank line may come in the same read: they stay in head and go to the server
    // right after it.
    end = head.find("\r\n\r\n");
    // More than 16384 bytes with no blank line among them gets 431.
    if (end == std::string::npos && head.size() > MostHeadBytes) {
      Answer(client, 431, "Request Header Fields Too Large", "too-large", "the request's head is too large", 0);
      ended = true;
    }
  }
  int server = -1;
  if (!ended) {
    server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(uint16_t(FServerPort));
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &nodelay, sizeof nodelay);
    // The head is cut just after the last header's CRLF; Rewritten adds its own headers and the
    // blank line, and what follows end + 4 is body already read.
    const std::string passed =
        Rewritten(head.substr(0, end + 2), std::string(PeerHeader) + ": " + FSecret + " " + address) +
        head.substr(end + 4);
    // Any failure here ends the connection before relaying, with no answer to the client.
    ended = server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            !SendAll(server, passed.data(), passed.size());
  }
  // Then the bytes both ways, until the server has said all it will.
  bool clientDone = false;
  while (!ended) {
    pollfd both[2] = {{client, short(clientDone ? 0 : POLLIN), 0}, {server, POLLIN, 0}};
    // No time of its own: the server ends every connection, at its answer or its timeouts.
    const int ready = ::poll(both, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[RelayBuffer];
    if (both[1].revents) {
      const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
      // The server closing, or a send to the client that fails or passes SendSeconds, ends the
      // relay.
      if (got <= 0 || !SendAll(client, buffer, size_t(got))) break;
    }
    if (!clientDone && both[0].revents) {
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) {
        // The client said all it will: the server may still answer.
        clientDone = true;
        ::shutdown(server, SHUT_WR);
      } else if (!SendAll(server, buffer, size_t(got))) {
        break;
      }
    }
  }
  if (server >= 0) ::close(server);
  CloseGently(client);
  Leave(address);
}
