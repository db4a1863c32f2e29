/*
 * Applies the price of a rebel takeover to a province and its owner's ruler, and merges rebel
 * armies at the month's turn. The control handler runs the base country's first and returns its
 * answer, while the month handler merges before the base's turn. Issue calls are made only on the
 * host or in single player; the score loss and the removal of the looted effect are made wherever
 * the handler runs.
 */
#include "ai/rebel_country.h"

#include <memory>
#include <vector>

#include "character/character.h"
#include "core/list.h"
#include "country/country_hooks.h"
#include "country/payload_fields.h"
#include "events/event_hooks.h"
#include "core/score_triple.h"
#include "map/improvement.h"
#include "map/province_sets.h"
#include "map/province.h"
#include "military/unit.h"
#include "platform/random.h"

int CRebelCountry::OnProvChangeControl(CQZEvent& event) {
  const int answer = CCountry::OnProvChangeControl(event);
  CProvince* province = ProvinceAt(event, 20);
  // Read after the base handler; a province that is not in rebel hands is left alone.
  if (!province || province->GetController() != this) return answer;

  const CCountry* owner = province->GetOwner();
  if (CCharacter* ruler = owner ? owner->GetRuler() : nullptr) ruler->AddScore(CScoreTriple(0, PrestigeLoss, 0));

  if (EventHooks().IsHostOrSinglePlayer()) {
    IssueAddProvinceEffect(*province, RevoltEffect);
    int32_t held = 0;
    for (int32_t type = 0; type < ImprovementTypeCount; ++type) held += province->HasImprovement(type) ? 1 : 0;
    // With one improvement or none, nothing is destroyed. Having at least two also means the draw
    // below must hit one in the end.
    if (held >= 2) {
      int32_t type = 0;
      do {
        // The cast to unsigned keeps a negative draw from giving a negative type.
        type = int32_t(uint32_t(GameRandom().Next()) % uint32_t(ImprovementTypeCount));
      } while (!province->HasImprovement(type));
      IssueDestroyProvinceImprovement(*province, type);
    }
  }
  province->RemoveEffect(LootedEffect);
  return answer;
}

int CRebelCountry::TimerMonth(CQZEvent& event) {
  MergeArmies();
  return CCountry::TimerMonth(event);
}

void CRebelCountry::MergeArmies() {
  if (!EventHooks().IsHostOrSinglePlayer()) return;
  std::vector<CUnit*> armies;
  for (int32_t id = 0; id < ProvinceRowCount; ++id) {
    CProvince* province = GetProvince(id);
    if (!province) continue;
    armies.clear();
    for (auto* node = province->GetUnits().GetHeadNode(); node; node = node->next) {
      CUnit* unit = node->element;
      // A deleted army or one without divisions has nothing to bring.
      if (unit && unit->GetOwner() == this && !unit->IsDeleted() && !unit->GetDivisions().IsEmpty())
        armies.push_back(unit);
    }
    // The group is judged as a whole: if it is refused, none of its armies merge this time.
    if (armies.size() < 2 || !CanMergeUnits(armies)) continue;
    CList<CUnit*> merged;
    for (CUnit* unit : armies) merged.AddTail(unit);
    IssueMergeUnits(merged);
  }
}

void FillRebelCountrySlot() {
  CountryHooks().makeRebelCountry = [] { return std::make_unique<CRebelCountry>(); };
}
