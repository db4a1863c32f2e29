// The plan base and the province plan.
#include "ai/ai_plan.h"

#include "ai/ai_king.h"
#include "ai/ai_log.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "map/province.h"

namespace {

// Implements the common base of the King's plans and the variant tied to one province. Create
// decides which plan of a tree holds the units: the topmost one, to which the plans below it
// forward their unit calls and whose priority counts in comparisons. Start and Kill frame a plan's
// life, and Kill makes the King drop its references first. The province variant adds a trace to
// these steps and otherwise hands on to the base.
constexpr const char* PlanNames[CAIPlan::PlanTypeCount] = {
    "_CAI_PLAN_GATHERARMIES_",         "_CAI_PLAN_GATHERFLEETS_",        "_CAI_PLAN_LANDATTACK_",
    "_CAI_PLAN_NAVALATTACK_",          "_CAI_PLAN_MOVEARMY_",            "_CAI_PLAN_MOVEFLEET_",
    "_CAI_PLAN_TRANSPORT_",            "_CAI_PLAN_BUILDARMY_",           "_CAI_PLAN_BUILDFLEET_",
    "_CAI_PLAN_LANDCOMBAT_",           "_CAI_PLAN_NAVALCOMBAT_",         "_CAI_PLAN_CONQUER_",
    "_CAI_PLAN_DEFEND_",               "_CAI_PLAN_NAVALDEFEND_",         "_CAI_PLAN_BREAKBLOCKADE_",
    "_CAI_PLAN_BLOCKADE_",             "_CAI_PLAN_INVASION_",            "_CAI_PLAN_GARRISON_",
    "_CAI_PLAN_BOOST_STABILITY_",      "_CAI_PLAN_BOOST_TRADE_",         "_CAI_PLAN_BOOST_PRODUCTION_",
    "_CAI_PLAN_BOOST_LANDTECH_",       "_CAI_PLAN_BOOST_NAVALTECH_",     "_CAI_PLAN_SEND_COLONIST_",
    "_CAI_PLAN_SEND_MERCHANT_",        "_CAI_PLAN_SEND_TRADER_",         "_CAI_PLAN_BUILD_MANUFACTORY_",
    "_CAI_PLAN_DECLARE_WAR_",          "_CAI_PLAN_OFFER_ROYAL_MARRIAGE_", "_CAI_PLAN_OFFER_VASSALIZATION_",
    "_CAI_PLAN_CANCEL_ROYAL_MARRIAGE_", "_CAI_PLAN_CANCEL_VASSALIZATION_", "_CAI_PLAN_OFFER_ANNEXATION_",
    "_CAI_PLAN_EXCHANGE_DISCOVERIES_", "_CAI_PLAN_REFUSE_TRADE_",        "_CAI_PLAN_ALLOW_TRADE_",
    "_CAI_PLAN_ASK_FOR_LOAN_",         "_CAI_PLAN_ASK_REFUSE_TRADE_",    "_CAI_PLAN_ASK_OFFER_PEACE_",
    "_CAI_PLAN_ASK_LEAVE_NATION_",     "_CAI_PLAN_ASK_DECLARE_WAR_",     "_CAI_PLAN_INVITE_ALLIANCE_",
    "_CAI_PLAN_JOIN_ALLIANCE_",        "_CAI_PLAN_LEAVE_ALLIANCE_",      "_CAI_PLAN_BAN_ALLIANCE_",
    "_CAI_PLAN_ASK_LEAVE_AREA_",       "_CAI_PLAN_ASK_HOLD_AREA_",       "_CAI_PLAN_SEND_ECONOMIC_AID_",
    "_CAI_PLAN_OFFER_PEACE_",          "_CAI_PLAN_ALLY_AGAINST_",        "_CAI_PLAN_EXPLORE_SEAZONE_",
    "_CAI_PLAN_EXPLORE_PROVINCE_",     "_CAI_PLAN_GENOCIDE_",            "_CAI_PLAN_BUILD_BAILIFF_",
    "_CAI_PLAN_BUILD_CITYRIGHTS_",     "_CAI_PLAN_BUILD_COURTHOUSE_",    "_CAI_PLAN_BUILD_FORTRESS_",
    "_CAI_PLAN_BUILD_BARRACK_",        "_CAI_PLAN_BUILD_SHIPYARD_",      "_CAI_PLAN_MISSIONARY_",
    "_CAI_PLAN_INSULT_",               "_CAI_PLAN_CLAIM_THRONE_",        "_CAI_PLAN_OFFER_AGREEMENT_",
    "_CAI_PLAN_CANCEL_AGREEMENT_",     "_CAI_PLAN_MILITARY_ACCESS_",     "_CAI_PLAN_REVOKE_ACCESS_",
    "_CAI_PLAN_CANCEL_ACCESS_",        "_CAI_PLAN_GUARANTEE_",           "_CAI_PLAN_WARNING_",
};

// Trace arguments are evaluated although AILog writes nothing, so a plan without a country must
// not lead to a null access here.
const char* CountryName(const CAIAgent& agent) { return agent.GetCountry() ? agent.GetCountry()->GetName() : ""; }
const char* ProvinceName(const CProvince* province) { return province ? province->GetName() : ""; }

}  // namespace

// The country is read from the parameter because the base is built before king_ is set. Without a
// king the plan has no country.
CAIPlan::CAIPlan(CAIAgent* king) : CAIAgent(king ? king->GetCountry() : nullptr), king_(king) {}

// The type is the index into PlanNames, so the table must keep the order of the type numbers: 0
// gives _CAI_PLAN_GATHERARMIES_, 4 gives _CAI_PLAN_MOVEARMY_.
const char* CAIPlan::PlanTypeName(int32_t type) {
  return type >= 0 && type < PlanTypeCount ? PlanNames[type] : "_CAI_PLAN_UNDEFINED_";
}

void CAIPlan::Create(CAIAgent* parent) {
  CAIPlan* parentPlan = parent ? parent->AsPlan() : nullptr;
  // The parent's holder is already the top of its tree, so one step is enough: with A over B over
  // C, both B and C point at A. The parent must therefore be created first. A parent that is no
  // plan makes this plan its own holder.
  unitHolder_ = parentPlan ? parentPlan->GetUnitHolder() : this;
  CAIAgent::Create(parent);
}

void CAIPlan::Kill() {
  if (king_)
    if (const auto& forget = AIKingHooks().forgetPlan; forget) forget(*king_, *this);
  CAIAgent::Kill();
}

void CAIPlan::Start() {
  startDate_ = EventHooks().Today();
  started_ = 1;
}

// The child is removed before the plan cancels itself. A plan that has not started yet survives
// the loss of a child.
void CAIPlan::ChildCanceled(CAIAgent* child) {
  RemoveChild(child);
  if (IsStarted()) Cancel();
}

void CAIPlan::AttachUnit(CUnit* unit) {
  // The base method is named explicitly, since a plain call would enter this method again without
  // end. The same pattern serves the unit methods below.
  if (unitHolder_ == this)
    CAIAgent::AttachUnit(unit);
  else
    unitHolder_->AttachUnit(unit);
}

// Called on a sub-plan, this detaches the units of the whole tree, not just those the sub-plan
// attached.
void CAIPlan::DetachAllUnits() {
  if (unitHolder_ == this)
    CAIAgent::DetachAllUnits();
  else
    unitHolder_->DetachAllUnits();
}

// True for a unit that any plan of the tree attached through the shared holder.
bool CAIPlan::HasAttachedUnit(CUnit* unit) const {
  return unitHolder_ == this ? CAIAgent::HasAttachedUnit(unit) : unitHolder_->HasAttachedUnit(unit);
}

void CAIPlan::RemoveAttachedUnit(CUnit* unit) {
  if (unitHolder_ == this)
    CAIAgent::RemoveAttachedUnit(unit);
  else
    unitHolder_->RemoveAttachedUnit(unit);
}

void CAIPlan::AddAttachedUnit(CUnit* unit) {
  if (unitHolder_ == this)
    CAIAgent::AddAttachedUnit(unit);
  else
    unitHolder_->AddAttachedUnit(unit);
}

// Gives 1 only for a strictly higher priority: 5 against 3 is 1, 3 against 3 is 0. Two plans of
// one tree share a holder and so compare as 0.
float CAIPlan::ComparePriority(const CAIPlan& other) const {
  return other.GetUnitHolder()->GetPriority() < unitHolder_->GetPriority() ? 1.0f : 0.0f;
}

CAIRequest* CAIPlan::GetPendingRequest(int32_t kind) const {
  return kind >= 0 && kind < ResourceKinds ? pendingRequests_[kind] : nullptr;
}

// Only stores the pointer: a request replaced here is not deleted, because the King's pools do
// that.
void CAIPlan::SetPendingRequest(int32_t kind, CAIRequest* request) {
  if (kind >= 0 && kind < ResourceKinds) pendingRequests_[kind] = request;
}

// --- Province plans ---

void CAIProvincePlan::Kill() {
  AILog("Post Kill for #%d (%s)!", int(GetId().id), GetName());
  CAIPlan::Kill();
}

void CAIProvincePlan::Start() {
  // Reads the priority through unitHolder_, so Create must have run before.
  AILog("%s has started Plan #%d (%s) for the province %s. (Prio %.2f)", CountryName(*this), int(GetId().id),
        GetName(), ProvinceName(province_), double(unitHolder_->GetPriority()));
  CAIPlan::Start();
}

void CAIProvincePlan::Finish() {
  AILog("%s has finished Plan #%d (%s) for the province %s.", CountryName(*this), int(GetId().id), GetName(),
        ProvinceName(province_));
  CAIPlan::Finish();
}

void CAIProvincePlan::Cancel() {
  AILog("%s has canceled Plan #%d (%s) for the province %s.", CountryName(*this), int(GetId().id), GetName(),
        ProvinceName(province_));
  CAIPlan::Cancel();
}

// Fallback for plan types that do not override it; callers get null instead of a plan.
CAIProvincePlan* CAIProvincePlan::CreateFor(CAIAgent*) {
  AILog("No virtual constructor for %s!", GetName());
  return nullptr;
}

void CAIProvincePlan::Init(CProvince* province, int32_t) {
  // Runs while province_ still has its former value. The second parameter is ignored here.
  ResetPriority();
  province_ = province;
}

// Gives 0 when the plan has no province.
int32_t CAIProvincePlan::GetProvinceId() const { return province_ ? int32_t(province_->GetId()) : 0; }
