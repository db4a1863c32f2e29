#include "ai/ai_agent.h"

#include "country/country.h"

CAIAgent::CAIAgent(CCountry* country) : country_(country) {}
CAIAgent::~CAIAgent() = default;
int CAIAgent::HandleEvent(CQZEvent& event) { return CAIObject::HandleEvent(event); }
void CAIAgent::Create(CAIAgent* parent) { parent_ = parent; }
void CAIAgent::Deactivate() { started_ = 0; }
void CAIAgent::Kill() {}
void CAIAgent::Finish() { finished_ = 1; }
void CAIAgent::Cancel() { canceled_ = 1; }
int32_t CAIAgent::MoveUnitTo(CUnit*, CProvince*, int32_t) { return 3; }
void CAIAgent::AddChild(CAIAgent* child) { children_.AddTail(child); }
void CAIAgent::RemoveChildEntry(CAIAgent* child) { children_.Remove(child); }
void CAIAgent::RemoveChild(CAIAgent* child) { RemoveChildEntry(child); }
void CAIAgent::AttachUnit(CUnit*) {}
void CAIAgent::DetachAllUnits() {}
uint32_t CAIAgent::GetCountryId() const { return country_ ? country_->GetCountryId() : 0; }
bool CAIAgent::TakeUnit(CUnit*) { return false; }
bool CAIAgent::OfferUnit(CAIAgent*, CUnit*) { return false; }
bool CAIAgent::OfferUnits(CAIAgent*, CUnitList*) { return true; }
void CAIAgent::HaltUnit(CUnit*) {}
int32_t CAIAgent::MoveUnitAlongPath(CUnit*, CProvince*, CPathSearch&, int32_t) { return 3; }
int32_t CAIAgent::MoveUnitToWary(CUnit*, CProvince*, int32_t) { return 3; }
int32_t CAIAgent::MoveUnitToArriveBy(CUnit*, CProvince*, const CDate&) { return 3; }
bool CAIAgent::MergeIntoUnit(CUnit*, CUnitList*) { return false; }
bool CAIAgent::MergeUnitsInto(CUnit*, CUnitList*) { return false; }
void CAIAgent::TransferPool(int32_t, CAIAgent*, float) {}
void CAIAgent::TransferProvince(int32_t, CAIAgent*, CProvince*) {}
void CAIAgent::ReceiveProvince6(CProvince*) {}
int32_t CAIAgent::HostileDivisionsIn(CProvince*) const { return 0; }
int32_t CAIAgent::HostileDivisionsNear(CProvince*) const { return 0; }
int32_t CAIAgent::GetLiveCount() { return 0; }
int32_t CAIAgent::GetDestroyedCount() { return 0; }

CAIAgentWithKing::CAIAgentWithKing(CAIAgent* king) : CAIAgent(king ? king->GetCountry() : nullptr), king_(king) {}

void CAIPlainAgent::CancelForCountries(CCountry*, CCountry*) {}
