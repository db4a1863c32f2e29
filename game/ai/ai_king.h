#pragma once

#include <cstdint>
#include <functional>

#include "ai/ai_agent.h"
#include "core/list.h"
#include "military/unit_list.h"

class CAIFront;
class CAIPlainAgent;
class CAIPlan;
class CAIRequest;
class CTerritoryBlock;
class CCountry;
class CProvince;
class CQZEvent;
class CUnit;

// Territory blocks of the realm that touch one another.
class CAIBlockGroup : public CList<CTerritoryBlock*> {};

// The top agent of a computer-played country and the root of its agent tree: it holds the country's
// armies that no other agent commands, the ruler's demesne, and the amounts of resource kinds 0 to 3.
// It is its own King. The computer-played country makes it, registers it, starts it when the game
// starts and deletes it with itself.
class CAIKing : public CAIAgent {
public:
  // Empty lists and pools; nothing registered or scheduled.
  explicit CAIKing(CCountry* country);
  // Provinces it holds get no agent; the agents it made go with it.
  ~CAIKing() override;

  int HandleEvent(CQZEvent& event) override;
  void Think(uint32_t param) override;
  void Start() override;
  void Deactivate() override;

  void OnUnitMoved(CUnit* unit) override { OnUnitCombatEnded(unit); }
  void OnUnitCombatEnded(CUnit* unit) override;
  void OnProvinceTaken(CCountry* owner, CProvince* province) override;
  // The first notice of a battle decided in one of the country's provinces: nothing to do.
  void OnProvinceBattleDecided(CProvince*) {}
  void ReplanForCountries(CCountry* a, CCountry* b) override;
  void CancelForCountries(CCountry* a, CCountry* b) override;

  // --- Fronts (ai_king_fronts.cpp) ---
  void RebuildBlockGroups();
  // Units to their agents, the fronts kept, split and dissolved, then every front province found.
  void UpdateFronts();
  // Armies between the garrison and the fronts of each group, by each front's strength ratio.
  void BalanceFronts();
  // Hands the requester up to wanted divisions from the province's block; answers how many.
  int32_t GiveDivisionsToFront(int32_t wanted, CAIAgent* requester, int32_t provinceId);
  void OnProvinceControlChanged(CCountry* formerController, CProvince* province) override;
  const CList<CAIBlockGroup*>& GetBlockGroups() const { return blockGroups_; }
  // The new front is made, given the block, started and listed.
  CAIFront* MakeFront(CTerritoryBlock* block);

  // --- Generals and stranded armies (ai_king_generals.cpp) ---
  // The first General of the block, or null.
  CAIAgent* FindGeneral(const CTerritoryBlock* block);
  // A new General for a block without one: the capital block's at the head of the list.
  void GetOrCreateGeneral(CTerritoryBlock* block);
  // The unit's block's General, else the best placed neighbour (the capital's block first), else the
  // nearest; answers whether that General took it.
  bool AssignUnitToGeneral(CUnit* unit);
  // ADD_OWNERAREA (254) to the King itself, executed here only.
  void QueueOwnerAreaEvent();
  // Started: the block's General, then the owner-area event.
  void OnTerritoryBlockAdded(CTerritoryBlock* block);
  // Every General of the block is cancelled.
  void OnTerritoryBlockRemoved(CTerritoryBlock* block);
  // Idle armies in a foreign realm at peace with the country go to its first reachable block.
  void RecallStrandedUnits();

  CAIAgent* GetKing() override { return this; }
  bool IsKing() const override { return true; }
  const char* GetName() const override { return "King"; }
  void ChildFinished(CAIAgent* child) override;
  void ChildCanceled(CAIAgent* child) override;

  // Pools 0, 2, 3 and 4 are the King's amounts of resource kinds 0 to 3; pool 1 is nobody's.
  float GetPool(int32_t pool) const override;
  void AddPool(int32_t pool, float amount) override;
  void TakePool(int32_t pool, float amount) override;

  CUnitList* GetCommandedUnits() override { return &units_; }
  // Takes the unit (a resource tick of kind 4 follows once started); whether it took it.
  bool AssignUnit(CUnit* unit) override;
  void ReleaseUnit(CUnit* unit) override { units_.Remove(unit); }
  CList<CProvince*>* GetProvinces5() override { return &provinces_; }
  CList<CProvince*>* GetProvinces6() override { return &provinces_; }
  // The list stays as it is; true when the province is this King's.
  bool RemoveProvince5(CProvince* province) override;
  bool RemoveProvince6(CProvince* province) override;

  // --- Resource pools (ai_king_pools.cpp) ---
  static constexpr int32_t ResourceKinds = 7;
  // Kinds 0..3: the plan's request of the kind grows by the amount (made first when there is none);
  // a tick is posted for a new request when the King's stock (or, for money, a holder) could serve it.
  void RequestPool(int32_t kind, CAIPlan* plan, float amount);
  void RequestPool0(CAIPlan* plan, float amount) { RequestPool(0, plan, amount); }
  void RequestPool1(CAIPlan* plan, float amount) { RequestPool(1, plan, amount); }
  void RequestPool2(CAIPlan* plan, float amount) { RequestPool(2, plan, amount); }
  void RequestPool3(CAIPlan* plan, float amount) { RequestPool(3, plan, amount); }
  // Kind 4: divisions for the target; asking again only adds to the amount.
  void RequestUnits(CAIPlan* plan, float divisions, CProvince* target);
  // Kinds 5 and 6: one more province near the target.
  void RequestProvince(int32_t kind, CAIPlan* plan, CProvince* target);
  void RequestProvince5(CAIPlan* plan, CProvince* target) { RequestProvince(5, plan, target); }
  void RequestProvince6(CAIPlan* plan, CProvince* target) { RequestProvince(6, plan, target); }
  // Before the first owned request of strictly lower priority (orphans passed over), else at the end.
  void InsertRequest(int32_t kind, CAIRequest* request, bool post);
  // A resource tick of the kind due tomorrow, unless one is on its way.
  void PostResourceTick(int32_t kind);
  void PostTickIfRequested(int32_t kind);
  // Serves the requests of the kind in order, from the stock, then from holders of clearly lower
  // priority; deletes the done and orphaned ones; kind 4 then hands idle armies to the Generals.
  void TickResource(int32_t kind);
  // Records a plan that received money (kind 0) or a province (5, 6): after equal priorities.
  void AddHolder(int32_t kind, CAIPlan* plan);
  // A plan being killed leaves the holder lists (blanked during a tick) and its requests are orphaned.
  void ForgetPlan(CAIPlan* plan);
  // Deletes every request left (the King goes).
  void FreeRequests();
  const CList<CAIRequest*>& GetRequests(int32_t kind) const { return requests_[kind]; }
  const CList<CAIPlan*>& GetHolders(int32_t kind) const { return holders_[kind]; }
  bool IsTickPending(int32_t kind) const { return tickPending_[kind] != 0; }

  CAIPlainAgent* GetPlainAgent() const { return plainAgent_; }
  CAIAgent* GetGarrison() const { return garrison_; }
  void SetGarrison(CAIAgent* garrison) { garrison_ = garrison; }
  CList<CAIAgent*>& GetGenerals() { return generals_; }
  CList<CAIAgent*>& GetFronts() { return fronts_; }
  const CList<CProvince*>& GetProvinces() const { return provinces_; }
  int32_t runningInvasions = 0;

  // The delay of the next think: 7..20 days, a quarter of it at war, never below 2.
  int32_t NextThinkDelay() const;

private:
  void DissolveFront(CAIFront* front);
  // A front's own strength against the hostile, the hostile raised to its provinces + 2 and to 1.
  static float StrengthRatioOf(const CAIFront& front);
  void ClearBlockGroups();
  // The last group holding the block, or null.
  CAIBlockGroup* GroupOf(const CTerritoryBlock* block) const;
  // A General among the children leaves the Generals list.
  void ForgetGeneral(CAIAgent* child);

  CAIPlainAgent* plainAgent_ = nullptr;
  CAIAgent* garrison_ = nullptr;
  float pools_[4] = {};  // resource kinds 0..3 (kind 0 is money, in ducats)
  CUnitList units_;
  CList<CProvince*> provinces_;
  CList<CAIAgent*> generals_;
  CList<CAIAgent*> fronts_;
  CList<CAIBlockGroup*> blockGroups_;  // owned
  CList<CAIRequest*> requests_[ResourceKinds];  // owned; descending priority
  CList<CAIPlan*> holders_[ResourceKinds];      // ascending priority; blank entries during a tick
  uint8_t tickPending_[ResourceKinds] = {};
  uint8_t inResourceTick_ = 0;
};

// What the King asks of the agents, fronts and resource pools built after it. Each slot is filled by
// the owner named beside it; an empty slot is that service absent.
struct CAIKingHooks {
  // --- Fronts (the fronts' owner) ---
  // RebuildBlockGroups then UpdateFronts, when the King starts. Empty: no block groups, no fronts.
  std::function<void(CAIKing&)> startFronts;
  // RebuildBlockGroups, UpdateFronts and BalanceFronts, on each think of a started King.
  std::function<void(CAIKing&)> reviewFronts;
  // --- Garrison and Generals (the King and garrison owner) ---
  // Makes and starts the garrison agent, and at peace offers it the King's armies. Empty: none.
  std::function<void(CAIKing&)> startGarrison;
  // A General for every territory block of the country, each followed by an owner-area event.
  std::function<void(CAIKing&)> startGenerals;
  // Armies standing idle in a foreign realm at peace go home. Empty: they stay.
  std::function<void(CAIKing&)> recallStrandedUnits;
  // --- Resource pools (the pools owner) ---
  // PostResourceTick (kind). Empty: no tick.
  std::function<void(CAIKing&, int32_t kind)> postResourceTick;
  // A resource tick event reached the King: TickResource (kind), kind already checked.
  std::function<void(CAIKing&, int32_t kind)> tickResource;
  // A resource tick of the kind when requests of it wait (a think of a started King asks for every kind,
  // a started King's pool that grew for its own kind). Empty: none.
  std::function<void(CAIKing&, int32_t kind)> postTickIfRequested;
  // AddHolder (kind, plan): the King records a plan that received something of kind 0, 5 or 6.
  std::function<void(CAIAgent& king, int32_t kind, CAIAgent* plan)> addHolder;
  // The King is destroyed: its requests and block groups go with it.
  std::function<void(CAIKing&)> freeKing;
  // ForgetPlan: a plan being killed leaves the King's holder lists and requests. Empty: nothing kept.
  std::function<void(CAIAgent& king, CAIPlan& plan)> forgetPlan;
};

extern CAIKingHooks g_aiKingHooks;
inline CAIKingHooks& AIKingHooks() { return g_aiKingHooks; }

// The King's slots its own issue fills: the Generals at start, the stranded armies, the blocks gained and
// lost.
void FillKingSlots();

// The resource pools' slots of AIKingHooks(): ticks, holders, forgotten plans and the King's requests.
void FillPoolSlots();

// AIKingHooks().startFronts and reviewFronts: the King's fronts along hostile borders.
void FillFrontSlots();
