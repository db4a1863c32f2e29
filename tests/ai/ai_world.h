#pragma once

// The receivers' mini world (FRAN 101-104, 111, 112 at war with FLAN 121, 122; NORM, C107 under FRAN)
// with a running game for the computer players: agents made here are deleted with the world, and the
// global agent lists start and end empty. Every terrain is worth a tenth, so each step costs 1.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai_agent.h"
#include "ai/ai_king.h"
#include "ai/ai_object.h"
#include "app/shell_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "map/terrain.h"
#include "military/receiver_world.h"
#include "military/unit_hooks.h"
#include "platform/random.h"

// An agent of its King that commands units of its own and takes every unit offered.
class CommandingAgent : public CAIAgentWithKing {
public:
  using CAIAgentWithKing::CAIAgentWithKing;
  CUnitList* GetCommandedUnits() override { return &units; }
  bool AssignUnit(CUnit* unit) override { return TakeUnit(unit); }
  void ReleaseUnit(CUnit* unit) override {
    released.push_back(unit);
    units.Remove(unit);
  }
  float GetPool(int32_t pool) const override { return pools[pool]; }

  CUnitList units;
  std::vector<CUnit*> released;
  float pools[5] = {};
};

// A King that notes what it is offered and given, and refuses the units named.
class RecordingKing : public CAIAgent {
public:
  using CAIAgent::CAIAgent;
  CAIAgent* GetKing() override { return this; }
  bool IsKing() const override { return true; }
  CUnitList* GetCommandedUnits() override { return &units; }
  bool AssignUnit(CUnit* unit) override {
    offered.push_back(unit);
    for (CUnit* refused : refuses)
      if (refused == unit) return false;
    return TakeUnit(unit);
  }
  void AddPool(int32_t pool, float amount) override { added.push_back({pool, amount}); }

  struct Added {
    int32_t pool;
    float amount;
    friend bool operator==(const Added&, const Added&) = default;
  };
  CUnitList units;
  std::vector<CUnit*> offered;
  std::vector<CUnit*> refuses;
  std::vector<Added> added;
};

// Merge commands that reach the unit-request receiver are noted in the list: {kept, merged}.
inline void RecordMergesInto(std::vector<std::pair<CObjectId, CObjectId>>& merges) {
  EventHooks().unitRequestReceiver = [&merges](CQZEvent& e) {
    if (e.GetType() == _CQZEVT_REQUEST_MERGE_) {
      CObjectId keep, merged;
      std::memcpy(&keep, e.GetPayload() + 20, sizeof keep);
      std::memcpy(&merged, e.GetPayload() + 28, sizeof merged);
      merges.push_back({keep, merged});
    }
    return 0;
  };
}

class AIWorld : public ReceiverWorld {
protected:
  AIWorld() {
    FillAIObjectSlots();
    UseTerrainValue("0.1");
    ShellHooks().gameExists = [] { return true; };
    ShellHooks().gameOverCode = [this] { return gameOver; };
    GameRandom().Seed(7);
  }
  ~AIWorld() override {
    // Agents go while their countries, units and provinces are still there.
    for (const CObjectId& id : agents) delete dynamic_cast<CAIObject*>(FindDynamicObject(id));
    ClearAgentLists();
    GetScheduler().Clear();
    ShellHooks() = CShellHooks();
    AIKingHooks() = CAIKingHooks();
    UnitHooks() = CUnitHooks();
    UseTerrainValue("0");
  }

  void UseTerrainValue(const char* value) {
    std::string table = "terrain;movement\r\n";
    for (int i = 0; i < TerrainCount; ++i) table += std::string("t;") + value + "\r\n";
    dir.Write("db/terrain.csv", table);
    LoadTerrainTable();
  }

  // Made, registered under a new handle and deleted with the world unless something deletes it first.
  template <class T, class... Args>
  T* Agent(CAIAgent* parent, Args&&... args) {
    T* agent = new T(std::forward<Args>(args)...);
    agent->Create(parent);
    agents.push_back(agent->GetId());
    return agent;
  }
  static bool Alive(const CObjectId& id) { return FindDynamicObject(id) != nullptr; }

  // The events waiting in the scheduler, of the type.
  static std::vector<CQZEvent*> Waiting(uint32_t type) { return Stored(type); }

  uint32_t gameOver = 0;
  std::vector<CObjectId> agents;
};
