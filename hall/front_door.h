// The door every connection comes in by, before the HTTP server sees it. cpp-httplib
// gives each connection a thread of its pool as soon as it is accepted and reads its
// headers line by line, each line with the read timeout: a client that sends its
// headers a byte every few seconds holds a thread for as long as it likes, and a few
// dozen of them hold every thread. So the hall listens itself, and for each connection:
//
//   - refuses it at once when its address holds as many connections already
//     (`PerAddress`; a reverse proxy, which brings everyone's, is not counted);
//   - reads the request's head on a thread of its own, with a deadline for the whole
//     of it (`HeaderSeconds`): a head not whole by then is answered 408 and closed;
//   - passes the head on to the HTTP server, listening on 127.0.0.1 for this door alone,
//     with the client's address in a header signed with a secret of this run (a header
//     of that name from a client is dropped), and one request per connection;
//   - then carries the bytes both ways until either side closes.
//
// An HTTP server thread is then only taken by a request whose head is whole. A flood
// spread over many addresses is the reverse proxy's to bound (docs/hall.md).
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct TFrontDoorSettings {
  std::string Host;
  int32_t Port = 0;
  // Connections of one address at once (0: any number), and the proxy not counted.
  int32_t PerAddress = 16;
  std::string TrustedProxy;
  int32_t HeaderSeconds = 10;
  // Seconds a client may leave its answer unread. Once its head is passed on, a request
  // may well stay silent both ways for minutes (waiting for its verification): the
  // server bounds that, and ends the connection.
  int32_t SendSeconds = 60;
  // Connections at once, whoever brings them.
  int32_t Most = 1024;
};

class TFrontDoor {
 public:
  // The header that carries the client's address: "SECRET ADDRESS".
  static constexpr const char* PeerHeader = "X-Marovane-Peer";

  explicit TFrontDoor(TFrontDoorSettings settings);
  ~TFrontDoor();
  TFrontDoor(const TFrontDoor&) = delete;
  TFrontDoor& operator=(const TFrontDoor&) = delete;

  // Listens on the settings' address; the port taken, or -1 (with `error`).
  int Listen(std::string& error);
  // Lets connections in, passing them to the HTTP server on 127.0.0.1:`serverPort`.
  void Open(int serverPort);
  // Lets no more in, and ends the connections whose head is not whole yet.
  void StopAccepting();
  // Lets no more in, and waits for those inside to end (the server ends them).
  void Close();

  // The client's address a request from the door carries, or nothing when the request
  // did not come through this door.
  std::optional<std::string> PeerOf(const std::string& headerValue) const;
  int64_t Connections() const { return FInside.load(); }

 private:
  void Accept();
  void Serve(int client, std::string address);
  bool Enter(const std::string& address);
  void Leave(const std::string& address);

  TFrontDoorSettings FSettings;
  std::string FSecret;
  int FListening = -1;
  int FServerPort = 0;
  std::atomic<bool> FOpen{false};
  std::thread FAcceptor;
  mutable std::mutex FMutex;
  std::condition_variable FLeft;
  std::map<std::string, int32_t> FPerAddress;
  std::atomic<int64_t> FInside{0};
};
