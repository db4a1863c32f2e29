#include "military/unit.h"

#include "military/division.h"
#include "military/unit_hooks.h"

CUnitHooks& UnitHooks() {
  static CUnitHooks hooks;
  return hooks;
}

CUnit::CUnit(CCountry* owner) : owner_(owner) {}
CUnit::~CUnit() = default;
int32_t CUnit::GetLiveCount() { return 0; }
int CUnit::HandleEvent(CQZEvent&) { return 0; }
int CUnit::Read(CParser&) { return 0; }
CSaveNode* CUnit::Write() const { return nullptr; }
const char* CUnit::GetName() const { return CNamedObject::GetName(); }
void CUnit::SetOwner(CCountry* owner) { owner_ = owner; }
float CUnit::GetUpkeep() const { return 0.0f; }
void CUnit::ShowPath() {}
void CUnit::HidePath() {}
void CUnit::SetInProvince(uint32_t) {}
void CUnit::CancelAllMovement() {}
void CUnit::UpdateStrengthBar() {}
CUnitList* CUnit::GetProvinceUnits() const { return nullptr; }
void CUnit::UpdateSpriteKey() {}
void CUnit::UpdateSpriteDirection() {}
int32_t CUnit::GetDivisionCount() const { return int32_t(divisions_.Count()); }
bool CUnit::IsInBattleProvince() const { return false; }
void CUnit::AddDivision(std::unique_ptr<CDivision> division) { divisions_.AddTail(division.release()); }
std::unique_ptr<CDivision> CUnit::RemoveDivision(CDivision*) { return nullptr; }
CMilitaryComposition CUnit::GetStrength() const { return {}; }
float CUnit::GetTotalMen() const { return 0.0f; }
float CUnit::GetAttackPower() const { return 0.0f; }
bool CUnit::IsInPlay() const { return false; }
CProvince* CUnit::GetLocation() const { return nullptr; }
CDate CUnit::GetArrivalDate() const { return {}; }
void CUnit::SetMovePath(bool, const uint16_t*, uint32_t) {}
void CUnit::ApplyMovePath(bool, const std::vector<uint32_t>&) {}
void CUnit::OnUnitMove(uint32_t) {}
bool CUnit::RequestDisbandIfJoined() { return false; }
void CUnit::CancelPendingArrival() {}
CCharacter* CUnit::GetCommander() const { return nullptr; }
void CUnit::SetAgent(CAIAgent* agent) { agent_ = agent; }
void CUnit::AddWatcher(CAIAgent*) {}
void CUnit::RemoveWatcher(CAIAgent*) {}
void CUnit::CombatStarted(const CObjectId&, bool) {}
void CUnit::CombatEnded(const CObjectId&) {}
void CUnit::RefreshStrengthBar(int32_t) {}
void CUnit::SetDisplayState(uint32_t state) { displayState_ = state; }
void CUnit::ResetFlag() {}
bool CUnit::EnterRetreatMode(uint32_t) { return true; }
void CUnit::DrawPathArrows(bool) {}
void CUnit::ExtendPathArrows(size_t, bool) {}
