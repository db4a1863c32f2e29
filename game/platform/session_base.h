#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/session_frames.h"
#include "platform/session_transport.h"

// What the UDP transport and the in-process hub share: the local player's ids, the description of the
// session this machine hosts, the groups known here, and the queue of messages and notices that Receive
// hands out.
class CSessionTransportBase : public ISessionTransport {
public:
  // A session gives the local player an id; leaving it takes the id away.
  bool InSession() const override { return localId_ != 0; }
  bool IsHost() const override { return hosting_; }
  uint32_t LocalPlayerId() const override { return localId_; }
  uint32_t HostPlayerId() const override { return hostId_; }

  bool Receive(CSessionPacket& packet) override {
    if (inbox_.empty()) return false;
    packet = std::move(inbox_.front());
    inbox_.pop_front();
    return true;
  }

  void CloseJoining() override {
    if (hosting_) description_.flags |= CSessionInfo::JoinDisabled | CSessionInfo::NewPlayersDisabled;
  }

  bool DestroyPlayer(uint32_t id) override {
    if (!InSession()) return false;
    if (id == localId_) {
      Close();
      return true;
    }
    return hosting_ && RemoveJoined(id);
  }

  uint32_t CreateGroup(const std::string& name) override {
    if (!InSession()) return 0;
    uint32_t id = 0;
    do id = GroupId(localId_, ++groupCounter_);
    while (FindGroup(id));
    groups_.push_back({id, SessionFrames::CutName(name), {}});
    SpreadGroup(SessionFrames::GroupCreated, id, groups_.back().name);
    return id;
  }

  bool DestroyGroup(uint32_t group) override {
    const CGroup* found = FindGroup(group);
    if (!InSession() || !found || (!hosting_ && GroupOwner(group) != GroupOwner(GroupId(localId_, 0)))) return false;
    const std::string name = found->name;
    ForgetGroup(group);
    SpreadGroup(SessionFrames::GroupDestroyed, group, name);
    return true;
  }

  bool AddPlayerToGroup(uint32_t group, uint32_t player) override {
    CGroup* found = FindGroup(group);
    if (!found || !HasPlayer(player) || Contains(found->members, player)) return false;
    found->members.push_back(player);
    return true;
  }

  bool DeletePlayerFromGroup(uint32_t group, uint32_t player) override {
    CGroup* found = FindGroup(group);
    if (!found || !Contains(found->members, player)) return false;
    found->members.erase(std::find(found->members.begin(), found->members.end(), player));
    return true;
  }

  std::vector<uint32_t> GroupMembers(uint32_t group) const override {
    const CGroup* found = FindGroup(group);
    return found ? found->members : std::vector<uint32_t>{};
  }

  // Group ids carry bit 30 and their maker's player id, so that no two machines make the same one and
  // the host can tell whose a group is.
  static uint32_t GroupId(uint32_t maker, uint32_t counter) {
    return GroupBit | (maker & MakerMask) << 16 | (counter & 0xFFFF);
  }
  static bool IsGroupId(uint32_t id) { return (id & 0xC0000000u) == GroupBit; }
  static uint32_t GroupOwner(uint32_t group) { return group >> 16 & MakerMask; }

protected:
  static constexpr uint32_t GroupBit = 0x40000000u;
  static constexpr uint32_t MakerMask = 0x3FFF;

  // Host: removes a player that joined, who hears of its own end; false when no player has that id.
  virtual bool RemoveJoined(uint32_t id) = 0;
  // Tells the other machines of a group made or ended here.
  virtual void SpreadGroup(SessionFrames::Kind kind, uint32_t id, const std::string& name) = 0;

  // A group made or ended on another machine; false when it changes nothing here (a made group already
  // known or not a group id, an ended one unknown).
  bool TakeGroupNotice(bool created, uint32_t id, const std::string& name) {
    if (created) {
      if (!IsGroupId(id) || FindGroup(id)) return false;
      groups_.push_back({id, SessionFrames::CutName(name), {}});
      Notice(CSessionPacket::GroupCreated, id, groups_.back().name);
      return true;
    }
    const CGroup* found = FindGroup(id);
    if (!found) return false;
    const std::string known = found->name;
    ForgetGroup(id);
    Notice(CSessionPacket::GroupDestroyed, id, known);
    return true;
  }
  // A session left takes its groups along.
  void ForgetGroups() {
    groups_.clear();
    groupCounter_ = 0;
  }

  // The description kept as searches report it, and the host's own player id.
  void StartHosting(const CSessionInfo& description) {
    description_ = description;
    description_.name = SessionFrames::CutName(description.name);
    description_.maxPlayers = CSessionInfo::MaxPlayers;
    hosting_ = true;
    nextId_ = 1;
    localId_ = hostId_ = nextId_++;
  }

  bool InboxEmpty() const { return inbox_.empty(); }

  void Notice(CSessionPacket::Kind kind, uint32_t id, const std::string& name) {
    CSessionPacket packet;
    packet.kind = kind;
    packet.player = id;
    packet.name = name;
    inbox_.push_back(std::move(packet));
  }

  void Deliver(uint32_t from, std::vector<uint8_t> bytes) {
    CSessionPacket packet;
    packet.player = from;
    packet.bytes = std::move(bytes);
    inbox_.push_back(std::move(packet));
  }

  CSessionInfo description_;
  bool hosting_ = false;
  uint32_t localId_ = 0;
  uint32_t hostId_ = 0;
  uint32_t nextId_ = 1;

private:
  struct CGroup {
    uint32_t id;
    std::string name;
    std::vector<uint32_t> members;
  };

  CGroup* FindGroup(uint32_t id) {
    auto it = std::find_if(groups_.begin(), groups_.end(), [id](const CGroup& g) { return g.id == id; });
    return it == groups_.end() ? nullptr : &*it;
  }
  const CGroup* FindGroup(uint32_t id) const { return const_cast<CSessionTransportBase*>(this)->FindGroup(id); }
  void ForgetGroup(uint32_t id) {
    groups_.erase(std::remove_if(groups_.begin(), groups_.end(), [id](const CGroup& g) { return g.id == id; }),
                  groups_.end());
  }
  bool HasPlayer(uint32_t player) const {
    const std::vector<CSessionPlayerEntry> players = Players();
    return player != 0 && std::any_of(players.begin(), players.end(), [player](const auto& p) { return p.id == player; });
  }
  static bool Contains(const std::vector<uint32_t>& ids, uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  std::deque<CSessionPacket> inbox_;
  std::vector<CGroup> groups_;
  uint32_t groupCounter_ = 0;
};
