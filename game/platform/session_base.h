#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/session_frames.h"
#include "platform/session_transport.h"

// What the UDP transport and the in-process hub share: the local player's ids, the description of the
// session this machine hosts, and the queue of messages and notices that Receive hands out.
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

protected:
  // Host: removes a player that joined, who hears of its own end; false when no player has that id.
  virtual bool RemoveJoined(uint32_t id) = 0;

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
  std::deque<CSessionPacket> inbox_;
};
