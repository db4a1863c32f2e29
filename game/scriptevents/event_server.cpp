// The daily pass of the event server: each event samples every step-th candidate, the step growing with
// the event's shortest mean time, and gives each sampled one its chance over that many days.

#include <vector>

#include "character/character.h"
#include "core/logs.h"
#include "core/switches.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"
#include "platform/random.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/scripted_event.h"

namespace {

struct CSampling {
  int32_t span;  // the days the chance is taken over
  int32_t step;
  int32_t start;
};

// Draws the start.
CSampling SamplingOf(const CScriptedEvent& event) {
  const int32_t span = int32_t(event.GetMeanDays() * 0.25);
  const int32_t step = span < 1 ? 1 : span;
  return {span, step, GameRandom().Next() % (2 * step)};
}

// The draw against the chance; the context's seed was drawn before it.
bool Fires(const CScriptedEvent& event, const CEvaluationContext& context, int32_t span) {
  const float p = float(event.GetChance(context, span));
  const float x = float(GameRandom().Next()) * (1.0f / 32767);
  return x < p;
}

void Trace(const char* line) {
  if (DebugSwitch()) LogDebug("%s", line);
}

}  // namespace

void CEventManager::RunEventServer() {
  const CEventHooks& hooks = EventHooks();
  if (!hooks.IsHostOrSinglePlayer()) return;
  Trace(" - event server start\n");
  // From the game's own stream and the day, so that runs of one seed stay alike.
  CRandom& random = GameRandom();
  random.Seed(random.State() ^ (uint32_t(hooks.Today().ToDayNumber()) * 2654435761u));
  for (const auto& event : lists_[CharacterEvents]) SampleCharacters(*event);
  Trace(" - event server: after char events \n");
  for (const auto& event : lists_[ProvinceEvents]) SampleProvinces(*event);
  Trace(" - event server: after province events \n");
  for (const auto& event : lists_[ProvincePairEvents]) SampleProvincePairs(*event);
  Trace(" - event server: at end \n");
}

void CEventManager::SampleCharacters(const CScriptedEvent& event) {
  const CSampling sampling = SamplingOf(event);
  static const std::vector<CCharacter*> none;
  const auto& living = EventHooks().livingCharacters;
  const std::vector<CCharacter*>& table = living ? living() : none;
  for (size_t i = size_t(sampling.start); i < table.size(); i += size_t(sampling.step)) {
    CCharacter* character = table[i];
    const CEvaluationContext context(character);
    if (character && character->IsAlive() && Fires(event, context, sampling.span)) TriggerEvent(event, context);
  }
}

void CEventManager::SampleProvinces(const CScriptedEvent& event) {
  const CSampling sampling = SamplingOf(event);
  for (int32_t i = sampling.start; i < ProvinceRowCount; i += sampling.step) {
    const CProvince* province = GetProvince(i);
    if (!province || !province->GetController()) continue;
    const CEvaluationContext context(province);
    if (Fires(event, context, sampling.span)) TriggerEvent(event, context);
  }
}

namespace {

// The provinces Q tried with P, in order: P's controlled map neighbours (before the river entries), its
// spread neighbours, and where the unit of the division raised in P stands.
std::vector<const CProvince*> PairCandidates(CProvince& p) {
  std::vector<const CProvince*> candidates;
  for (int32_t k = 0; k < p.GetMovementNeighbourCount(); ++k) {
    const CProvince* q = GetProvince(int32_t(p.GetNeighbourRecord(k).neighbour));
    if (q && q->GetController()) candidates.push_back(q);
  }
  for (int32_t id : p.GetSpreadNeighbours())
    if (const CProvince* q = GetProvince(id)) candidates.push_back(q);
  if (const auto* division = dynamic_cast<const CDivision*>(p.GetDivision()); division && division->unit)
    if (const CProvince* q = division->unit->GetLocation()) candidates.push_back(q);
  return candidates;
}

}  // namespace

void CEventManager::SampleProvincePairs(const CScriptedEvent& event) {
  const CSampling sampling = SamplingOf(event);
  for (int32_t i = sampling.start; i < ProvinceRowCount; i += sampling.step) {
    CProvince* p = GetProvince(i);
    if (!p || !p->GetController()) continue;
    for (const CProvince* q : PairCandidates(*p)) {
      const CEvaluationContext context(q, p);
      if (Fires(event, context, sampling.span)) {
        TriggerEvent(event, context);
        // One pair a day for each event.
        return;
      }
    }
  }
}
