#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/lobby/lobby_server.h"

// The lobby server's two ports served by one thread over non-blocking sockets: the name server's
// questions and the channel's clients. No client, silent or slow, holds up another: each waits in poll
// with a deadline of its own, and an idle one costs a descriptor and a few buffers, never a thread.

// The limits, each a setting of vordane-lobby.
struct LobbyServiceSettings {
  // Channel clients at once; one more is accepted and closed at once, and counted in the log.
  int maxClients = 4096;
  // A client that has not entered the channel by then is closed.
  int idleMs = 30000;
  // A frame begun must be whole by then, or its client is closed.
  int frameMs = 10000;
  // A name-server exchange, from accept to the last byte of the answer.
  int nameMs = 5000;
  // Name-server connections at once; more wait in the listen backlog until one ends, so that a burst
  // of lookups is answered late rather than refused.
  int maxNameQueries = 256;
};

// What the log counts: channel clients refused past the cap, and connections closed at a deadline.
struct LobbyServiceCounts {
  uint64_t refusedClients = 0;
  uint64_t idleClients = 0;
  uint64_t slowFrames = 0;
  uint64_t slowQueries = 0;
};

// One question to the name server: command 3 (the channels of a game) or 1 (where a channel is).
struct NameQuery {
  uint32_t command = 0;
  std::string game;
  std::string channel;  // command 1 only
};

enum class NameQueryParse { Incomplete, Complete, Malformed };

// Reads a question from the bytes received so far, framed as the client sends it: the command as a
// big-endian u32, then the game's text frame and, for command 1, the channel's. A text frame longer
// than NameServerTextMax, or one whose header or payload breaks the framing, is malformed.
NameQueryParse ParseNameQuery(std::string_view bytes, NameQuery& query);
// The answer to a question, as the client reads it; empty for a command the name server does not know.
std::string AnswerNameQuery(const NameQuery& query, const std::string& game, const std::string& channel,
                            const std::string& address, uint32_t port);

class LobbyService {
public:
  using Clock = std::chrono::steady_clock;

  // Takes over two listening sockets (-1: none); the channel is found at address and channelPort.
  LobbyService(int nameListener, int channelListener, std::string game, std::string channel, std::string address,
               uint32_t channelPort, LobbyServiceSettings settings);
  ~LobbyService();
  LobbyService(const LobbyService&) = delete;
  LobbyService& operator=(const LobbyService&) = delete;

  // Serves until stop is set (seen within a tenth of a second).
  void Serve(const std::atomic<bool>& stop);
  // One round: waits at most ms for traffic, serves it and closes what is overdue.
  void ServeOnce(int ms);

  // Serves a connected socket as a channel client, welcomed at once; the service closes it.
  void Adopt(int handle);

  // Lines for the log go here; standard error by default.
  void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
  LobbyServiceCounts counts() const { return counts_; }
  size_t clients() const { return clients_.size(); }
  size_t nameQueries() const { return queries_.size(); }
  LobbyServerContext& context() { return context_; }

private:
  struct Client;
  struct Query;

  void AcceptClients(Clock::time_point now);
  void AddClient(int handle, Clock::time_point now);
  void AcceptQueries(Clock::time_point now);
  // False once the client is to be closed.
  bool ReadClient(Client& client, Clock::time_point now);
  bool ServeFrames(Client& client, Clock::time_point now);
  bool ReadQuery(Query& query);
  // False on an error; leaves what the socket would not take yet.
  static bool Flush(int handle, std::string& out);
  void CloseOverdue(Clock::time_point now);
  // At most a line a second, when a count has changed.
  void LogCounts(Clock::time_point now);

  int nameListener_;
  int channelListener_;
  std::string game_;
  std::string channel_;
  std::string address_;
  uint32_t channelPort_;
  LobbyServiceSettings settings_;
  LobbyServerContext context_;
  std::vector<std::unique_ptr<Client>> clients_;
  std::vector<std::unique_ptr<Query>> queries_;
  // A listener is left out of the poll for a moment when no descriptor was left to accept with.
  Clock::time_point clientsPausedUntil_{};
  Clock::time_point queriesPausedUntil_{};
  LobbyServiceCounts counts_;
  LobbyServiceCounts logged_;
  Clock::time_point loggedAt_{};
  std::function<void(const std::string&)> log_;
};
