#pragma once

#include <cstdint>
#include <vector>

#include "core/list.h"
#include "core/registry.h"

class CCombat;
class CCountry;
class CProvince;
class CQZEvent;
class CUnit;

// The root of every computer-player agent and plan: a run-time object that events reach by its
// handle, that wakes on its own AI_TICK (168) to think, and that may stand in the global agent lists
// through which game logic tells agents about armies, battles and provinces. Agents exist only where
// commands are executed, so nothing here asks.
class CAIObject : public CDynamicObject {
public:
  CAIObject() = default;
  // Leaves every global agent list it still stands in (the entries it remembers are blanked), then the
  // registry.
  ~CAIObject() override;

  // AI_TICK: an inactive object, or one whose tick comes after the game ended, answers 3 and does
  // nothing (so its wake-up chain ends); otherwise Think with the tick's value, 3. Other types: 0.
  int HandleEvent(CQZEvent& event) override;
  virtual bool IsActive() const { return true; }
  virtual void Think(uint32_t) {}

  // --- Notifications (which list feeds which is the notifiers' business) ---
  virtual void OnUnitMoved(CUnit*) {}
  virtual void OnUnitStopped(CUnit*) {}
  virtual void OnUnitArrived(CUnit*) {}
  virtual void OnUnitDeleted(CUnit*) {}
  virtual void OnUnitCombatStarted(CUnit*) {}
  virtual void OnUnitCombatEnded(CUnit*) {}
  // outcome: 0 the unit's side won, 1 it lost, 2 no decision.
  virtual void OnCombatResult(CUnit*, CCombat*, int32_t) {}
  virtual void OnProvinceControlChanged(CCountry* /*formerController*/, CProvince*) {}
  virtual void OnProvinceTaken(CCountry* /*owner*/, CProvince*) {}
  virtual void OnRebelArmyCreated(CProvince*) {}
  virtual void ReplanForCountries(CCountry*, CCountry*) {}
  virtual void CancelForCountries(CCountry*, CCountry*) {}

  // The next wake-up: an AI_TICK (a 24-byte value event) to this object carrying param, due today +
  // delayDays (0 is today), executed here and never sent.
  void Schedule(int32_t delayDays, uint32_t param);
  // A random sleep in days: each step of the AI aggressiveness option (held to 0..10) shortens both the
  // fixed part and the random part by a tenth; never below 1.
  static int32_t AIDelay(int32_t min, int32_t range);

  // At the head when atFront (plans stand before other agents), else at the tail.
  void RegisterInList(int32_t list, bool atFront);
  // Blanks the first entry naming this object; the notifier that walks past it drops the node.
  void UnregisterFromList(int32_t list);

private:
  // Where the object stands in the agent lists, so that leaving them costs nothing per other agent. A
  // remembered node is valid while its generation is the lists' (ClearAgentLists starts a new one).
  struct ListEntry {
    int32_t list;
    CListNode<CAIObject*>* node;
    uint32_t generation;
  };
  std::vector<ListEntry> entries_;
};

// The global agent lists (g_AIAgentLists): 30 lists of non-owning pointers, from program start to end.
inline constexpr int32_t AIAgentListCount = 30;
// list 0..29.
CList<CAIObject*>& AIAgentList(int32_t list);
// Frees the nodes of every list (never the agents). Run at every game shut-down.
void ClearAgentLists();

// The computer players' slot of the units' hook table: a destroyed unit leaves its watchers' lists.
void FillAIObjectSlots();
