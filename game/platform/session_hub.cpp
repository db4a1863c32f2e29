// Sessions inside one process: what the UDP transport does, with the wire taken away.

#include <algorithm>
#include <memory>

#include "platform/session_base.h"

namespace {

class CHubTransport;

}  // namespace

// Holds plain pointers: a transport adds itself when made and takes itself out when destroyed, so
// no entry outlives its transport. nextInstance counts up to keep the sessions hosted here apart.
class CSessionHub {
public:
  std::vector<CHubTransport*> transports;
  uint32_t nextInstance = 1;
};

namespace {

struct CMember {
  CHubTransport* transport;
  uint32_t id;
  std::string name;
};

// Reaches the other transports by calling them directly, so a message or notice is in the
// receiver's inbox before the call returns. Only the hosting transport fills members_; a client
// reads that list through host_, which is therefore cleared whenever the session or the client's
// place in it ends. Nothing is locked, so one thread has to drive all transports of a hub.
class CHubTransport : public CSessionTransportBase {
public:
  explicit CHubTransport(std::shared_ptr<CSessionHub> hub) : hub_(std::move(hub)) { hub_->transports.push_back(this); }
  ~CHubTransport() override {
    // Closes first, so that the host's list drops this transport, or its clients let go of it,
    // before the object is gone.
    Close();
    auto& all = hub_->transports;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
  }

  bool SetAddress(const char*) override { return true; }

  std::vector<CSessionInfo> FindSessions() override {
    std::vector<CSessionInfo> found;
    for (CHubTransport* other : hub_->transports)
      if (other != this && other->hosting_) {
        CSessionInfo info = other->description_;
        info.currentPlayers = uint32_t(other->members_.size());
        found.push_back(info);
      }
    return found;
  }

  bool Host(const CSessionInfo& description, const std::string& playerName) override {
    if (InSession()) return false;
    StartHosting(description);
    const uint32_t instance = hub_->nextInstance++;
    std::fill(std::begin(description_.instance), std::end(description_.instance), uint8_t(0));
    // Low byte first: instance 258 gives 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) description_.instance[i] = uint8_t(instance >> (8 * i));
    description_.instance[15] = 0x48;
    members_ = {{this, localId_, SessionFrames::CutName(playerName)}};
    return true;
  }

  bool Join(const CSessionInfo& session, const std::string& playerName) override {
    if (InSession()) return false;
    CHubTransport* host = nullptr;
    for (CHubTransport* other : hub_->transports)
      if (other->hosting_ && std::equal(std::begin(other->description_.instance),
                                        std::end(other->description_.instance), std::begin(session.instance)))
        host = other;
    // Refusals come before any state changes, so a failed join leaves both sides as they were. A
    // 33rd player is refused.
    if (!host || host->description_.JoiningClosed() || host->members_.size() >= CSessionInfo::MaxPlayers) return false;
    const std::string name = SessionFrames::CutName(playerName);
    // The host is 1, so joiners get 2, 3 and so on; a player who leaves does not free the id for
    // the next.
    localId_ = host->nextId_++;
    hostId_ = host->localId_;
    host_ = host;
    // The members are told before the newcomer is added, so it gets no notice of itself.
    for (const CMember& member : host->members_)
      member.transport->Notice(CSessionPacket::PlayerCreated, localId_, name);
    host->members_.push_back({this, localId_, name});
    return true;
  }

  void Close() override {
    ForgetGroups();
    if (hosting_) {
      // Works from a copy, so the list is already empty when the clients hear. localId_ stays set
      // until the end of Close because Lose and Remove are still given it.
      const std::vector<CMember> members = members_;
      members_.clear();
      hosting_ = false;
      for (const CMember& member : members)
        if (member.transport != this) member.transport->Lose(localId_, members.front().name);
    } else if (host_) {
      CHubTransport* host = host_;
      host_ = nullptr;
      host->Remove(localId_);
    }
    localId_ = hostId_ = 0;
  }

  std::vector<CSessionPlayerEntry> Players() const override {
    std::vector<CSessionPlayerEntry> players;
    const CHubTransport* host = hosting_ ? this : host_;
    if (!host) return players;
    // Seen from player 2, members 1, 2, 3 come out as 2, 1, 3.
    for (const CMember& member : host->members_)
      if (member.id == localId_)
        players.insert(players.begin(), {member.id, member.name, true});
      else
        players.push_back({member.id, member.name, false});
    return players;
  }

  bool Send(uint32_t to, const uint8_t* bytes, size_t count) override {
    if (!InSession() || !bytes || count == 0 || count > MaxMessage) return false;
    CHubTransport* host = hosting_ ? this : host_;
    // An id that no member has reaches no one, and the call still answers true.
    for (const CMember& member : host->members_)
      if (member.id != localId_ && (to == 0 || member.id == to))
        member.transport->Deliver(localId_, {bytes, bytes + count});
    return true;
  }

private:
  void SpreadGroup(SessionFrames::Kind kind, uint32_t id, const std::string& name) override {
    const CHubTransport* host = hosting_ ? this : host_;
    if (!host) return;
    for (const CMember& member : host->members_)
      if (member.transport != this) member.transport->TakeGroupNotice(kind == SessionFrames::GroupCreated, id, name);
  }

  bool RemoveJoined(uint32_t id) override {
    for (const CMember& member : members_)
      if (member.id == id) {
        // The removed client is reset here and not through its own Close, which would call Remove
        // itself. Its notice takes the name before Remove erases the entry that member refers to,
        // and the return follows at once because the erase invalidates the loop's iterator.
        CHubTransport* gone = member.transport;
        gone->Notice(CSessionPacket::PlayerDestroyed, id, member.name);
        gone->ForgetGroups();
        gone->host_ = nullptr;
        gone->localId_ = gone->hostId_ = 0;
        Remove(id);
        return true;
      }
    return false;
  }

  // The host went away: its "destroyed", then the lost session.
  void Lose(uint32_t hostId, const std::string& hostName) {
    ForgetGroups();
    host_ = nullptr;
    localId_ = hostId_ = 0;
    Notice(CSessionPacket::PlayerDestroyed, hostId, hostName);
    Notice(CSessionPacket::SessionLost, 0, "");
  }

  // A client left: the others hear of it.
  void Remove(uint32_t id) {
    auto it = std::find_if(members_.begin(), members_.end(), [id](const CMember& m) { return m.id == id; });
    if (it == members_.end()) return;
    // Copied because the erase destroys the entry, and the notices below still need the name.
    const std::string name = it->name;
    members_.erase(it);
    for (const CMember& member : members_) member.transport->Notice(CSessionPacket::PlayerDestroyed, id, name);
  }

  std::shared_ptr<CSessionHub> hub_;
  CHubTransport* host_ = nullptr;
  std::vector<CMember> members_;
};

}  // namespace

// Transports share ownership of the hub, so it lasts as long as any of them, even after the caller
// drops its pointer.
std::shared_ptr<CSessionHub> MakeSessionHub() { return std::make_shared<CSessionHub>(); }

std::unique_ptr<ISessionTransport> MakeHubTransport(const std::shared_ptr<CSessionHub>& hub) {
  return std::make_unique<CHubTransport>(hub);
}
