#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/lobby/Bsocket.h"
#include "net/lobby/mn_identity.h"

// A scripted lobby server of one channel on a free port of 127.0.0.1. It decodes frames itself and
// registers no identity, so it can share a process with a ClientLobby. It serves one connection at a
// time: it sends 14 with the connection number, then the scripted welcome, then answers each request
// by its rule. Every request is recorded.
class FakeChannelServer {
public:
  struct Request {
    uint32_t id = 0;
    MNIdentity sender;
    MNIdentity target;
    std::vector<uint32_t> integers;  // in order
    std::vector<std::string> texts;  // in order
  };
  // The complete messages (unframed) that answer a request.
  using Rule = std::function<std::vector<std::string>(FakeChannelServer&, const Request&)>;

  explicit FakeChannelServer(uint32_t connectionNumber = 7);
  ~FakeChannelServer();
  FakeChannelServer(const FakeChannelServer&) = delete;
  FakeChannelServer& operator=(const FakeChannelServer&) = delete;

  int Port() const { return int(listener_.getPort()); }
  // Messages sent on every connection after 14; a connection number of 0 sends no 14.
  void SetWelcome(uint32_t connectionNumber, std::vector<std::string> messages);
  void SetRule(uint32_t id, Rule rule);

  // A message from the lobby identity to the lobby identity with the arguments: 'i' takes the next
  // integer, 't' the next text.
  static std::string Message(uint32_t id, const char* signature, std::vector<uint32_t> integers = {},
                             std::vector<std::string> texts = {});
  static std::string Frame(const std::string& message);

  // To the current connection (waits up to two seconds for one); false when it did not all go out.
  bool Send(const std::string& message);
  bool SendRaw(const std::string& bytes);
  // The reading of requests stops until Resume (or the connection ends).
  void StopReading();
  void Resume();
  // Ends the current connection.
  void Close();

  std::vector<Request> Requests();
  // Waits up to ms for n requests in all.
  bool WaitRequests(size_t n, int ms = 2000);
  // Every byte sent to clients so far.
  std::string Sent();

  // The channel as the default rules keep it: the user id of the last 12 and its hosted game.
  uint32_t userId = 0;
  uint32_t hostedGame = 0;
  uint32_t nextUserId = 1000;
  uint32_t nextGameId = 1000;

private:
  void Serve();
  void ServeOne();
  bool Write(const std::string& bytes);

  Bsocket listener_;
  std::unique_ptr<Bsocket> connection_;
  std::mutex mutex_;
  std::mutex writeMutex_;
  std::condition_variable changed_;
  uint32_t connectionNumber_;
  std::vector<std::string> welcome_;
  std::map<uint32_t, Rule> rules_;
  std::vector<Request> requests_;
  std::string sent_;
  bool paused_ = false;
  bool stopping_ = false;
  std::thread thread_;
};
