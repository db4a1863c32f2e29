#pragma once

#include <cstdint>

#include "ai/ai_object.h"
#include "core/list.h"
#include "military/unit_list.h"

class CAIAgentWithKing;
class CAIPlan;
class CCountry;
class CDate;
class CPathSearch;
class CProvince;
class CUnit;

// The base of every agent and plan of a computer player: the country it works for, its life cycle
// (start, finish, cancel, kill), its place in a tree of agents, the units it commands or watches, five
// amount pools and two province pools that move up and down the tree, and the unit orders, each issued
// as one of the country's commands.
class CAIAgent : public CAIObject {
public:
  explicit CAIAgent(CCountry* country);
  // Destroys the children still listed; leaves no pointer to itself in units or provinces.
  ~CAIAgent() override;
  CAIAgent(const CAIAgent&) = delete;
  CAIAgent& operator=(const CAIAgent&) = delete;

  int HandleEvent(CQZEvent& event) override;
  bool IsActive() const override { return started_ != 0; }

  // --- Life cycle ---
  // parent := the argument; registered under a new run-time handle.
  virtual void Create(CAIAgent* parent);
  virtual void Deactivate();
  // Gives back to the King what it holds and queues its own deletion (KILL, executed here only).
  virtual void Kill();
  virtual void Abort() { Cancel(); }
  virtual void Start() { started_ = 1; }
  virtual void Finish();
  virtual void Cancel();

  // --- Identity ---
  virtual int32_t MoveUnitTo(CUnit* unit, CProvince* destination, int32_t dropLast);
  virtual CUnit* MapUnit(CUnit* unit) { return unit; }
  virtual CUnit* SelectUnit(CUnit* unit) { return unit; }
  virtual CAIAgent* GetKing() = 0;
  virtual bool IsKing() const { return false; }
  virtual bool IsPlan() const { return false; }
  virtual CAIPlan* AsPlan() { return nullptr; }
  virtual const char* GetName() const { return "Agent"; }
  virtual CAIAgentWithKing* AsAgentWithKing() { return nullptr; }
  virtual bool IsAgentWithKing() const { return false; }
  virtual bool IsFront() const { return false; }
  virtual bool IsGarrison() const { return false; }

  // --- The tree ---
  virtual void AddChild(CAIAgent* child);
  virtual void RemoveChildEntry(CAIAgent* child);
  // Out of the list; killed when this agent is its parent.
  virtual void RemoveChild(CAIAgent* child);
  virtual bool IsTargetContested() const { return false; }
  virtual void ChildFinished(CAIAgent* child) { RemoveChild(child); }
  virtual void ChildCanceled(CAIAgent* child) { RemoveChild(child); }

  // --- Pools 0..4 (amounts); the base holds nothing ---
  virtual float GetPool(int32_t) const { return 0.0f; }
  virtual void AddPool(int32_t, float) {}
  virtual void TakePool(int32_t, float) {}

  // --- Watched units ---
  // Only a unit in play; this agent goes to the head of the unit's agent list.
  virtual void AttachUnit(CUnit* unit);
  virtual void DetachAllUnits();
  virtual bool HasAttachedUnit(CUnit* unit) const { return attachedUnits_.Contains(unit); }
  virtual void RemoveAttachedUnit(CUnit* unit) { attachedUnits_.Remove(unit); }
  virtual void AddAttachedUnit(CUnit* unit) { attachedUnits_.AddHead(unit); }

  // --- Commanded units and province pools 5 and 6 ---
  virtual CUnitList* GetCommandedUnits() { return nullptr; }
  // Whether the agent took the unit.
  virtual bool AssignUnit(CUnit*) { return false; }
  virtual void ReleaseUnit(CUnit*) {}
  virtual CList<CProvince*>* GetProvinces5() { return nullptr; }
  virtual void AddProvince5(CProvince*) {}
  virtual bool RemoveProvince5(CProvince*) { return false; }
  virtual CList<CProvince*>* GetProvinces6() { return nullptr; }
  virtual void AddProvince6(CProvince*) {}
  virtual bool RemoveProvince6(CProvince*) { return false; }

  CCountry* GetCountry() const { return country_; }
  uint32_t GetCountryId() const;
  CAIAgent* GetParent() const { return parent_; }
  const CList<CAIAgent*>& GetChildren() const { return children_; }
  const CUnitList& GetAttachedUnits() const { return attachedUnits_; }
  bool IsStarted() const { return started_ != 0; }
  bool IsCanceled() const { return canceled_ != 0; }
  bool IsFinished() const { return finished_ != 0; }

  // --- Unit orders ---
  // The unit's former agent releases it, then this agent commands it, unless canceled or finished.
  // Whether it took the unit; when it will not, nothing is released.
  bool TakeUnit(CUnit* unit);
  // to->AssignUnit when to is started, else false.
  static bool OfferUnit(CAIAgent* to, CUnit* unit);
  // In order, passing over units being deleted, until the first refusal; true when every offer made
  // was taken (an empty list too).
  static bool OfferUnits(CAIAgent* to, CUnitList* units);
  // Stops a moving unit where it stands and keeps it commanded as it was.
  void HaltUnit(CUnit* unit);
  // 0 orders issued, 1 already there (or nothing left of the path: halted), 2 no path, 3 not in play.
  int32_t MoveUnitAlongPath(CUnit* unit, CProvince* destination, CPathSearch& searcher, int32_t dropLast);
  // MoveUnitTo with the wary searcher: no step into another province holding a hostile army that is
  // not retreating, unless the moving unit is exiled.
  int32_t MoveUnitToWary(CUnit* unit, CProvince* destination, int32_t dropLast);
  // One order for the destination that arrives on the date, leaving the travel days before it.
  int32_t MoveUnitToArriveBy(CUnit* unit, CProvince* destination, const CDate& arrival);
  // The units of this agent standing with keep and bound for its destination merge into it.
  bool MergeIntoUnit(CUnit* keep, CUnitList* from);
  // Every unit of the list standing with keep merges into it.
  bool MergeUnitsInto(CUnit* keep, CUnitList* from);
  bool MergeIntoCommanded(CUnit* keep) { return MergeIntoUnit(keep, GetCommandedUnits()); }
  bool MergeIntoMapped(CUnit* unit) { return MergeIntoUnit(MapUnit(unit), GetCommandedUnits()); }

  // --- Pool transfers: this agent gives, to receives ---
  void TransferPool(int32_t pool, CAIAgent* to, float amount);
  // pool 5 or 6.
  void TransferProvince(int32_t pool, CAIAgent* to, CProvince* province);
  void ReceiveProvince6(CProvince* province);

  // --- Hostile strength ---
  int32_t HostileDivisionsIn(CProvince* province) const;
  // Over the neighbours of the same kind (land by land, water by water), the province excluded.
  int32_t HostileDivisionsNear(CProvince* province) const;

  // Agents alive, and destroyed so far.
  static int32_t GetLiveCount();
  static int32_t GetDestroyedCount();

  // Deletes every computer player's agents at once (the game ends): each country's stop is run, then
  // every unit and province lets go of its agent in one walk, where one agent at a time would walk them
  // all for itself.
  static void DeleteAll(void (*stopEveryCountry)());

protected:
  // True while DeleteAll runs: nothing outside the agents is walked on their way out.
  static bool IsDeletingAll();

protected:
  CCountry* country_ = nullptr;
  uint8_t started_ = 0;
  uint8_t canceled_ = 0;
  uint8_t finished_ = 0;
  CAIAgent* parent_ = nullptr;
  CList<CAIAgent*> children_;  // destroyed with this agent
  CUnitList attachedUnits_;
};

// An agent that works for a King; the base is built for the King's country.
class CAIAgentWithKing : public CAIAgent {
public:
  explicit CAIAgentWithKing(CAIAgent* king);

  CAIAgent* GetKing() override { return king_; }
  CAIAgentWithKing* AsAgentWithKing() override { return this; }
  bool IsAgentWithKing() const override { return true; }
  // The General answers itself.
  virtual CAIAgentWithKing* AsGeneral() { return nullptr; }
  virtual bool IsGeneral() const { return false; }

protected:
  CAIAgent* king_ = nullptr;
};

// The King's plain agent: it holds nothing, plans nothing and never schedules itself; when one of its
// countries is canceled it cancels its children.
class CAIPlainAgent : public CAIAgentWithKing {
public:
  explicit CAIPlainAgent(CAIAgent* king) : CAIAgentWithKing(king) {}

  void Think(uint32_t) override {}
  void ReplanForCountries(CCountry*, CCountry*) override {}
  void CancelForCountries(CCountry* a, CCountry* b) override;
};
