/*
 * Runs name lookups and channel clients through one poll loop, gathering incoming bytes per
 * connection until a whole question or frame can be parsed. A channel frame is decoded and handed
 * to the client's lobby, whose replies and broadcasts are framed into client queues and flushed as
 * the sockets allow. A name question gets one answer, then its connection is closed. Connections
 * closed during a round keep their place with handle -1 and are erased at its end, because poll
 * results are matched by index. The queues have no lock, so Adopt and ServeOnce belong on one
 * thread.
 */
#include "net/lobby/lobby_service.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "net/lobby/lobby_framing.h"
#include "net/lobby/name_server.h"
#include "net/lobby/rpc_message.h"

namespace {

// The longest frame a channel client may send, as long as the game's client reads from the server.
constexpr int32_t ChannelFrameMax = 10000;
// What waits for one slow client: past either, its new messages are dropped as a full transport does.
constexpr size_t ClientQueueMessages = RpcTransport::MaxQueued;
// Bounded apart from the message count, since a few large messages could take much memory long
// before that count is reached.
constexpr size_t ClientQueueBytes = size_t(1) << 20;
// How long a listener rests when the process has no descriptor left to accept with.
constexpr auto AcceptPause = std::chrono::milliseconds(100);

// Incomplete asks for more bytes; Malformed cannot be mended by more, so the connection is closed.
enum class FrameScan { Incomplete, Complete, Malformed };

// The frame at the start of bytes, read as ReadRawFrame would: its header within the first
// FrameHeaderBuffer - 2 bytes, its length 1 .. maxLength. On Complete, payload is its payload.
FrameScan ScanFrame(std::string_view bytes, int32_t maxLength, std::string_view& payload) {
  const size_t headerMax = FrameHeaderBuffer - 2;
  const size_t end = bytes.substr(0, headerMax).find('\0');
  // Without a NUL in the first headerMax bytes the header is already too long; with fewer bytes
  // received, the NUL may still come.
  if (end == std::string_view::npos) return bytes.size() >= headerMax ? FrameScan::Malformed : FrameScan::Incomplete;
  // Zeroed so that the copied digits end in a NUL for ParseFrameLength; end is below headerMax,
  // which leaves room for it.
  char header[FrameHeaderBuffer] = {};
  std::memcpy(header, bytes.data(), end);
  const int32_t length = ParseFrameLength(header);
  if (length < 1 || length > maxLength) return FrameScan::Malformed;
  // For "5\0hello", end is 1 and 7 - 1 - 1 leaves the 5 bytes wanted; one byte fewer is
  // Incomplete. The range test must come first, as a negative length would turn into a huge
  // size_t.
  if (bytes.size() - end - 1 < size_t(length)) return FrameScan::Incomplete;
  payload = bytes.substr(end + 1, size_t(length));
  return FrameScan::Complete;
}

// A text frame as ReadFramedMessage reads it: the payload ends in a NUL; the text is what precedes the
// first one.
FrameScan ScanText(std::string_view bytes, std::string& text, size_t& used) {
  std::string_view payload;
  const FrameScan scan = ScanFrame(bytes, NameServerTextMax, payload);
  if (scan != FrameScan::Complete) return scan;
  // ScanFrame has ensured at least one byte for back(). The closing NUL also keeps the assign
  // below from reading past the payload.
  if (payload.back() != '\0') return FrameScan::Malformed;
  text.assign(payload.data());
  // Counted from the start of the header: "4\0abc\0" gives 6, where the next frame begins.
  used = size_t(payload.data() + payload.size() - bytes.data());
  return FrameScan::Complete;
}

// Most significant byte first: 258 appends 0, 0, 1, 2.
void PutU32(std::string& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char(value >> shift));
}

// The counterpart of ScanText: the length counts the closing NUL, so "abc" becomes "4\0abc\0" and
// an empty text "1\0\0".
void PutText(std::string& bytes, const std::string& text) {
  const std::string_view shown(text.c_str());
  bytes.append(std::to_string(shown.size() + 1));
  bytes.push_back('\0');
  bytes.append(shown);
  bytes.push_back('\0');
}

// Bytes the socket took, 0 when it would block, -1 on an error.
ssize_t SendSome(int handle, const char* data, size_t size) {
  for (;;) {
    // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE, which by default ends
    // the process.
    const ssize_t put = ::send(handle, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put >= 0) return put;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

// Ended may come with new bytes already appended, so callers parse the buffer before they act on
// it.
enum class Received { Some, Nothing, Ended };

// Appends what the socket holds, at most limit bytes.
Received ReceiveSome(int handle, std::string& into, size_t limit) {
  char buffer[16384];
  bool got = false;
  while (limit > 0) {
    const ssize_t n = ::recv(handle, buffer, std::min(limit, sizeof buffer), MSG_DONTWAIT);
    if (n > 0) {
      into.append(buffer, size_t(n));
      limit -= size_t(n);
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return Received::Ended;
  }
  return got ? Received::Some : Received::Nothing;
}

void SetNonBlocking(int handle) { ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) | O_NONBLOCK); }

// These failures leave the connection in the backlog, where it keeps the listener readable;
// polling it again at once would spin.
bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

}  // namespace

// Starts from the first byte on each call and keeps no progress, so the caller passes the whole
// buffer again when more has arrived. Unless the result is Complete, query may be only partly
// filled.
NameQueryParse ParseNameQuery(std::string_view bytes, NameQuery& query) {
  if (bytes.size() < 4) return NameQueryParse::Incomplete;
  const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
  query.command = uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
  size_t used = 0;
  // An unknown command is also read with one text; AnswerNameQuery then returns nothing for it.
  const auto texts = query.command == NameServerLocate ? 2 : 1;
  std::string_view rest = bytes.substr(4);
  for (int i = 0; i < texts; ++i) {
    switch (ScanText(rest, i == 0 ? query.game : query.channel, used)) {
      case FrameScan::Incomplete:
        return NameQueryParse::Incomplete;
      case FrameScan::Malformed:
        return NameQueryParse::Malformed;
      case FrameScan::Complete:
        rest = rest.substr(used);
        break;
    }
  }
  return NameQueryParse::Complete;
}

std::string AnswerNameQuery(const NameQuery& query, const std::string& game, const std::string& channel,
                            const std::string& address, uint32_t port) {
  // Compared up to the first NUL, because ScanText cuts the received name there.
  const bool ourGame = query.game == std::string_view(game.c_str());
  std::string answer;
  if (query.command == NameServerList) {
    PutU32(answer, 0);
    PutU32(answer, ourGame ? 1 : 0);
    if (ourGame) PutText(answer, channel);
  } else if (query.command == NameServerLocate) {
    // The game is tested before the channel. A failed lookup still sends all three fields, with an
    // empty address and port 0, so the layout does not depend on the status.
    const uint32_t status = !ourGame                                             ? LobbyAddress::GameNotFound
                            : query.channel != std::string_view(channel.c_str()) ? LobbyAddress::ChannelNotFound
                                                                                 : LobbyAddress::Found;
    PutU32(answer, status);
    PutText(answer, status == LobbyAddress::Found ? address : "");
    PutU32(answer, status == LobbyAddress::Found ? port : 0);
  }
  return answer;
}

// A channel client: its lobby's messages wait here, framed, until the socket takes them.
struct LobbyService::Client final : LobbyOutlet {
  int handle = -1;
  Clock::time_point accepted;
  // Counts only while in holds bytes; later bytes of the same frame do not move it.
  Clock::time_point frameBegun;  // of the frame whose bytes start in
  std::string in;
  std::deque<std::string> out;
  size_t outSent = 0;  // of out.front()
  size_t outBytes = 0;
  std::unique_ptr<LobbyServerLobby> lobby;

  bool Queue(std::string_view message) override {
    RpcHeader header;
    // Refused before anything is queued, so a dropped message never leaves part of a frame in the
    // stream.
    if (!ReadRpcHeader(message.data(), message.size(), header) || header.size < RpcHeaderSize ||
        header.size > message.size() || out.size() >= ClientQueueMessages || outBytes + header.size > ClientQueueBytes)
      return false;
    std::string framed = std::to_string(header.size);
    framed.push_back('\0');
    // Bytes past the header's own size are left out. A message of size 100 is queued as "100\0"
    // and its 100 bytes, adding 104 to outBytes.
    framed.append(message.substr(0, header.size));
    outBytes += framed.size();
    out.push_back(std::move(framed));
    return true;
  }

  // False on an error.
  bool Flush() {
    while (!out.empty()) {
      const std::string& front = out.front();
      const ssize_t put = SendSome(handle, front.data() + outSent, front.size() - outSent);
      if (put < 0) return false;
      if (put == 0) return true;
      outSent += size_t(put);
      // A short write means the socket is full for now; outSent keeps the place, so the frame is
      // finished before the next one starts.
      if (outSent < front.size()) return true;
      outBytes -= front.size();
      out.pop_front();
      outSent = 0;
    }
    return true;
  }
};

// A name-server exchange: the question as far as it came, then the answer as far as it went.
struct LobbyService::Query {
  int handle = -1;
  Clock::time_point accepted;
  std::string in;
  std::string out;
  // Also picks the poll direction: POLLIN until the question is whole, POLLOUT afterwards.
  bool answered = false;
};

LobbyService::LobbyService(int nameListener, int channelListener, std::string game, std::string channel,
                           std::string address, uint32_t channelPort, LobbyServiceSettings settings)
    : nameListener_(nameListener),
      channelListener_(channelListener),
      game_(std::move(game)),
      channel_(std::move(channel)),
      address_(std::move(address)),
      channelPort_(channelPort),
      settings_(settings),
      log_([](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
      }) {
  // Accepting loops until nothing is waiting; on a blocking listener the last accept would stall
  // all connections.
  if (nameListener_ >= 0) SetNonBlocking(nameListener_);
  if (channelListener_ >= 0) SetNonBlocking(channelListener_);
}

LobbyService::~LobbyService() {
  for (auto& client : clients_) {
    // A lobby's destructor tells the other clients, so each one goes while the Client objects it
    // may queue to still exist; clients_ is emptied only after this body.
    client->lobby.reset();
    ::close(client->handle);
  }
  for (auto& query : queries_) ::close(query->handle);
}

void LobbyService::Serve(const std::atomic<bool>& stop) {
  while (!stop) ServeOnce(100);
}

void LobbyService::AcceptClients(Clock::time_point now) {
  // Bounded so that a flood of connections cannot hold up the round; the rest wait in the backlog.
  for (int round = 0; round < 256; ++round) {
    const int handle = ::accept4(channelListener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (handle < 0) {
      if (OutOfDescriptors(errno)) clientsPausedUntil_ = now + AcceptPause;
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    if (clients_.size() >= size_t(settings_.maxClients)) {
      ::close(handle);
      ++counts_.refusedClients;
      continue;
    }
    const int on = 1;
    ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    AddClient(handle, now);
  }
}

void LobbyService::Adopt(int handle) {
  SetNonBlocking(handle);
  AddClient(handle, Clock::now());
}

void LobbyService::AddClient(int handle, Clock::time_point now) {
  auto client = std::make_unique<Client>();
  client->handle = handle;
  client->accepted = now;
  // The lobby refers to *client as its outlet. Moving the unique_ptr into clients_ later leaves
  // the Client itself in place, so the reference holds.
  client->lobby = std::make_unique<LobbyServerLobby>(context_, *client, LobbyPeerAddress(handle));
  const uint32_t number = NextIdentity().high;
  // Set before Welcome, which joins the client to the broadcasts; ServeFrames compares each
  // request's target with this identity.
  client->lobby->SetIdentity(ConnectionIdentityLow, number);
  client->lobby->Welcome(number);
  clients_.push_back(std::move(client));
}

void LobbyService::AcceptQueries(Clock::time_point now) {
  for (int round = 0; round < 256 && queries_.size() < size_t(settings_.maxNameQueries); ++round) {
    const int handle = ::accept4(nameListener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (handle < 0) {
      if (OutOfDescriptors(errno)) queriesPausedUntil_ = now + AcceptPause;
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    auto query = std::make_unique<Query>();
    query->handle = handle;
    query->accepted = now;
    queries_.push_back(std::move(query));
  }
}

bool LobbyService::ServeFrames(Client& client, Clock::time_point now) {
  std::vector<RpcValue> values;
  size_t used = 0;
  for (;;) {
    std::string_view payload;
    // The payload points into client.in, so used moves past each frame and the buffer is trimmed
    // once, after the loop.
    const FrameScan scan = ScanFrame(std::string_view(client.in).substr(used), ChannelFrameMax, payload);
    if (scan == FrameScan::Malformed) return false;
    if (scan == FrameScan::Incomplete) break;
    used = size_t(payload.data() + payload.size() - client.in.data());
    client.frameBegun = now;
    RpcHeader header;
    // The framing is still intact, so a message that does not decode is skipped and the connection
    // kept.
    if (!DecodeRpcMessage(payload.data(), payload.size(), header, values)) continue;
    RpcHandler* handler = GetRpcHandler(header.id);
    // As a transport with its own target: a client acts under its own connection identity alone.
    if (handler && client.lobby->GetIdentity() == header.target) handler->Invoke(client.lobby.get(), values);
  }
  client.in.erase(0, used);
  return true;
}

bool LobbyService::ReadClient(Client& client, Clock::time_point now) {
  // Only bytes arriving in an empty buffer start the frame's clock. With frameMs at 10000, a
  // client sending a long frame one byte a second is closed after about ten seconds.
  const bool waiting = !client.in.empty();
  // A round reads at most a whole frame's worth, so that one busy client cannot starve the others.
  const Received got = ReceiveSome(client.handle, client.in, size_t(ChannelFrameMax) + FrameHeaderBuffer);
  if (!waiting && !client.in.empty()) client.frameBegun = now;
  // Served before the end of the stream is heeded, so requests sent just before closing are still
  // carried out.
  if (!ServeFrames(client, now)) return false;
  return got != Received::Ended;
}

bool LobbyService::ReadQuery(Query& query) {
  // The longest question is a command and two text frames.
  const size_t longest = 4 + 2 * (FrameHeaderBuffer + NameServerTextMax);
  // Asks for at least one byte and fills the buffer to longest + 1 at most; that extra byte is how
  // the size test below recognises an overlong question.
  const Received got = ReceiveSome(query.handle, query.in, longest + 1 - std::min(longest, query.in.size()));
  NameQuery asked;
  switch (ParseNameQuery(query.in, asked)) {
    case NameQueryParse::Malformed:
      return false;
    case NameQueryParse::Incomplete:
      return got != Received::Ended && query.in.size() <= longest;
    case NameQueryParse::Complete:
      query.answered = true;
      query.out = AnswerNameQuery(asked, game_, channel_, address_, channelPort_);
      // True only while part of the answer is unsent. An answer sent whole gives false too, which
      // closes the connection.
      return !query.out.empty() && Flush(query.handle, query.out) && !query.out.empty();
  }
  return false;
}

bool LobbyService::Flush(int handle, std::string& out) {
  const ssize_t put = SendSome(handle, out.data(), out.size());
  if (put < 0) return false;
  out.erase(0, size_t(put));
  return true;
}

void LobbyService::ServeOnce(int ms) {
  auto now = Clock::now();
  std::vector<pollfd> polled;
  polled.reserve(2 + clients_.size() + queries_.size());
  const bool queriesOpen = now >= queriesPausedUntil_ && queries_.size() < size_t(settings_.maxNameQueries);
  const bool clientsOpen = now >= clientsPausedUntil_;
  // poll ignores a negative descriptor, so a listener left out keeps its slot and the offsets
  // hold: listeners at 0 and 1, queries from 2, then clients. With 3 queries, the first client is
  // at 5.
  polled.push_back({queriesOpen ? nameListener_ : -1, POLLIN, 0});
  polled.push_back({clientsOpen ? channelListener_ : -1, POLLIN, 0});
  for (const auto& query : queries_) polled.push_back({query->handle, short(query->answered ? POLLOUT : POLLIN), 0});
  for (const auto& client : clients_)
    polled.push_back({client->handle, short(POLLIN | (client->out.empty() ? 0 : POLLOUT)), 0});
  int waitMs = ms;
  if (now < queriesPausedUntil_ || !clientsOpen) waitMs = std::min(waitMs, int(AcceptPause.count()));
  if (::poll(polled.data(), polled.size(), waitMs) < 0 && errno != EINTR) return;
  // Read again because poll may have waited; the deadlines and accept times of this round use it.
  now = Clock::now();

  const size_t queryCount = queries_.size();
  const size_t clientCount = clients_.size();
  for (size_t i = 0; i < queryCount; ++i) {
    Query& query = *queries_[i];
    const short events = polled[2 + i].revents;
    if (!events) continue;
    const bool keep = query.answered ? Flush(query.handle, query.out) && !query.out.empty() : ReadQuery(query);
    if (!keep) {
      ::close(query.handle);
      query.handle = -1;
    }
  }
  for (size_t i = 0; i < clientCount; ++i) {
    Client& client = *clients_[i];
    const short events = polled[2 + queryCount + i].revents;
    // Hang-ups and errors go through ReadClient too, where recv takes what is left and reports the
    // end. Readiness to write alone is left to the flush loop below.
    if (!(events & (POLLIN | POLLHUP | POLLERR)) || ReadClient(client, now)) continue;
    // What was queued for a client that ended its side still goes out, as far as the socket takes it.
    client.lobby.reset();
    client.Flush();
    ::close(client.handle);
    client.handle = -1;
  }
  // Accepting appends to the vectors, so it follows the loops that match them with polled.
  if (polled[0].revents) AcceptQueries(now);
  if (polled[1].revents) AcceptClients(now);
  // Broadcasts of this round included, whatever the sockets take now.
  for (auto& client : clients_) {
    if (client->handle < 0 || client->out.empty() || client->Flush()) continue;
    // The departure may be queued for a client this loop has already passed; its non-empty queue
    // asks for POLLOUT in the next round.
    client->lobby.reset();
    ::close(client->handle);
    client->handle = -1;
  }
  CloseOverdue(now);
  std::erase_if(clients_, [](const auto& client) { return client->handle < 0; });
  std::erase_if(queries_, [](const auto& query) { return query->handle < 0; });
  LogCounts(now);
}

void LobbyService::CloseOverdue(Clock::time_point now) {
  const auto idle = std::chrono::milliseconds(settings_.idleMs);
  const auto frame = std::chrono::milliseconds(settings_.frameMs);
  for (auto& client : clients_) {
    if (client->handle < 0) continue;
    // Measured from accept, not from the last traffic, so requests that do not enter the channel
    // gain no time.
    const bool idleOver = !client->lobby->entered() && now - client->accepted >= idle;
    const bool frameOver = !client->in.empty() && now - client->frameBegun >= frame;
    if (!idleOver && !frameOver) continue;
    // A client over both limits is counted once, as idle.
    ++(idleOver ? counts_.idleClients : counts_.slowFrames);
    client->lobby.reset();
    ::close(client->handle);
    client->handle = -1;
  }
  for (auto& query : queries_) {
    if (query->handle < 0 || now - query->accepted < std::chrono::milliseconds(settings_.nameMs)) continue;
    ++counts_.slowQueries;
    ::close(query->handle);
    query->handle = -1;
  }
}

void LobbyService::LogCounts(Clock::time_point now) {
  const LobbyServiceCounts& c = counts_;
  const LobbyServiceCounts& l = logged_;
  const bool changed = c.refusedClients != l.refusedClients || c.idleClients != l.idleClients ||
                       c.slowFrames != l.slowFrames || c.slowQueries != l.slowQueries;
  // logged_ stays behind while a line is held back, so nothing is lost: a count going from 3 to 5
  // within the second shows up as 5 in the next line.
  if (!changed || now - loggedAt_ < std::chrono::seconds(1)) return;
  char line[256];
  std::snprintf(line, sizeof line,
                "vordane-lobby: channel clients refused past the cap of %d: %llu, closed idle: %llu, closed in an "
                "unfinished frame: %llu; name queries closed unanswered: %llu",
                settings_.maxClients, static_cast<unsigned long long>(c.refusedClients),
                static_cast<unsigned long long>(c.idleClients), static_cast<unsigned long long>(c.slowFrames),
                static_cast<unsigned long long>(c.slowQueries));
  log_(line);
  logged_ = counts_;
  loggedAt_ = now;
}
