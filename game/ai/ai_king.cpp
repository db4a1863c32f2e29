/*
 * Runs the top agent of a country, which holds its armies, its provinces, four resource pools and
 * the child agents below it. Work on fronts, garrison, generals and resources is done by functions
 * in the slots of AIKingHooks(), and an empty slot is skipped. Start takes over armies and
 * provinces, starts the children and registers for news; Think then keeps rescheduling itself.
 * Resource ticks come back through HandleEvent, which passes them to tickResource only while the
 * King is started. Deactivate empties the lists and pools and cancels the started fronts.
 */
#include "ai/ai_king.h"

#include <cstring>
#include <vector>

#include "ai/ai_agent.h"
#include "ai/ai_walks.h"
#include "core/logs.h"
#include "core/switches.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "map/province.h"
#include "military/unit.h"
#include "platform/random.h"

namespace {

// The lists the King listens on: 18 feeds OnProvinceControlChanged, 19 OnProvinceTaken; nobody reads
// 15 and 16.
constexpr int32_t KingLists[] = {16, 15, 19, 18};

// Pools 0, 2, 3 and 4 hold resource kinds 0 to 3; pool 1 is nobody's (-1).
int32_t KindOfPool(int32_t pool) {
  switch (pool) {
    case 0:
      return 0;
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    default:
      return -1;
  }
}

void PostTickSlot(CAIKing& king, int32_t kind) {
  if (const auto& post = AIKingHooks().postResourceTick) post(king, kind);
}

void RunStep(const std::function<void(CAIKing&)>& step, CAIKing& king) {
  if (step) step(king);
}

}  // namespace

CAIKing::CAIKing(CCountry* country) : CAIAgent(country) {}

// Provinces and armies point back at their agent, so those pointers are cleared here or they would
// outlive the King. The freeKing step runs while the lists are still filled.
CAIKing::~CAIKing() {
  if (!IsDeletingAll())
    for (int32_t id = 0; id <= MaxProvinceId; ++id)
    if (CProvince* province = GetProvince(id); province && province->GetAIAgent() == this)
      province->SetAIAgent(nullptr);
  RunStep(AIKingHooks().freeKing, *this);
  ClearBlockGroups();
  for (CUnit* unit : LiveItems<CUnit*>(units_))
    if (unit->GetAgent() == this) unit->SetAgent(nullptr);
  units_.RemoveAll();
  provinces_.RemoveAll();
  generals_.RemoveAll();
  fronts_.RemoveAll();
  // The agent base deletes the children still listed.
}

int CAIKing::HandleEvent(CQZEvent& event) {
  switch (event.GetType()) {
    case _CQZEVT_TICK_RESOURCE_: {
      int32_t kind = -1;
      // The kind is the four bytes at offset 20, hence the minimum of 24. A shorter payload leaves
      // -1, which the range test below drops, and the event is still answered with 3.
      if (event.GetSize() >= 24) std::memcpy(&kind, event.GetPayload() + 20, sizeof kind);
      if (started_ && kind >= 0 && kind <= 6 && AIKingHooks().tickResource) AIKingHooks().tickResource(*this, kind);
      return 3;
    }
    case _CQZEVT_ADD_OWNERAREA_:
      return 3;
    default:
      return CAIAgent::HandleEvent(event);
  }
}

void CAIKing::Start() {
  // Not started yet: taking the country's armies posts no resource tick.
  if (country_)
    for (CUnit* unit : LiveItems<CUnit*>(country_->GetUnits())) AssignUnit(unit);
  if (country_)
    for (uint32_t id : country_->GetRulerDemesne())
      if (CProvince* province = GetProvince(int32_t(id))) {
        provinces_.AddTail(province);
        province->SetAIAgent(this);
      }
  CAIAgent::Start();

  auto* plain = new CAIPlainAgent(this);
  plainAgent_ = plain;
  plain->Create(this);
  AddChild(plain);
  plain->Start();

  const CAIKingHooks& hooks = AIKingHooks();
  RunStep(hooks.startFronts, *this);
  RunStep(hooks.startGarrison, *this);
  // started_ is tested again because the steps above run outside code that may have ended the
  // King.
  if (started_) RunStep(hooks.startGenerals, *this);

  for (int32_t list : KingLists) RegisterInList(list, IsPlan());
  Schedule(NextThinkDelay(), 0);
}

void CAIKing::Think(uint32_t) {
  if (DebugSwitch()) LogDebug(" - ai_king\n");
  if (started_) {
    const CAIKingHooks& hooks = AIKingHooks();
    if (hooks.postTickIfRequested)
      for (int32_t kind = 0; kind <= 6; ++kind) hooks.postTickIfRequested(*this, kind);
    RunStep(hooks.reviewFronts, *this);
    // The country's halt of its military choices never holds in this game: always recalled.
    RunStep(hooks.recallStrandedUnits, *this);
  }
  // Stands outside the started_ test, so the chain of ticks goes on even when this one did
  // nothing.
  Schedule(NextThinkDelay(), 0);
}

// In peace the delay is 7 to 20 days. At war it is quartered with integer division, 7 / 4 = 1 and
// 20 / 4 = 5, and the floor of 2 makes that 2 to 5.
int32_t CAIKing::NextThinkDelay() const {
  int32_t days = 7 + GameRandom().Next() % 14;
  if (country_ && country_->atWar) days /= 4;
  return days < 2 ? 2 : days;
}

void CAIKing::Deactivate() {
  for (int32_t list : KingLists) UnregisterFromList(list);
  CAIAgent::Deactivate();
  generals_.RemoveAll();
  // Walks all of the country's armies, not just units_, so armies held by the King's children lose
  // their agent too.
  if (country_)
    for (CUnit* unit : LiveItems<CUnit*>(country_->GetUnits())) unit->SetAgent(nullptr);
  units_.RemoveAll();
  for (float& pool : pools_) pool = 0.0f;
  // The fronts are copied and the list emptied before any Cancel, so whatever a cancelled front
  // does to fronts_ cannot disturb this loop.
  const std::vector<CAIAgent*> fronts = LiveItems<CAIAgent*>(fronts_);
  fronts_.RemoveAll();
  for (CAIAgent* front : fronts)
    if (front->IsStarted()) front->Cancel();
}

void CAIKing::OnUnitCombatEnded(CUnit* unit) {
  if (unit && unit->GetAgent() == this && unit->IsInPlay()) PostTickSlot(*this, 4);
}

void CAIKing::OnProvinceTaken(CCountry* owner, CProvince* province) {
  if (!started_ || !province) return;
  // The province already carries its new owner here, while the parameter is compared to find a
  // loss: a province now ours is added, one that was ours is dropped.
  if (province->GetOwner() == country_) {
    provinces_.AddTail(province);
    province->SetAIAgent(this);
  } else if (owner == country_) {
    provinces_.Remove(province);
  }
}

// Has to run before RemoveChild, while the child can still be asked what it is. AsAgentWithKing is
// used only after IsAgentWithKing has said yes.
void CAIKing::ForgetGeneral(CAIAgent* child) {
  if (!child) return;
  if (child->IsAgentWithKing() && child->AsAgentWithKing()->IsGeneral())
    generals_.Remove(child->AsAgentWithKing()->AsGeneral());
  // The King keeps no pointer to a child on its way out.
  if (child == plainAgent_) plainAgent_ = nullptr;
  if (child == garrison_) garrison_ = nullptr;
}

void CAIKing::ChildFinished(CAIAgent* child) {
  ForgetGeneral(child);
  RemoveChild(child);
}

void CAIKing::ChildCanceled(CAIAgent* child) {
  ForgetGeneral(child);
  RemoveChild(child);
}

// Pool 1 has no storage behind it: it reads as 0, and adding to it or taking from it does nothing.
float CAIKing::GetPool(int32_t pool) const {
  const int32_t kind = KindOfPool(pool);
  return kind < 0 ? 0.0f : pools_[kind];
}

void CAIKing::AddPool(int32_t pool, float amount) {
  const int32_t kind = KindOfPool(pool);
  if (kind < 0) return;
  pools_[kind] += amount;
  if (started_ && AIKingHooks().postTickIfRequested) AIKingHooks().postTickIfRequested(*this, kind);
}

// Unlike AddPool this calls no tick hook, so spending does not set off another round of spending.
// The pool is not held at zero, so the caller must check the amount first.
void CAIKing::TakePool(int32_t pool, float amount) {
  const int32_t kind = KindOfPool(pool);
  if (kind >= 0) pools_[kind] -= amount;
}

bool CAIKing::AssignUnit(CUnit* unit) {
  const bool taken = TakeUnit(unit);
  if (taken && started_) PostTickSlot(*this, 4);
  return taken;
}

bool CAIKing::RemoveProvince5(CProvince* province) { return province && province->GetAIAgent() == this; }
bool CAIKing::RemoveProvince6(CProvince* province) { return province && province->GetAIAgent() == this; }

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CAIKingHooks g_aiKingHooks;
