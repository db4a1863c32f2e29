#include "ai/ai_king.h"

CAIKing::CAIKing(CCountry* country) : CAIAgent(country) {}
CAIKing::~CAIKing() = default;
int CAIKing::HandleEvent(CQZEvent& event) { return CAIAgent::HandleEvent(event); }
void CAIKing::Think(uint32_t) {}
void CAIKing::Start() { CAIAgent::Start(); }
void CAIKing::Deactivate() { CAIAgent::Deactivate(); }
void CAIKing::OnUnitCombatEnded(CUnit*) {}
void CAIKing::OnProvinceTaken(CCountry*, CProvince*) {}
void CAIKing::ChildFinished(CAIAgent* child) { RemoveChild(child); }
void CAIKing::ChildCanceled(CAIAgent* child) { RemoveChild(child); }
float CAIKing::GetPool(int32_t) const { return 0.0f; }
void CAIKing::AddPool(int32_t, float) {}
void CAIKing::TakePool(int32_t, float) {}
bool CAIKing::AssignUnit(CUnit*) { return false; }
bool CAIKing::RemoveProvince5(CProvince*) { return false; }
bool CAIKing::RemoveProvince6(CProvince*) { return false; }
int32_t CAIKing::NextThinkDelay() const { return 7; }
void CAIKing::ForgetGeneral(CAIAgent*) {}

CAIKingHooks& AIKingHooks() {
  static CAIKingHooks hooks;
  return hooks;
}
