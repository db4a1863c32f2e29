// The General of a territory block, as far as the King needs it.
#include "ai/ai_general.h"

#include "country/country.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "military/unit.h"

namespace {

constexpr int32_t GeneralLists[] = {15, 16, 19, 0, 18, 20};

}  // namespace

CAIGeneral::~CAIGeneral() {
  for (auto it = units_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (CUnit* unit = it.GetElement(); unit && unit->GetAgent() == this) unit->SetAgent(nullptr);
  units_.RemoveAll();
}

void CAIGeneral::SetBlock(CTerritoryBlock* block) {
  block_ = block;
  // 4 + provinces / 3 + neighbouring blocks, held within 4 and 2: every General keeps two plans.
  planLimit_ = 2;
  ChooseBaseProvince();
  Start();
  Schedule(AIDelay(10, 30), 1);
  for (int32_t list : GeneralLists) RegisterInList(list, IsPlan());
}

void CAIGeneral::ChooseBaseProvince() {
  baseProvince_ = nullptr;
  if (!block_) return;
  float best = 0.0f;
  for (CProvince* province : block_->GetMembers()) {
    if (!province || province->GetController() != country_) continue;
    float score = 2.0f * float(province->GetFortStrength());
    if (province->HasRiverCrossing()) score -= 4.0f;
    if (province->IsBorderProvince()) score -= 10.0f;
    if (!baseProvince_ || score > best) {
      baseProvince_ = province;
      best = score;
    }
  }
}

void CAIGeneral::Think(uint32_t param) {
  if (param == 0) return;  // the decision tick: no candidates without plans
  DetachAllUnits();
  Schedule(AIDelay(12, 16), 1);
}

void CAIGeneral::OnProvinceTaken(CCountry*, CProvince* province) {
  if (province && (province == baseProvince_ || province->GetOwner() == country_)) ChooseBaseProvince();
}

void CAIGeneral::Deactivate() {
  for (int32_t list : {18, 0, 20, 15, 16, 19}) UnregisterFromList(list);
  CAIAgentWithKing::Deactivate();
}

bool CAIGeneral::AssignUnit(CUnit* unit) {
  AttachUnit(unit);
  return false;
}
