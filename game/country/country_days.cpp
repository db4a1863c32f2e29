// A country's day, month, year, frame and start of game.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "app/shell.h"
#include "character/character.h"
#include "character/realm_epoch.h"
#include "character/title.h"
#include "core/culture.h"
#include "core/logs.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/switches.h"
#include "country/country.h"
#include "country/country_days.h"
#include "country/country_hooks.h"
#include "country/crusade.h"
#include "country/day_hooks.h"
#include "country/globals.h"
#include "country/relation_drift.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/typed_event.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "military/division.h"
#include "military/unit.h"
#include "platform/random.h"

namespace {

constexpr uint32_t NoneId = 1401;
constexpr uint32_t PapacyId = 1323;
constexpr int UpkeepLevel = 4;
constexpr int ChurchLevel = 5;
constexpr float MaxBadboyDecay = 5.0f;
constexpr float OneTwelfth = 0.083333336f;

// CHANGE_TAG (231): the country takes the new id.
struct CChangeTagPayload {
  CEventHeader header;
  uint32_t newId;
  uint32_t flag;
};
static_assert(sizeof(CChangeTagPayload) == 28);

class CChangeTagRecord : public CTypedEvent<CChangeTagPayload> {
public:
  CChangeTagRecord(const CObjectId& country, uint32_t newId) : CTypedEvent(_CQZEVT_CHANGE_TAG_, country) {
    GetData().newId = newId;
    GetData().flag = 1;
  }
};

// The switch is read once for the day's phases of a country.
void TracePhase(bool trace, const CCountry& country, char phase) {
  if (trace) LogDebug("TimerDay: %s - phase %c\n", country.GetName(), phase);
}

int Draw100() { return GameRandom().Next() % 100; }

template <class Visit>
void ForEachDivision(CCountry& country, Visit visit) {
  const CUnitList& units = country.GetUnits();
  for (auto u = units.Begin(); !u.IsEnd(); u.PostIncrement()) {
    const CList<CDivision*>& divisions = u.GetElement()->GetDivisions();
    for (auto d = divisions.Begin(); !d.IsEnd(); d.PostIncrement()) visit(*d.GetElement());
  }
}

bool IsAlive(const CCharacter& c) {
  const ICharacterWorld* world = CharacterWorld();
  return world && world->IsAlive(c);
}

void ClearCapital(CCountry& country) {
  if (country.capital != 0) CapitalChanged();
  country.capital = 0;
  country.actingCapital = 0;
}

// The unplaced characters (the pool, NONE's list) go to the courts of the real countries that have
// room, before new courtiers are ordered for the places left.
void FillCourts(CCountry& pool) {
  ICharacterWorld* world = CharacterWorld();
  if (!world) return;
  const CCountryHooks& hooks = CountryHooks();
  CCharacter* papalController = hooks.papalController ? hooks.papalController() : nullptr;
  // Most courts are known full from the row of full courts. The kept answer of each other one lies on a
  // line of its own, seldom in the cache: it is asked for a few countries ahead.
  const int32_t today = EventHooks().Today().ToDayNumber();
  auto prefetch = [&](uint32_t id) {
    if (const CCountry* c = Countries[id]; c && !CCountry::IsCourtKnownFull(id, c, world, today))
      c->PrefetchCourtVacancies();
  };
  constexpr uint32_t Ahead = 8;
  for (uint32_t id = 0; id < Ahead && id < CountryTagCount; ++id) prefetch(id);
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    if (id + Ahead < CountryTagCount) prefetch(id + Ahead);
    CCountry* c = Countries[id];
    if (!c || !IsRealCountry(id) || CCountry::IsCourtKnownFull(id, c, world, today)) continue;
    int32_t v = c->GetCourtVacancies();
    // Most courts are full: the ruler, the cultures and the papal court's men are read only for one
    // with room.
    if (v <= 0) continue;
    CCharacter* ruler = c->GetRuler();

    const uint32_t k1 = ruler ? world->GetCulture(*ruler) : 0;
    const CProvince* capital = GetProvince(int32_t(c->capital));
    const uint32_t k2 = capital ? uint32_t(capital->GetCulture()) : 0;
    bool menOnly = false;
    if ((papalController && world->GetCountryId(*papalController) == id) || id == PapacyId) {
      const CList<CCharacter*>& court = c->GetCourt();
      uint32_t men = 0;
      for (auto it = court.Begin(); !it.IsEnd(); it.PostIncrement())
        if (!world->IsFemale(*it.GetElement())) ++men;
      menOnly = court.IsEmpty() || float(men) / float(court.Count()) < 0.51f;
    }

    while (v > 0 && !pool.GetCharacters().IsEmpty() && c->GetRuler()) {
      CCharacter* chosen = nullptr;
      const CList<CCharacter*>& characters = pool.GetCharacters();
      for (auto it = characters.Begin(); !it.IsEnd(); it.PostIncrement()) {
        CCharacter* candidate = it.GetElement();
        const uint32_t culture = world->GetCulture(*candidate);
        if ((culture == k1 || culture == k2) && !(menOnly && world->IsFemale(*candidate))) chosen = candidate;
      }
      if (!chosen) break;
      world->SetCountry(*chosen, c);
      pool.RemoveCharacter(chosen);
      --v;
    }

    if (!EventHooks().IsHostOrSinglePlayer() || !ruler) continue;
    CGlobals& globals = Globals();
    for (; v > 0; --v) {
      const int r1 = Draw100();
      const bool female = r1 > 60 || globals.GetLivingWomenCount() < globals.GetLivingCount() / 2;
      if (female) globals.CountNewWoman();
      const int r2 = Draw100();
      auto event = std::make_unique<CCharacterCreationEvent>(CObjectId(2, 10));
      CCharacterCreationPayload& data = event->GetData();
      data.country = c->GetId();
      data.parent = NullObjectId;
      NewDynamicId(data.character);
      data.seed = uint32_t(GameRandom().Next());
      data.passedOn = c->capital;
      data.female = female ? 1 : 0;
      data.kind = ChooseCourtierProfile(female, r2);
      data.religion = world->GetReligion(*ruler);
      data.culture = world->GetCulture(*ruler);
      SendEvent(std::move(event));
    }
  }
}

}  // namespace

uint32_t ChooseCourtierProfile(bool female, int32_t r) {
  using namespace CourtierProfile;
  if (female) return r < 25 ? Chaplain : r < 55 ? Spymaster : r < 75 ? Chancellor : Steward;
  return r < 20 ? Marshal : r < 40 ? Spymaster : r < 60 ? Chancellor : r < 80 ? Chaplain : Steward;
}

int CCountry::TimerDay(CQZEvent& event) {
  const uint32_t id = GetCountryId();
  ICharacterWorld* world = CharacterWorld();
  const bool trace = DebugSwitch();
  // The steps below read lines of the country's record (the budget, the laws) and of its ruler's (the
  // first two, his score) that no pass of the day has read yet: asked for at once, they come together
  // rather than one after another.
  __builtin_prefetch(budget);
  __builtin_prefetch(&laws_);
  if (ruler_) {
    ruler_->PrefetchDay();
    __builtin_prefetch(&ruler_->score);
  }
  // The capital check.
  if (IsRealCountry(id)) {
    const CProvince* province = capital ? GetProvince(int32_t(capital)) : nullptr;
    if (capital && (!province || province->GetOwner() != this)) ClearCapital(*this);
    if (capital == 0) ChooseCapital();
  }

  TracePhase(trace, *this, 'a');
  ClampBudgetLevels();
  SpawnRebelCounties(false);
  if (atWar)
    lastWar = EventHooks().Today();
  else
    lastPeace = EventHooks().Today();
  if (ruler_ && world) world->RebuildCountyList(*ruler_);

  TracePhase(trace, *this, 'b');
  ComputeMilitaryStrength();
  CountInfidelDemesne();
  UpdateCoastalFlag();

  TracePhase(trace, *this, 'c');
  ForwardEventToUnits(event);

  TracePhase(trace, *this, 'd');
  if (id == NoneId) FillCourts(*this);

  TracePhase(trace, *this, 'e');
  if (PlayerType[id % CountryTagCount] == Player::Computer && ruler_ && world) {
    const float gold = world->GetScore(*ruler_).GetGold();
    if (gold < 0.0f) world->AddScore(*ruler_, CScoreTriple(-gold, 0.0f, 0.0f));
  }
  return 0;
}

int CCountry::TimerMonth(CQZEvent&) {
  ICharacterWorld* world = CharacterWorld();
  const uint32_t id = GetCountryId();
  // The global state rebuilt every country's neighbours at the start of the turn.
  RefreshNeighbours();
  RebuildCourt();

  // Badboy decays with the ruler's piety, more slowly on harder levels.
  float d = 0.0f;
  if (ruler_ && world) {
    const CSettings* settings = GetSettings();
    const double difficulty = settings ? double(settings->record.difficulty) : 0.0;
    d = float(std::sqrt(double(world->GetScore(*ruler_).GetPiety())) * 0.1 / (difficulty + 1.0));
    if (d > MaxBadboyDecay) d = MaxBadboyDecay;
  }
  d *= OneTwelfth;
  if (!(d >= 0.0f)) d = 0.0f;  // no square root of a negative piety
  badboy = std::max(0.0f, badboy - d);

  // The global state gathers the scores once for the whole turn (relation_drift.h).
  if (const CRulerDriftTable& table = RulerDriftTable(); table.Serves(EventHooks().Today().ToDayNumber())) {
    rank = table.RankOf(score);
  } else {
    uint32_t higher = 0;
    for (uint32_t other = 0; other < CountryTagCount; ++other)
      if (const CCountry* c = Countries[other]; c && c->score > score) ++higher;
    rank = 1 + higher;
  }

  DriftRelations(true);

  if (ruler_ && world && IsAlive(*ruler_)) {
    const CDayHooks& hooks = DayHooks();
    const float gold = -(GetUpkeep() * budget[UpkeepLevel] + GetChurchCost() * budget[ChurchLevel]);
    const float prestige = hooks.monthlyPrestigeChange ? hooks.monthlyPrestigeChange(*ruler_) : 0.0f;
    // A catholic ruler's piety reads the crusade value while a crusade runs: the day's sum is kept here.
    if (CCrusade* crusade = GetCrusade();
        crusade && crusade->IsActive() && world->GetReligion(*ruler_) == RELIGION_CATHOLIC)
      crusade->KeepTodaysValue();
    const float piety = hooks.monthlyPietyChange ? hooks.monthlyPietyChange(*ruler_) : 0.0f;
    world->AddScore(*ruler_, CScoreTriple(gold, prestige, piety));
  }

  ForEachDivision(*this, [](CDivision& division) { division.RecoverMorale(); });

  if (capital) {
    const CProvince* province = GetProvince(int32_t(capital));
    if (IsKingdom() && (!province || province->GetHomeTag(1) != id)) ClearCapital(*this);
    province = GetProvince(int32_t(capital));
    if (capital && IsDuchy() && (!province || province->GetHomeTag(0) != id)) ClearCapital(*this);
  }
  if (capital == 0 && IsRealCountry(id)) ChooseCapital();
  return 0;
}

int CCountry::TimerYear(CQZEvent&) {
  CMapView::InvalidateMap();
  return 0;
}

int CCountry::TickLoop(CQZEvent& event) {
  ICharacterWorld* world = CharacterWorld();
  const uint32_t id = GetCountryId();
  const bool real = IsRealCountry(id);

  // While neither the capital nor the acting capital is held, the best held province stands in.
  const CProvince* capitalProvince = GetProvince(int32_t(capital));
  const CProvince* actingProvince = GetProvince(int32_t(actingCapital));
  if (real && !(capitalProvince && capitalProvince->GetController() == this) &&
      !(actingProvince && actingProvince->GetController() == this)) {
    actingCapital = capital;
    int32_t best = 0;
    const uint32_t culture = ruler_ && world ? world->GetCulture(*ruler_) : 0;
    for (auto it = controlledProvinces.Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CProvince* p = GetProvince(int32_t(it.GetElement()));
      if (!p) continue;
      int32_t s = p->IsCoreOf(*this) ? 101 : 1;
      if (uint32_t(p->GetCulture()) == culture) s += 20;
      if (ruler_ && world && uint32_t(p->GetReligion()) == world->GetReligion(*ruler_)) s += 10;
      if (const CTerritoryBlock* block = p->GetTerritoryBlock()) s += block->GetMemberCount();
      int32_t v = int32_t(float(s) - ProvinceDistance(capital, it.GetElement()));
      if (v < 1) v = 1;
      if (v > best) {
        best = v;
        actingCapital = it.GetElement();
      }
    }
  }

  // A realm without land ends; a dissolved country is not touched again.
  if (real && CountRulerDemesne() == 0) {
    if (ruler_ && world) {
      if (IsAlive(*ruler_)) {
        if (GetVassals().IsEmpty() || PlayerType[id % CountryTagCount] != Player::Computer) DissolveInto(id, 0);
      } else if (EventHooks().Today().ToDayNumber() > ruler_->GetDeathDate().ToDayNumber()) {
        DissolveInto(id, 0);
      }
    }
    return 0;
  }

  if (const CProvince* p = GetProvince(int32_t(capital)); !p || p->GetOwner() != this) ClearCapital(*this);

  ForwardEventToUnits(event);

  // The ruler's first title decides the tag: reorder his titles, or take the tag of a higher title.
  if (EventHooks().IsHostOrSinglePlayer() && ruler_ && world) {
    const std::vector<CTitle*> titles = world->GetTitleList(*ruler_);
    CTitle* own = titles.empty() ? nullptr : world->GetTitle(id);
    if (own && world->GetTitleId(*titles.front()) != id) {
      CTitle* primary = titles.front();
      CCharacter* holder = world->GetCurrentHolder(*own);
      const int32_t primaryWeight = primary->GetTierWeight();
      const int32_t ownWeight = own->GetTierWeight();
      if (holder == ruler_ && primaryWeight == ownWeight) {
        std::vector<CTitle*> kept;
        for (CTitle* title : titles) {
          if (title->GetTierWeight() < ownWeight) break;
          ruler_->RemoveTitle(title);
          if (title != own) kept.push_back(title);
        }
        ruler_->AddTitle(own);
        for (CTitle* title : kept) ruler_->AddTitle(title);
      } else if (holder == ruler_ && primaryWeight < ownWeight) {
        // The country's own title ranks higher: it stays first soon enough.
      } else {
        const uint32_t newId = world->GetTitleId(*primary);
        if (!Countries[newId]) ExecuteEventNow(std::make_unique<CChangeTagRecord>(GetId(), newId));
      }
    }
  }

  if (government == 1 || government == 2 || government == 3) laws_.EnactLaw(Law::Elective);
  return 0;
}

int CCountry::OnGameStarted(CQZEvent&) {
  const CDayHooks& hooks = DayHooks();
  ComputeMilitaryStrength();
  ChooseCapital();
  if (IsHuman()) {
    if (hooks.clearFogSwitch) hooks.clearFogSwitch();
    if (hooks.refreshView) hooks.refreshView(*this);
  }
  ClampBudgetLevels();
  CountInfidelDemesne();
  UpdateCoastalFlag();
  RebuildCapitalDistances();
  RebuildNeighbours();
  const CEventHooks& events = EventHooks();
  if (events.IsSessionActive() && !events.IsHostOrSinglePlayer()) {
    if (const auto& clear = GameHooks().clearBootupReadyPending) clear();
  }
  for (auto it = units_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (hooks.refreshUnitPicture) hooks.refreshUnitPicture(*it.GetElement());
  units_.UpdateFlags();
  CProvince::ClearConnectedCounts(this);
  ActivateAgents();
  const ScenarioInfo* info = Globals().GetScenarioInfo();
  const bool saved = info && info->savedGame;
  if (!saved) DriftRelations(false);
  if (events.IsHostOrSinglePlayer() && hooks.pickFirstRandomEvent) hooks.pickFirstRandomEvent(*this);
  if (!saved) {
    if (atWar)
      lastWar = events.Today();
    else
      lastPeace = events.Today();
  }
  // The host fills every council and sends the changes; a client's orders for the other realms' courts
  // would only be refused there.
  if (events.IsHostOrSinglePlayer()) AssignCourtPositions();
  return 0;
}
