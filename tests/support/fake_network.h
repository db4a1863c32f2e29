#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/net_transport.h"

// A session of a few machines inside one process. What a machine sends lands, whole and with its
// player id, in the inbox of every other machine (or of the one it names). The event system is one per
// process, so a test plays the machines in turn: Use() puts one in the seat of the session.
class FakeNetwork {
public:
  class Machine : public INetTransport {
  public:
    Machine(FakeNetwork& network, uint32_t id, bool host) : network_(network), id_(id), host_(host) {}

    bool SendToAll(const uint8_t* bytes, size_t count) override {
      sent.emplace_back(bytes, bytes + count);
      for (auto& other : network_.machines_)
        if (other.get() != this) other->inbox.emplace_back(id_, std::vector<uint8_t>(bytes, bytes + count));
      return true;
    }
    bool SendToPlayer(uint32_t player, const uint8_t* bytes, size_t count) override {
      sent.emplace_back(bytes, bytes + count);
      for (auto& other : network_.machines_)
        if (other->id_ == player) other->inbox.emplace_back(id_, std::vector<uint8_t>(bytes, bytes + count));
      return true;
    }
    bool Receive(std::vector<uint8_t>& message, uint32_t& sender) override {
      if (inbox.empty()) return false;
      sender = inbox.front().first;
      message = std::move(inbox.front().second);
      inbox.pop_front();
      return true;
    }

    uint32_t OwnPlayerId() const override { return id_; }
    uint32_t HostPlayerId() const override {
      for (const auto& machine : network_.machines_)
        if (machine->host_) return machine->id_;
      return 0;
    }
    bool IsHost() const override { return host_; }
    bool IsActive() const override { return true; }
    uint32_t PlayerCount() const override { return uint32_t(network_.machines_.size()); }
    CNetPlayer& Player(uint32_t index) override { return players[index]; }
    int32_t FindPlayer(uint32_t id) const override {
      for (uint32_t i = 0; i < PlayerCount() && i < MaxPlayers; ++i)
        if (players[i].id == id) return int32_t(i);
      return -1;
    }

    // Puts a message from outside in the inbox, as if the player with that id had sent it.
    void Deliver(uint32_t sender, std::vector<uint8_t> bytes) { inbox.emplace_back(sender, std::move(bytes)); }

    std::vector<std::vector<uint8_t>> sent;
    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> inbox;
    CNetPlayer players[MaxPlayers];

  private:
    FakeNetwork& network_;
    uint32_t id_;
    bool host_;
  };

  // Player ids are not table indexes: the n-th machine to join gets the id 100 + n, and every machine's
  // table lists the machines in the order they joined.
  Machine& Join(bool host) {
    machines_.push_back(std::make_unique<Machine>(*this, 100 + uint32_t(machines_.size()), host));
    for (auto& machine : machines_)
      for (size_t i = 0; i < machines_.size(); ++i) machine->players[i].id = machines_[i]->OwnPlayerId();
    return *machines_.back();
  }

  // Fills the session's slots of the event hooks as the machine's session would.
  static void Use(Machine& machine) {
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = [] { return true; };
    hooks.sessionActive = [&machine] { return machine.IsActive(); };
    hooks.sessionIsHost = [&machine] { return machine.IsHost(); };
    hooks.sendToAll = [&machine](CNetMessage& message) { SendEventMessage(machine, message); };
    hooks.handlePing = [&machine](uint32_t index) { HandlePing(machine, index); };
    hooks.dropPlayer = [&machine](uint32_t index) { DropPlayer(machine, index); };
  }

private:
  std::vector<std::unique_ptr<Machine>> machines_;
};
