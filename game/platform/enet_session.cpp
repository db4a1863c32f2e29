// The session over UDP: ENet carries the players' messages, a plain UDP socket answers searches.

#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

#include "platform/session_base.h"

namespace {

namespace F = SessionFrames;

// The ENet traffic uses this port and the searches use the next one, so the default pair is 29410
// and 29411.
constexpr uint16_t DefaultBasePort = 29410;
// Every frame goes reliably over this one channel, so ENet hands frames over in the order sent: a
// welcome arrives before any later notice to the same player.
constexpr size_t Channels = 1;

// Host and Join both call this before they create an ENet host. Only the first call in the process
// does the work, and the cleanup at exit is registered only if the initialisation succeeded.
void InitEnet() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() == 0) std::atexit(enet_deinitialize);
  });
}

// Returns a descriptor the caller must close, or -1. A bindPort of 0 lets the system pick a free
// port.
int OpenUdp(uint16_t bindPort, bool broadcast) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Without this option the system refuses to send to a broadcast address.
  if (broadcast) setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  // The receive loops read until nothing is left; on a blocking socket that last read would stop
  // the game.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(bindPort);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Every interface's broadcast address and the loopback, in network order.
std::vector<uint32_t> BroadcastTargets() {
  // The loopback lets a search find a host on the same machine, even when the interfaces cannot be
  // listed.
  std::vector<uint32_t> targets{htonl(INADDR_LOOPBACK)};
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return targets;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // An interface may have no address at all. The flag must be tested too, since on a
    // point-to-point link the same field holds the other end's address.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_BROADCAST) ||
        !entry->ifa_broadaddr)
      continue;
    const uint32_t target = reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr.s_addr;
    // Two interfaces on one subnet share a broadcast address, which needs only one query.
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
  }
  freeifaddrs(list);
  return targets;
}

// One host may answer by loopback and by broadcast, from different addresses; its random instance
// bytes show that it is the same session.
bool SameInstance(const CSessionInfo& a, const CSessionInfo& b) {
  return std::equal(std::begin(a.instance), std::end(a.instance), std::begin(b.instance));
}

// The host's record of one connection, made on connect, before there is a name or an id. Loops
// that send to the players skip entries with id 0, so a connection hears nothing of the session
// until it has joined.
struct CPeer {
  ENetPeer* peer = nullptr;
  uint32_t id = 0;  // 0 until the player has joined
  std::string name;
};

// Clients connect only to the host, which relays what they send to each other. While hosting,
// peers_ holds the connections; on a client, server_ is the link to the host and known_ lists the
// other players. No thread is started here: incoming traffic is handled inside Join and Receive,
// on the caller's thread.
class CEnetTransport : public CSessionTransportBase {
public:
  explicit CEnetTransport(uint16_t basePort) : basePort_(basePort ? basePort : SessionBasePort()) {}
  // Close ends the session but leaves the search socket open, since searching does not depend on a
  // session.
  ~CEnetTransport() override {
    Close();
    if (searchSocket_ >= 0) close(searchSocket_);
  }

  // Null or empty text goes back to broadcasting. Clearing queried_ lets the next search go out at
  // once instead of waiting for the rest of QueryInterval. A name that does not resolve returns
  // false and leaves the list empty, which also means broadcast.
  bool SetAddress(const char* address) override {
    targets_.clear();
    queried_ = false;
    if (!address || !*address) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(address, nullptr, &hints, &found) != 0 || !found) return false;
    // Only the first IPv4 result is used, kept in network order like the broadcast targets.
    targets_.push_back(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return true;
  }

  // Sends a query if one is due, then takes in the answers that have already arrived. It does not
  // wait, so the answers to a query usually show up in a later call.
  std::vector<CSessionInfo> FindSessions() override {
    // The socket stays open between calls, so late answers still reach the port the query came
    // from.
    if (searchSocket_ < 0) searchSocket_ = OpenUdp(0, true);
    if (searchSocket_ < 0) return found_;
    // The screens search on every event; the network hears from us at most every QueryInterval.
    const auto now = std::chrono::steady_clock::now();
    // After a query at 0 ms, a call at 300 ms only reads answers and a call at 500 ms sends again.
    const bool due = !queried_ || now - lastQuery_ >= QueryInterval;
    if (due) {
      queried_ = true;
      lastQuery_ = now;
    }
    const std::vector<uint8_t> query = F::Query();
    for (uint32_t target : !due ? std::vector<uint32_t>{} : targets_.empty() ? BroadcastTargets() : targets_) {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = target;
      to.sin_port = htons(uint16_t(basePort_ + 1));
      sendto(searchSocket_, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    uint8_t buffer[512];
    for (;;) {
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t n = recvfrom(searchSocket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (n <= 0) break;
      CSessionInfo session;
      if (!F::ReadAnswer(buffer, size_t(n), session)) continue;
      // The address is taken from the datagram itself, so it is one by which this machine received
      // the host's answer; Join connects to it.
      session.hostAddress = from.sin_addr.s_addr;
      auto same =
          std::find_if(found_.begin(), found_.end(), [&](const CSessionInfo& s) { return SameInstance(s, session); });
      if (same != found_.end())
        *same = session;
      else
        found_.push_back(session);
    }
    return found_;
  }

  bool Host(const CSessionInfo& description, const std::string& playerName) override {
    if (InSession()) return false;
    InitEnet();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = basePort_;
    // The host itself fills one player's place, so there are spare connections beyond the players.
    // A latecomer to a full session can therefore still connect and be told of the refusal. The
    // two zeros set no bandwidth limit.
    host_ = enet_host_create(&address, CSessionInfo::MaxPlayers + 4, Channels, 0, 0);
    if (!host_) return false;
    // If this port cannot be opened the session still runs, but AnswerSearches then has nothing to
    // answer on.
    discoverySocket_ = OpenUdp(uint16_t(basePort_ + 1), false);
    StartHosting(description);
    std::random_device device;
    // New random bytes tell this session from an earlier one at the same address. They are written
    // after StartHosting, so nothing it puts into description_ can replace them.
    for (uint8_t& byte : description_.instance) byte = uint8_t(device());
    localName_ = F::CutName(playerName);
    return true;
  }

  // Blocks until the host answers, the connection drops or JoinTimeoutMs runs out. Once connected
  // it sends the player's name, and only a welcome counts as success; every other outcome after
  // the ENet host is created goes through DropHost, so a new attempt can start.
  bool Join(const CSessionInfo& session, const std::string& playerName) override {
    if (InSession() || session.hostAddress == 0) return false;
    InitEnet();
    host_ = enet_host_create(nullptr, 1, Channels, 0, 0);
    if (!host_) return false;
    ENetAddress address{};
    // ENet wants the address in network order, as FindSessions stored it, but the port in host
    // order.
    address.host = session.hostAddress;
    address.port = session.hostPort;
    server_ = enet_host_connect(host_, &address, Channels, 0);
    localName_ = F::CutName(playerName);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(JoinTimeoutMs);
    bool answered = false, welcomed = false;
    while (server_ && !answered && std::chrono::steady_clock::now() < deadline) {
      ENetEvent event;
      if (enet_host_service(host_, &event, 10) <= 0) continue;
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        // A limit of 0 keeps ENet's default. With equal minimum and maximum, the connection is
        // given up once reliable data, ENet's own pings included, has gone unacknowledged for that
        // time.
        enet_peer_timeout(server_, 0, SilenceTimeoutMs, SilenceTimeoutMs);
        SendFrame(server_, F::JoinFrame(localName_));
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        F::CWelcome welcome;
        if (F::ReadWelcome(event.packet->data, event.packet->dataLength, welcome)) {
          localId_ = welcome.yourId;
          hostId_ = welcome.hostId;
          // This machine is kept out of known_, because Players adds it separately.
          for (const F::CPlayerName& player : welcome.players)
            if (player.id != localId_) known_.push_back({player.id, player.name, false});
          answered = welcomed = true;
        } else if (event.packet->dataLength == 1 && event.packet->data[0] == F::Refuse) {
          // A refusal ends the wait at once, while welcomed stays false and makes the join fail.
          answered = true;
        }
        // ENet leaves a received packet to the receiver, who must free it after reading.
        enet_packet_destroy(event.packet);
      } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        // The null pointer also ends the loop, so a dropped connection does not wait for the
        // deadline.
        server_ = nullptr;
      }
    }
    if (!welcomed) {
      DropHost();
      return false;
    }
    return true;
  }

  // The disconnects are only queued here. The flush in DropHost sends them before the ENet host is
  // destroyed, so that call must come last.
  void Close() override {
    if (hosting_) {
      for (const CPeer& peer : peers_) enet_peer_disconnect(peer.peer, 0);
    } else if (server_) {
      enet_peer_disconnect(server_, 0);
    }
    DropHost();
  }

  // This machine comes first, marked true. Connections that have not joined are left out.
  std::vector<CSessionPlayerEntry> Players() const override {
    std::vector<CSessionPlayerEntry> players;
    if (!InSession()) return players;
    players.push_back({localId_, localName_, true});
    if (hosting_) {
      for (const CPeer& peer : peers_)
        if (peer.id) players.push_back({peer.id, peer.name, false});
    } else {
      players.insert(players.end(), known_.begin(), known_.end());
    }
    return players;
  }

  // A target of 0 means everyone but the sender. The host writes straight to the players, while a
  // client sends to the host alone, naming the target for Relay. True means the message was
  // accepted for sending, not that it arrived or that the target exists.
  bool Send(uint32_t to, const uint8_t* bytes, size_t count) override {
    if (!InSession() || !bytes || count == 0 || count > MaxMessage) return false;
    if (hosting_) {
      const std::vector<uint8_t> frame = F::MessageFrame(F::FromPlayer, localId_, bytes, count);
      for (const CPeer& peer : peers_)
        if (peer.id && (to == 0 || peer.id == to)) SendFrame(peer.peer, frame);
    } else {
      SendFrame(server_, F::MessageFrame(F::ToPlayer, to, bytes, count));
    }
    // Sends the frames now; otherwise they would wait for the next Service.
    enet_host_flush(host_);
    return true;
  }

  // This call drives the session, so it must be made regularly even when no message is expected:
  // searches, joins and ENet's acknowledgements are handled through it.
  bool Receive(CSessionPacket& packet) override {
    // The sockets are read again once what they gave last time has been handed out.
    if (InboxEmpty()) Service();
    return CSessionTransportBase::Receive(packet);
  }

private:
  bool RemoveJoined(uint32_t id) override {
    auto it = std::find_if(peers_.begin(), peers_.end(), [id](const CPeer& p) { return p.id == id; });
    if (it == peers_.end()) return false;
    // The frame carries the player's own id, by which the client knows it was removed. The delayed
    // disconnect lets queued frames go out first. Leave then erases the entry, so the later
    // disconnect event finds no peer and the departure is not reported twice.
    SendFrame(it->peer, F::PlayerFrame(F::Destroyed, id, it->name));
    enet_peer_disconnect_later(it->peer, 0);
    Leave(it);
    enet_host_flush(host_);
    return true;
  }

  // Announces a group of this machine: the host tells every joined player, a client tells the
  // host, which passes it on in HostGroupNotice.
  void SpreadGroup(F::Kind kind, uint32_t id, const std::string& name) override {
    const std::vector<uint8_t> frame = F::PlayerFrame(kind, id, name);
    if (hosting_) {
      for (const CPeer& peer : peers_)
        if (peer.id) SendFrame(peer.peer, frame);
    } else {
      SendFrame(server_, frame);
    }
    if (host_) enet_host_flush(host_);
  }

  // A client's group: only its own (made under its id) are taken, and passed on to the others.
  void HostGroupNotice(const CPeer& from, const uint8_t* data, size_t size) {
    F::CPlayerName group;
    for (F::Kind kind : {F::GroupCreated, F::GroupDestroyed}) {
      if (!F::ReadPlayer(data, size, kind, group)) continue;
      // Both ids go through GroupOwner, so they are compared in the same form. A notice that
      // TakeGroupNotice turns down is not passed on either.
      if (GroupOwner(group.id) != GroupOwner(GroupId(from.id, 0)) ||
          !TakeGroupNotice(kind == F::GroupCreated, group.id, group.name))
        return;
      const std::vector<uint8_t> frame = F::PlayerFrame(kind, group.id, group.name);
      for (const CPeer& peer : peers_)
        if (peer.id && peer.id != from.id) SendFrame(peer.peer, frame);
      return;
    }
  }

  void SendFrame(ENetPeer* peer, const std::vector<uint8_t>& frame) {
    if (!peer) return;
    // ENet copies the bytes here, so the frame may go away after the call and one frame can serve
    // many peers.
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
    // A successful send hands the packet to ENet; after a failed one it is still ours to free.
    if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
  }

  // Returns to the state without a session and may be called when there is none. Destroying the
  // host frees its peers, so server_ and the pointers in peers_ must be dropped along with it.
  // Search results and targets stay.
  void DropHost() {
    if (host_) {
      enet_host_flush(host_);
      enet_host_destroy(host_);
    }
    host_ = nullptr;
    server_ = nullptr;
    ForgetGroups();
    if (discoverySocket_ >= 0) close(discoverySocket_);
    discoverySocket_ = -1;
    hosting_ = false;
    peers_.clear();
    known_.clear();
    localId_ = hostId_ = 0;
  }

  // A joined player left: the others and this machine hear of it.
  void Leave(std::vector<CPeer>::iterator it) {
    // Copied first, because the erase ends the life of the entry. Erasing before the loop also
    // keeps the leaver from being sent its own notice.
    const uint32_t id = it->id;
    const std::string name = it->name;
    peers_.erase(it);
    // A connection that never joined was never announced, so it goes without a word.
    if (!id) return;
    const std::vector<uint8_t> frame = F::PlayerFrame(F::Destroyed, id, name);
    for (const CPeer& peer : peers_)
      if (peer.id) SendFrame(peer.peer, frame);
    Notice(CSessionPacket::PlayerDestroyed, id, name);
  }

  // The peers that have joined, the host not counted.
  uint32_t JoinedCount() const {
    return uint32_t(std::count_if(peers_.begin(), peers_.end(), [](const CPeer& p) { return p.id != 0; }));
  }

  void AnswerSearches() {
    // Only a host opens this socket, so a client returns here.
    if (discoverySocket_ < 0) return;
    uint8_t buffer[64];
    for (;;) {
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t n =
          recvfrom(discoverySocket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (n <= 0) break;
      if (!F::IsQuery(buffer, size_t(n))) continue;
      CSessionInfo info = description_;
      // The count is made anew for each answer, with 1 for the host: two joined clients give 3.
      info.currentPlayers = 1 + JoinedCount();
      const std::vector<uint8_t> answer = F::Answer(info, basePort_);
      sendto(discoverySocket_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
  }

  void HostJoin(CPeer& peer, const std::string& name) {
    // The host counts as a player, so at most MaxPlayers - 1 clients can join. A refused
    // connection keeps id 0 and its entry goes with the disconnect event.
    if (description_.JoiningClosed() || 1 + JoinedCount() >= CSessionInfo::MaxPlayers) {
      SendFrame(peer.peer, F::RefuseFrame());
      enet_peer_disconnect_later(peer.peer, 0);
      return;
    }
    // The id must be set before the loops below, which use it to leave the newcomer out. The
    // newcomer learns of the others from the welcome, and they learn of it from the Created frame.
    peer.id = nextId_++;
    peer.name = name;
    F::CWelcome welcome{peer.id, localId_, {{localId_, localName_}}};
    for (const CPeer& other : peers_)
      if (other.id && other.id != peer.id) welcome.players.push_back({other.id, other.name});
    SendFrame(peer.peer, F::WelcomeFrame(welcome));
    const std::vector<uint8_t> created = F::PlayerFrame(F::Created, peer.id, name);
    for (const CPeer& other : peers_)
      if (other.id && other.id != peer.id) SendFrame(other.peer, created);
    Notice(CSessionPacket::PlayerCreated, peer.id, name);
  }

  // A message of a client: passed on with the client's own id, whatever it holds.
  void Relay(const CPeer& from, uint32_t to, std::vector<uint8_t> bytes) {
    // The sender's id comes from the connection, not from the message, so a client cannot speak
    // under another's id. If client 2 writes to 0, clients 3 and 4 and the host all get it as from
    // 2.
    const std::vector<uint8_t> frame = F::MessageFrame(F::FromPlayer, from.id, bytes.data(), bytes.size());
    for (const CPeer& peer : peers_)
      if (peer.id && peer.id != from.id && (to == 0 || peer.id == to)) SendFrame(peer.peer, frame);
    // The frame already has its own copy, so the bytes can be moved away here.
    if (to == 0 || to == localId_) Deliver(from.id, std::move(bytes));
  }

  // The id decides what is accepted: before joining only a join frame, afterwards messages and
  // group notices. Whatever no reader accepts is dropped.
  void HostReceive(ENetPeer* source, const uint8_t* data, size_t size) {
    auto it = std::find_if(peers_.begin(), peers_.end(), [source](const CPeer& p) { return p.peer == source; });
    // A player just removed may still have packets under way; without an entry they are ignored.
    if (it == peers_.end()) return;
    std::string name;
    uint32_t to = 0;
    std::vector<uint8_t> bytes;
    if (!it->id && F::ReadJoin(data, size, name))
      HostJoin(*it, name);
    else if (it->id && F::ReadMessage(data, size, F::ToPlayer, to, bytes))
      Relay(*it, to, std::move(bytes));
    else if (it->id)
      HostGroupNotice(*it, data, size);
  }

  void ClientReceive(const uint8_t* data, size_t size) {
    F::CPlayerName player;
    uint32_t from = 0;
    std::vector<uint8_t> bytes;
    if (F::ReadMessage(data, size, F::FromPlayer, from, bytes)) {
      Deliver(from, std::move(bytes));
    } else if (F::ReadPlayer(data, size, F::Created, player)) {
      known_.push_back({player.id, player.name, false});
      Notice(CSessionPacket::PlayerCreated, player.id, player.name);
    } else if (F::ReadPlayer(data, size, F::Destroyed, player)) {
      known_.erase(std::remove_if(known_.begin(), known_.end(), [&](const auto& p) { return p.id == player.id; }),
                   known_.end());
      // Our own id means the host removed us. LoseHost reads this mark when the disconnect
      // follows.
      if (player.id == localId_) removed_ = true;
      Notice(CSessionPacket::PlayerDestroyed, player.id, player.name);
    } else if (F::ReadPlayer(data, size, F::GroupCreated, player)) {
      TakeGroupNotice(true, player.id, player.name);
    } else if (F::ReadPlayer(data, size, F::GroupDestroyed, player)) {
      TakeGroupNotice(false, player.id, player.name);
    }
  }

  // Answers searches, then handles all waiting ENet events; the timeout of 0 keeps it from waiting
  // for more.
  void Service() {
    AnswerSearches();
    if (!host_) return;
    ENetEvent event;
    // LoseHost destroys the host inside this loop, so host_ is tested before each round.
    while (host_ && enet_host_service(host_, &event, 0) > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          if (hosting_) {
            enet_peer_timeout(event.peer, 0, SilenceTimeoutMs, SilenceTimeoutMs);
            peers_.push_back({event.peer, 0, ""});
          }
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          if (hosting_)
            HostReceive(event.peer, event.packet->data, event.packet->dataLength);
          else if (event.peer == server_)
            ClientReceive(event.packet->data, event.packet->dataLength);
          enet_packet_destroy(event.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          if (hosting_) {
            auto it = std::find_if(peers_.begin(), peers_.end(), [&](const CPeer& p) { return p.peer == event.peer; });
            if (it != peers_.end()) Leave(it);
          } else if (event.peer == server_) {
            LoseHost();
          }
          break;
        default:
          break;
      }
    }
    if (host_) enet_host_flush(host_);
  }

  // The host went away (or removed this machine): its "destroyed", then the lost session.
  void LoseHost() {
    // Id and name are taken before DropHost clears them.
    const uint32_t host = hostId_;
    std::string hostName;
    for (const CSessionPlayerEntry& player : known_)
      if (player.id == host) hostName = player.name;
    const bool removed = removed_;
    removed_ = false;
    DropHost();
    // A removed player has already had the notice with its own id, so the host is not reported as
    // gone.
    if (removed) return;
    Notice(CSessionPacket::PlayerDestroyed, host, hostName);
    Notice(CSessionPacket::SessionLost, 0, "");
  }

  uint16_t basePort_;
  // In network order; empty means that searches are broadcast.
  std::vector<uint32_t> targets_;
  // Opened by the first search and kept until the destructor.
  int searchSocket_ = -1;
  int discoverySocket_ = -1;
  ENetHost* host_ = nullptr;
  // Set only on a client; it belongs to host_ and is not valid after it.
  ENetPeer* server_ = nullptr;
  bool removed_ = false;
  std::string localName_;
  std::vector<CPeer> peers_;
  std::vector<CSessionPlayerEntry> known_;
  std::vector<CSessionInfo> found_;
  static constexpr std::chrono::milliseconds QueryInterval{500};
  std::chrono::steady_clock::time_point lastQuery_{};
  bool queried_ = false;
};

}  // namespace

uint16_t SessionBasePort() {
  if (const char* text = std::getenv("VORDANE_NET_PORT"); text && *text) {
    const long port = std::strtol(text, nullptr, 10);
    // 65535 is left out because searches need the next port: 65534 still works with 65535. Text
    // without a leading number reads as 0 and gives the default.
    if (port > 0 && port < 65535) return uint16_t(port);
  }
  return DefaultBasePort;
}

std::unique_ptr<ISessionTransport> MakeEnetTransport(uint16_t basePort) {
  return std::make_unique<CEnetTransport>(basePort);
}
