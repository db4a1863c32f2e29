#include "country/globals.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "app/shell_hooks.h"
#include "character/block_reading.h"
#include "character/character.h"
#include "character/character_hooks.h"
#include "character/character_walk.h"
#include "character/realm_epoch.h"
#include "character/relation.h"
#include "character/written_lists.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/named_value_dictionary.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "core/switches.h"
#include "core/text_helpers.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/crusade.h"
#include "country/day_hooks.h"
#include "country/relation_drift.h"
#include "country/top_liege_memo.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/flag_event.h"
#include "events/game_clock.h"
#include "events/qz_event.h"
#include "gfx/sprite.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/war.h"
#include "military/war_list.h"

namespace {

constexpr uint32_t RebeId = 1422;
constexpr uint32_t ReligionCount = 5;
// A liege chain read from a file may loop: no walk takes more steps than there are countries.
constexpr uint32_t MaxLiegeSteps = CGlobals::CountryCount;
// The daily walks over every country and ruler read one or two lines of each, lines no other work of
// the day has left cached: each walk asks for the lines this many places ahead, so that their loads
// overlap instead of waiting one after another.
constexpr uint32_t FetchAhead = 16;

// The rulers met on one walk up a liege chain. Chains are short: a few entries searched in turn, and
// a hash set only for a chain that grows long.
class CSeenLieges {
public:
  void Restart(const CCharacter* first) {
    few_.clear();
    many_.clear();
    few_.push_back(first);
  }
  // False when met before.
  bool Insert(const CCharacter* c) {
    if (!many_.empty()) return many_.insert(c).second;
    if (std::find(few_.begin(), few_.end(), c) != few_.end()) return false;
    few_.push_back(c);
    if (few_.size() > 16) many_.insert(few_.begin(), few_.end());
    return true;
  }

private:
  std::vector<const CCharacter*> few_;
  std::unordered_set<const CCharacter*> many_;
};

// By country, the ruler whose vassal list the last character table wrote or found still right, and the
// country it was copied from (none: nothing kept). One table for the one global state.
struct CListedVassals {
  const CCharacter* ruler = nullptr;
  const CCountry* country = nullptr;
};
CListedVassals g_listedVassals[CGlobals::CountryCount];

void Trace(const char* text) {
  if (DebugSwitch()) LogDebug("%s", text);
}

template <class Visit>
void ForEachCountry(Visit visit) {
  for (uint32_t id = 0; id < CGlobals::CountryCount; ++id)
    if (CCountry* country = Countries[id]) visit(id, *country);
}

template <class Visit>
void ForEachCharacter(Visit visit) {
  CCharacterList* all = AllCharacters();
  if (!all) return;
  for (auto it = all->characters.Begin(); !it.IsEnd(); it.PostIncrement()) visit(*it.GetElement());
}

template <class Visit>
void ForEachDivision(CCountry& country, Visit visit) {
  const CUnitList& units = country.GetUnits();
  for (auto u = units.Begin(); !u.IsEnd(); u.PostIncrement()) {
    const CList<CDivision*>& divisions = u.GetElement()->GetDivisions();
    for (auto d = divisions.Begin(); !d.IsEnd(); d.PostIncrement()) visit(*d.GetElement());
  }
}

// Most of these lists are empty already: only the head is looked at then, which spares the walk over
// every character the rest of each list (an empty list has no head and no tail and counts 0).
template <class T>
void EmptyList(CList<T>& list) {
  if (list.GetHeadNode()) list.RemoveAll();
}

// What the day's relation phase does with an active relation: a truce sets its countries' truce flags,
// kinds 2..4 join the relation caches (JoinRelationCaches); a marriage, the most common, does nothing.
bool SetsFlagsOrCaches(uint32_t kind) {
  return kind == RelationKind::Truce || kind == RelationKind::Alliance || kind == RelationKind::Friendship ||
         kind == RelationKind::Rivalry;
}

CCharacter* LiegeOf(const CCharacter& character) {
  const ICharacterWorld* world = CharacterWorld();
  return world ? world->GetLiege(character) : character.GetLiege();
}

}  // namespace

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CDayHooks g_dayHooks;

namespace {
uint64_t marriageableChanges = 1;
}  // namespace

uint64_t CGlobals::MarriageableChanges() { return marriageableChanges; }

CGlobals::CGlobals() : flags_(std::make_unique<CNamedValueDictionary>()) {}

CGlobals::~CGlobals() = default;

int CGlobals::Init() {
  ::SetScenarioInfo(std::make_unique<ScenarioInfo>());
  return 0;
}

void CGlobals::Shutdown() {
  marriageable_.clear();
  ++marriageableChanges;
  ::SetScenarioInfo(nullptr);
  DestroySpriteTable();
}

ScenarioInfo* CGlobals::GetScenarioInfo() const { return ::GetScenarioInfo(); }

void CGlobals::SetScenarioInfo(std::unique_ptr<ScenarioInfo> info) { ::SetScenarioInfo(std::move(info)); }

void CGlobals::SetStartDate(const CDate& date) {
  startDate_ = date;
  if (CGameClock* clock = GetGameClock()) clock->SetDate(date);
}

void CGlobals::SetName(const char* name) { CopyString(name ? name : "", name_); }

CWarList& CGlobals::Wars() { return GetWarList(); }

void CGlobals::ForgetMarriageable(CCharacter* character) {
  if (std::erase(marriageable_, character) != 0) ++marriageableChanges;
}

// --- Events ---

int CGlobals::HandleEvent(CQZEvent& event) {
  // The rulers gathered for a month's turn or the game start serve only the countries' part of it.
  RulerDriftTable().Retire();
  switch (event.GetType()) {
    case _CQZEVT_TIMER_DAY_:
      Trace("TimerDay: GLOBAL-Phase 1\n");
      RebuildCharacterTable();
      Trace("TimerDay: GLOBAL-Phase 2\n");
      RebuildRelationFlags();
      Trace("TimerDay: GLOBAL-Phase 3\n");
      RebuildWarFlags();
      Trace("TimerDay: GLOBAL-Phase 4\n");
      // Only those found dead by phase 1 can have a command to end: phases 2 and 3 touch relations,
      // flags and wars, no one's life, death or command, and no character comes or goes.
      RefreshLeadersAmong(dead_);
      dead_.clear();
      Trace("TimerDay: GLOBAL-Phase 5\n");
      KillEmptyDivisions();
      // Phase 6 is the offer to the handler list, which nothing fills.
      Trace("TimerDay: GLOBAL-Phase 6\n");
      break;
    case _CQZEVT_TIMER_MONTH_:
      BuildRanking();
      MonthlyUpdate();
      RulerDriftTable().Build(EventHooks().Today().ToDayNumber());
      break;
    case _CQZEVT_GAME_STARTED_:
      RebuildCharacterTable();
      RebuildRelationFlags();
      MonthlyUpdate();
      BuildRanking();
      RebuildWarFlags();
      RebuildNeighbourRealms();
      RulerDriftTable().Build(EventHooks().Today().ToDayNumber());
      break;
    case _CQZEVT_SET_FLAG_:
    case _CQZEVT_INC_FLAG_: {
      std::string name;
      int16_t value = 0;
      // A message whose name does not fit its length is dropped.
      if (!ReadFlagEvent(event, name, value)) break;
      if (event.GetType() == _CQZEVT_SET_FLAG_)
        flags_->Set(name.c_str(), value);
      else
        flags_->Increase(name.c_str(), value);
      break;
    }
    default:
      break;
  }
  return 0;
}

// --- GLOBAL phases ---

void CGlobals::RebuildCharacterTable() {
  dead_.clear();
  livingWomen_ = 0;
  // Which countries' rulers must have their vassal lists written afresh today: those whose country's
  // list changed below, or one of whose vassals has a new ruler (a handle in the list).
  bool rewrite[CountryCount] = {};
  // The country whose list holds each country, plus one (0: none).
  uint16_t lordOf[CountryCount] = {};
  // The countries' vassal lists in one pass over the countries, so that each ruler's list below is a
  // copy of his country's. Most days bring the same vassals: the nodes are written over in place, and
  // the holdings count as changed only when a list comes out other than it was. Each country's ruler is
  // taken on the way (the list and the ruler share a line of the country), so that the passes below
  // need not visit a country to learn whether it has a ruler or who he is: only a ruler's vassal list is
  // copied from his country's.
  bool vassalsChanged = false;
  std::fill(std::begin(rulers_), std::end(rulers_), nullptr);
  ForEachCountry([&](uint32_t id, CCountry& country) {
    if (const CCountry* ahead = Countries[id + FetchAhead]) __builtin_prefetch(ahead->RulerLine());
    rulers_[id] = country.GetRuler();
    CList<uint32_t>& list = country.vassals;
    bool marked = list.IsIterating();
    for (auto* node = list.GetHeadNode(); node && !marked; node = node->next) marked = node->deleted != 0;
    if (marked) {
      list.RemoveAll();
      vassalsChanged = true;
      rewrite[id] = true;
    }
    vassalCursors_[id] = list.GetHeadNode();
  });
  const ICharacterWorld* world = CharacterWorld();
  const std::vector<CCharacter*>* lieges = world && world->LiegesAreRecords() ? &RulerLieges().All() : nullptr;
  for (uint32_t id = 1; id < CountryCount; ++id) {
    const CCharacter* ruler = rulers_[id];
    if (!ruler) continue;
    const CCharacter* liege = lieges ? (*lieges)[id] : LiegeOf(*ruler);
    if (!liege) continue;
    CCountry* lord = liege->GetCountry();
    if (!lord || lord->GetRuler() != liege) continue;
    const uint32_t lordId = lord->GetCountryId() % CountryCount;
    lordOf[id] = uint16_t(lordId + 1);
    CList<uint32_t>::Node*& at = vassalCursors_[lordId];
    if (at && Countries[lordId] == lord) {
      if (at->element != id) {
        at->element = id;
        vassalsChanged = true;
        rewrite[lordId] = true;
      }
      at = at->next;
    } else {
      lord->vassals.AddTail(id);
      vassalsChanged = true;
      rewrite[lordId] = true;
    }
  }
  // What is left past each cursor is no longer a vassal.
  ForEachCountry([&](uint32_t id, CCountry& country) {
    for (auto* node = vassalCursors_[id]; node;) {
      auto* next = node->next;
      country.vassals.RemoveNode(CList<uint32_t>::Iterator(node));
      vassalsChanged = true;
      rewrite[id] = true;
      node = next;
    }
    vassalCursors_[id] = nullptr;
  });
  if (vassalsChanged) HoldingsChanged();
  // The rulers' handles in one run over their records, each fetched a few rulers ahead. What the table
  // asks of a ruler further on is taken on the same run, so that no later pass visits his record again:
  // whether he is of the country he rules (his country index its id) and whether he is a placeholder.
  constexpr uint32_t Ahead = 8;
  constexpr uint8_t InHisSlot = 1, Placeholder = 2;
  uint8_t rulerMarks[CountryCount] = {};
  for (uint32_t id = 0; id < CountryCount; ++id) {
    if (id + Ahead < CountryCount && rulers_[id + Ahead]) __builtin_prefetch(rulers_[id + Ahead]);
    if (const CCharacter* ruler = rulers_[id])
      rulerMarks[id] =
          uint8_t((ruler->GetCountryIndex() == id ? InHisSlot : 0) | (ruler->IsPlaceholder() ? Placeholder : 0));
    const CObjectId handle = rulers_[id] ? rulers_[id]->GetId() : NullObjectId;
    if (rulerIds_[id] == handle) continue;
    rulerIds_[id] = handle;
    if (lordOf[id]) rewrite[lordOf[id] - 1] = true;
  }
  const CEventHooks& hooks = EventHooks();
  const int32_t today = hooks.Today().ToDayNumber();
  const bool host = hooks.IsHostOrSinglePlayer();
  CCharacterList* all = AllCharacters();
  if (!all) {
    living_.clear();
    walkHolds_ = false;
    return;
  }
  CWrittenLists& written = WrittenLists();
  const bool trusted = written.deletions == written.deletionsSeen;
  written.deletionsSeen = written.deletions;
  // The last walk's findings hold when no one left, died or was found dead since, and each country's
  // ruler that the walk would take for one (a character of that country) is the one it found. Those
  // who joined since at the tail of the list (the day's births) are walked on their own.
  const CCountedCharacterList& list = all->characters;
  const CWalkKey key{list.GetChanges(), list.GetReshapes(), LifeEpoch(), host};
  const std::vector<CCharacter*>* order = nullptr;
  bool grown = false;
  if (trusted && walkHolds_ && !(walkKey_ == key) && walkKey_.listReshapes == key.listReshapes &&
      walkKey_.lifeEpoch == key.lifeEpoch && walkKey_.host == key.host) {
    order = &all->InOrder();
    grown = order->size() >= walkCount_ && order->size() - walkCount_ == key.listChanges - walkKey_.listChanges;
  }
  bool reuse = trusted && walkHolds_ && (walkKey_ == key || grown);
  for (uint32_t id = 0; reuse && id < CountryCount; ++id)
    if (rulerMarks[id] == InHisSlot && walkRulers_[id] != rulers_[id]) reuse = false;
  if (!reuse) {
    living_.clear();
    std::fill(std::begin(walkRulers_), std::end(walkRulers_), nullptr);
  }
  // A ruler's list is kept when the table wrote it last time from the same country and nothing it
  // copies has changed since; the lists written by others since then are written afresh.
  bool listedToday[CountryCount] = {};
  auto isRuler = [&](const CCharacter& c, uint32_t& index) {
    index = c.GetCountryIndex();
    return index < CountryCount && rulers_[index] == &c;
  };
  // A list written while his country first gathers its vassals is written twice over (the gathering
  // writes it too): it is kept by nobody, so that the next table writes it once.
  CListedVassals* listed = g_listedVassals;
  auto isKept = [&](const CCharacter& c, uint32_t index) {
    return !rewrite[index] && listed[index].ruler == &c && listed[index].country == Countries[index];
  };
  auto writeVassals = [&](CCharacter& c, uint32_t index) {
    walkRulers_[index] = &c;
    listedToday[index] = true;
    if (isKept(c, index)) return;
    const size_t notes = written.vassals.size();
    c.RebuildVassalList(rulerIds_);  // which notes him
    const bool once = written.vassals.size() == notes + 1;
    listed[index] = {once ? &c : nullptr, once ? Countries[index] : nullptr};
  };
  if (!trusted) {
    // A character or a country was deleted since: every character's lists are looked at, and the rulers'
    // lists written and noted afresh.
    written.relationCaches.clear();
    written.vassals.clear();
    std::fill(std::begin(g_listedVassals), std::end(g_listedVassals), CListedVassals());
    ForEachCharacterFetchedAhead<&CCharacter::vassals>([&](CCharacter& c) {
      EmptyList(c.allies);
      EmptyList(c.friends);
      EmptyList(c.rivals);
      if (!c.IsAliveOn(today, host)) {
        dead_.push_back(&c);
        return;
      }
      if (c.IsPlaceholder()) return;
      living_.push_back(&c);
      if (c.IsFemale()) ++livingWomen_;
      if (uint32_t index = 0; isRuler(c, index))
        writeVassals(c, index);
      else
        EmptyList(c.vassals);
    });
  } else {
    // Only the noted characters' lists can hold anything. The relation caches are refilled by the next
    // phase. A vassal list is emptied for the living who no longer rule; the dead and the placeholders
    // keep theirs, untouched from now on. The rulers' lists that are written again below are noted
    // afresh then; the others stay noted.
    for (CCharacter* c : written.relationCaches) {
      EmptyList(c->allies);
      EmptyList(c->friends);
      EmptyList(c->rivals);
    }
    written.relationCaches.clear();
    std::vector<CCharacter*>& vassalLists = written.vassals;
    for (size_t i = std::min(written.notedByTable, vassalLists.size()); i < vassalLists.size(); ++i)
      if (const uint32_t index = vassalLists[i]->GetCountryIndex(); index < CountryCount) rewrite[index] = true;
    size_t kept = 0;
    for (CCharacter* c : vassalLists) {
      if (!c->vassals.GetHeadNode() || !c->IsAliveOn(today, host) || c->IsPlaceholder()) continue;
      if (uint32_t index = 0; isRuler(*c, index)) {
        if (isKept(*c, index)) vassalLists[kept++] = c;
        continue;
      }
      EmptyList(c->vassals);
    }
    vassalLists.resize(kept);
    if (reuse) {
      // The living, the dead and the women are as the walk found them; each ruler it found is one still.
      dead_ = walkDead_;
      livingWomen_ = walkWomen_;
      for (uint32_t id = 0; id < CountryCount; ++id)
        if (CCharacter* ruler = walkRulers_[id]; ruler && rulers_[id] == ruler && (rulerMarks[id] & InHisSlot))
          writeVassals(*ruler, id);
    }
    // Of each character only what stands first is read: his life, handle, country and sex.
    auto visit = [&](CCharacter& c) {
      if (!c.IsAliveOn(today, host)) {
        dead_.push_back(&c);
        return;
      }
      if (c.IsPlaceholder()) return;
      living_.push_back(&c);
      if (uint32_t index = 0; isRuler(c, index)) writeVassals(c, index);
      if (c.IsFemale()) ++livingWomen_;
    };
    if (!reuse)
      ForEachCharacterFetchedAhead<&CCharacter::female>(visit);
    else if (grown)
      for (size_t i = walkCount_; i < order->size(); ++i)
        if (CCharacter* c = (*order)[i]) visit(*c);
  }
  if (!reuse || grown) {
    walkDead_ = dead_;
    walkWomen_ = livingWomen_;
    walkKey_ = key;
    walkCount_ = all->InOrder().size();
    walkHolds_ = true;
  }
  for (uint32_t id = 0; id < CountryCount; ++id)
    if (!listedToday[id]) listed[id] = CListedVassals();
  written.notedByTable = written.vassals.size();
}

void CGlobals::RebuildRelationFlags() {
  ClearRelationFlags();
  CRelationList* relations = GetRelationList();
  if (!relations) return;
  // Marriages, ended or not, are left as they are (an ended one still names a widow's late husband):
  // only the other relations are walked.
  relations->ForEachOtherThanMarriage([](CRelation* relation) {
    // The parties are looked up (each a search of the handles) only for a relation that uses them.
    if (!relation->GetEndDate().IsZero()) {
      if (CCharacter* a = relation->GetPrimary()) a->RemoveRelationRecord(relation);
      if (CCharacter* b = relation->GetSecondary()) b->RemoveRelationRecord(relation);
      return true;
    }
    if (!SetsFlagsOrCaches(relation->GetKind())) return false;
    CCharacter* a = relation->GetPrimary();
    CCharacter* b = relation->GetSecondary();
    if (!a || !b || !relation->IsActive()) return false;
    if (relation->GetKind() == RelationKind::Truce) {
      CCountry* ca = a->GetCountry();
      CCountry* cb = b->GetCountry();
      if (ca && cb) JoinTruceFlags(*ca, *cb);
    } else {
      JoinRelationCaches(*a, *b, relation->GetKind());
    }
    return false;
  });
}

void CGlobals::RebuildWarFlags() {
  for (uint32_t id = 0; id < CountryCount; ++id) {
    // The flags and the strength share one line of each country. Most countries are at peace and their
    // flags clear already: their line is read and left clean, written only where a flag is set.
    if (CCountry* ahead = Countries[id + FetchAhead]) __builtin_prefetch(&ahead->atWar);
    warCounts_[id] = 0;
    spareStrength_[id] = 0.0f;
    if (CCountry* country = Countries[id]) {
      spareStrength_[id] = country->militaryStrength;
      if (country->atWar) country->atWar = 0;
      country->atWarWith.Clear();
      for (uint8_t& flag : country->atWarWithReligion)
        if (flag) flag = 0;
    }
  }
  auto countryOf = [](const CCharacter* c) { return c ? c->GetCountry() : nullptr; };
  CWarList& wars = Wars();
  wars.ForEach([&](CWar& war) {
    CCharacter* attacker = war.GetAttacker();
    CCharacter* defender = war.GetDefender();
    CCountry* a = countryOf(attacker);
    CCountry* d = countryOf(defender);
    if (war.IsValid() && a && d) {
      const uint32_t aId = a->GetCountryId() % CountryCount;
      const uint32_t dId = d->GetCountryId() % CountryCount;
      a->atWar = 1;
      d->atWar = 1;
      a->atWarWith[dId] = 1;
      d->atWarWith[aId] = 1;
      if (defender->GetReligion() < ReligionCount) a->atWarWithReligion[defender->GetReligion()] = 1;
      if (attacker->GetReligion() < ReligionCount) d->atWarWithReligion[attacker->GetReligion()] = 1;
      ++warCounts_[aId];
      ++warCounts_[dId];
      return;
    }
    if (a && d) {
      a->atWarWith[d->GetCountryId() % CountryCount] = 0;
      d->atWarWith[a->GetCountryId() % CountryCount] = 0;
    }
    wars.Destroy(&war);
  });
  for (CWar* war : wars.Wars()) {
    CCountry* a = countryOf(war->GetAttacker());
    CCountry* d = countryOf(war->GetDefender());
    if (!a || !d) continue;
    const uint32_t aId = a->GetCountryId() % CountryCount;
    const uint32_t dId = d->GetCountryId() % CountryCount;
    const float m =
        std::min(a->militaryStrength / float(warCounts_[aId]), d->militaryStrength / float(warCounts_[dId]));
    spareStrength_[aId] -= m;
    spareStrength_[dId] -= m;
  }
}

void CGlobals::RefreshLeaders() {
  std::vector<CCharacter*> all;
  ForEachCharacter([&](CCharacter& c) { all.push_back(&c); });
  RefreshLeadersAmong(all);
}

// A dead commander leaves his division, then every division of a real country keeps its leader rule. The
// walk over the divisions also notes the empty ones for phase 5 on the host: looking up a leader changes
// no division's men.
void CGlobals::RefreshLeadersAmong(const std::vector<CCharacter*>& candidates) {
  const CEventHooks& hooks = EventHooks();
  const int32_t today = hooks.Today().ToDayNumber();
  const bool host = hooks.IsHostOrSinglePlayer();
  for (CCharacter* c : candidates) {
    if (c->IsAliveOn(today, host) || !c->IsCommanding()) continue;
    if (auto* division = dynamic_cast<CDivision*>(FindDynamicObject(c->GetCommandedUnit())))
      division->SetLeader(nullptr);
    c->ClearCommandedUnit();
  }
  emptyDivisions_.clear();
  std::vector<std::pair<CCountry*, CDivision*>>* empty = host ? &emptyDivisions_ : nullptr;
  ForEachCountry([empty](uint32_t id, CCountry& country) {
    if (const CCountry* ahead = Countries[id + FetchAhead]) __builtin_prefetch(&ahead->GetUnits());
    if (!IsRealCountry(id)) return;
    ForEachDivision(country, [&](CDivision& division) {
      division.ApplyLeaderRule();
      if (empty && division.GetTotalMen() < 1) empty->emplace_back(&country, &division);
    });
  });
}

// A division killed changes no other's men: each one phase 4 found is killed in turn.
void CGlobals::KillEmptyDivisions() {
  for (const auto& [country, division] : emptyDivisions_) country->IssueKillDivision(*division, 0, 0);
  emptyDivisions_.clear();
}

// --- Monthly ---

void CGlobals::BuildRanking() {
  for (uint32_t id = 0; id < CountryCount; ++id) {
    const CCountry* country = Countries[id];
    ranking_[id] = {id, country && IsRealCountry(id) ? country->GetRankingScore() : -1.0f};
  }
  // Equal scores go by id, so that every machine ranks alike.
  std::sort(std::begin(ranking_), std::end(ranking_), [](const CRankingEntry& a, const CRankingEntry& b) {
    return a.score != b.score ? a.score > b.score : a.countryId < b.countryId;
  });
}

void CGlobals::MonthlyUpdate() {
  marriageable_.clear();
  ++marriageableChanges;
  const auto& loyaltyChange = DayHooks().monthlyLoyaltyChange;
  if (const auto& begin = DayHooks().beginMonthlyLoyalty) begin();
  const int32_t today = EventHooks().Today().ToDayNumber();
  for (CCharacter* c : living_) {
    if (c->IsFemale() && c->GetAgeOn(today) >= 16 && !CCharacter::FromObjectId(c->GetSpouseId()) &&
        IsRealCountry(c->GetCountryIndex()))
      marriageable_.push_back(c);
    c->SetLoyalty(c->GetLoyalty() + (loyaltyChange ? loyaltyChange(*c) : 0.0f));
  }

  ForEachCountry([](uint32_t, CCountry& country) {
    country.realmLevies = 0.0f;
    country.topRealmLevies = 0.0f;
  });
  const auto& levyTotal = CountryHooks().levyTotal;
  CSeenLieges seen;
  for (int32_t id = 0; id <= MaxProvinceId; ++id) {
    CProvince* province = GetProvince(id);
    CCountry* owner = province ? province->GetOwner() : nullptr;
    if (!owner) continue;
    const float v = levyTotal ? levyTotal(province, false) : 0.0f;
    owner->realmLevies += v;
    owner->topRealmLevies += v;
    const CCharacter* ruler = owner->GetRuler();
    if (!ruler) continue;
    seen.Restart(ruler);
    const CCharacter* at = ruler;
    for (uint32_t steps = 0; steps < MaxLiegeSteps; ++steps) {
      const CCharacter* liege = LiegeOf(*at);
      if (!liege || liege == at || !seen.Insert(liege)) break;
      if (CCountry* country = liege->GetCountry()) {
        country->realmLevies += v;
        country->topRealmLevies += v;
      }
      at = liege;
    }
  }
  ForEachCountry([](uint32_t, CCountry& country) {
    if (country.IsIndependent()) return;
    if (const CCountry* top = country.GetTopLiege(); top && top != &country)
      country.topRealmLevies = top->topRealmLevies;
  });
  RebuildNeighbourRealms();
}

namespace {

// The realm epoch of the last whole pass of RebuildNeighbourRealms (0: none stands).
uint64_t g_neighbourRealmsEpoch = 0;

}  // namespace

void CGlobals::RebuildNeighbourRealms() {
  // The neighbours and the realms' borders are built from who holds what and who rules whom alone,
  // whose every change the realm epoch counts (the records' own writers only): while it stands since
  // the last whole pass, every country's neighbours stand and each realm lists every realm it borders.
  const ICharacterWorld* world = CharacterWorld();
  const uint64_t epoch = RealmEpoch();
  if (world && world->LiegesAreRecords() && g_neighbourRealmsEpoch == epoch) return;
  g_neighbourRealmsEpoch = 0;
  // Every province's owner once: the countries' rebuilding changes no owner.
  std::vector<CCountry*> owners(size_t(MaxProvinceId) + 1);
  for (int32_t id = 0; id <= MaxProvinceId; ++id)
    if (const CProvince* province = GetProvince(id)) owners[size_t(id)] = province->GetOwner();
  // Each country's neighbours in id order, taken while its list is fresh from the rebuilding: no
  // country's rebuilding reads a realm's neighbours or changes a top liege, so the realms are told of
  // each other in the order of a pass after all the rebuilding. A country's list holds exactly the ids
  // its flags set (both are written together only there), so the ids need no second look at the flags.
  std::vector<uint32_t> bordering;
  ForEachCountry([&owners, &bordering](uint32_t a, CCountry& ca) {
    ca.RebuildNeighbours(&owners);
    if (!IsRealCountry(a)) return;
    bordering.clear();
    for (auto it = ca.neighbours.Begin(); !it.IsEnd(); it.PostIncrement()) bordering.push_back(it.GetElement());
    std::sort(bordering.begin(), bordering.end());
    CCountry* ta = nullptr;
    for (uint32_t b : bordering) {
      if (b >= CountryCount || !IsRealCountry(b)) continue;
      CCountry* cb = Countries[b];
      if (!cb) continue;
      if (!ta) ta = ca.GetTopLiege();
      CCountry* tb = cb->GetTopLiege();
      if (!ta || !tb || ta == tb) continue;
      if (!ta->neighbourRealms.Contains(tb->GetCountryId())) ta->neighbourRealms.AddTail(tb->GetCountryId());
      if (!tb->neighbourRealms.Contains(ta->GetCountryId())) tb->neighbourRealms.AddTail(ta->GetCountryId());
    }
  });
  if (RealmEpoch() == epoch) g_neighbourRealmsEpoch = epoch;
}

// --- Set-up and end of a game ---

void CGlobals::PurgeDeadCharacters() {
  CCharacterList* all = AllCharacters();
  if (!all) return;
  const int32_t today = EventHooks().Today().ToDayNumber();
  auto resolves = [](const CObjectId& id) { return CCharacter::FromObjectId(id) != nullptr; };
  CCountedCharacterList& list = all->characters;
  std::unordered_set<const CCharacter*> purged;
  for (auto it = list.Begin(); !it.IsEnd();) {
    const auto at = it;
    it.PostIncrement();
    CCharacter* c = at.GetElement();
    if (c->IsAlive() || c->IsPlaceholder() || c->IsRuler() || !c->GetTitles().IsEmpty() || !c->GetClaims().IsEmpty())
      continue;
    if (c->GetDeathDate().ToDayNumber() >= today - 360) continue;
    if (resolves(c->GetFatherId()) || resolves(c->GetMotherId())) continue;
    if (!c->GetChildren().IsEmpty() || !c->GetSpouseId().IsNull()) continue;
    if (CCountry* country = c->GetCountry()) country->RemoveCharacter(c);
    purged.insert(c);
    list.RemoveNode(at);
    delete c;
  }
  // A character who died since the last rebuild may still stand in the tables.
  if (purged.empty()) return;
  std::erase_if(living_, [&](CCharacter* c) { return purged.count(c) != 0; });
  walkHolds_ = false;
  if (std::erase_if(marriageable_, [&](CCharacter* c) { return purged.count(c) != 0; }) != 0) ++marriageableChanges;
}

void CGlobals::EndOfGameCleanup() {
  walkHolds_ = false;
  living_.clear();
  dead_.clear();
  emptyDivisions_.clear();
  livingWomen_ = 0;
  marriageable_.clear();
  ++marriageableChanges;
}

void CGlobals::ResetPlayerTypes() {
  std::fill(std::begin(PlayerType), std::end(PlayerType), Player::Computer);
  PlayerType[RebeId] = Player::Rebels;
}

// --- The globaldata block ---

int CGlobals::Read(CParser& parser) {
  fantasy_ = false;
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_INPUT_END) return -2;  // cut off: the block never closed
    if (statement != STATEMENT_READ) {
      const int end = parser.EndOfBlock(statement);
      if (end == 0) return 0;
      if (end == -1) return -2;
      continue;
    }
    const uint32_t key = parser.lhs.id;
    switch (key) {
      case KW_STARTDATE:
      case KW_ENDDATE:
      case KW_WAR: {
        if (!OpensBlock(parser)) {
          parser.ReportError("No Left Curly");
          break;
        }
        if (key == KW_WAR) {
          auto war = std::make_unique<CWar>();
          const int answer = FinishBlock(parser, war->Read(parser));
          Wars().Add(std::move(war));
          if (answer != 0) return -2;
          break;
        }
        CDate date;
        if (FinishBlock(parser, date.Read(parser)) != 0) return -2;
        if (key == KW_STARTDATE)
          SetStartDate(date);
        else
          endDate_ = date;
        break;
      }
      case KW_FLAGS:
        if (OpensBlock(parser)) flags_->Read(parser);
        break;
      case KW_PAPACY:
      case KW_CRUSADE: {
        // The crusade and the papacy read their own blocks; without them the block is passed over.
        CPapacy* papacy = GetPapacy();
        CCrusade* crusade = GetCrusade();
        int answer = 0;
        if (!OpensBlock(parser) || (key == KW_PAPACY ? !papacy : !crusade))
          answer = SkipValue(parser);
        else
          answer = FinishBlock(parser, key == KW_PAPACY ? papacy->Read(parser) : crusade->Read(parser));
        if (answer != 0) return -2;
        break;
      }
      case KW_DESC:
        fantasy_ = true;
        if (SkipValue(parser) != 0) return -2;
        break;
      default:
        parser.ReportError("Globals : Unexpected field");
        return -2;
    }
  }
}

CSaveNode* CGlobals::Write() const {
  auto* block = new CSaveBlockNode();
  auto add = [&](uint32_t key, CSaveNode* value) { block->AddChild(new CSavePairNode(key, value)); };
  const CGameClock* clock = GetGameClock();
  add(KW_STARTDATE, (clock ? *clock->GetDate() : startDate_).Write());
  add(KW_ENDDATE, endDate_.Write());
  if (fantasy_) add(KW_DESC, new CSaveStringNode("fantasy"));
  Trace("Saving:   -top of global\n");
  for (CWar* war : GetWarList().Wars())
    if (CCharacter::FromObjectId(war->attacker) && CCharacter::FromObjectId(war->defender)) add(KW_WAR, war->Write());
  Trace("Saving:   -wars written\n");
  add(KW_FLAGS, flags_->Write());
  Trace("Saving:   -flags written\n");
  if (const CPapacy* papacy = GetPapacy()) {
    add(KW_PAPACY, papacy->Write());
    Trace("Saving:   -papacy written\n");
  }
  if (const CCrusade* crusade = GetCrusade()) {
    add(KW_CRUSADE, crusade->Write());
    Trace("Saving:   -crusades written\n");
  }
  return block;
}

CGlobals& Globals() {
  static CGlobals globals;
  return globals;
}

void FillGlobalSlots() {
  CShellHooks& shell = ShellHooks();
  shell.initGlobals = [] { Globals().Init(); };
  shell.shutdownGlobals = [] { Globals().Shutdown(); };
  shell.resetPlayerTypes = CGlobals::ResetPlayerTypes;

  CEventHooks& events = EventHooks();
  events.globalState = [](CQZEvent& event) { return Globals().HandleEvent(event); };
  events.startDate = [] { return Globals().GetStartDate(); };
  events.livingCharacters = []() -> const std::vector<CCharacter*>& { return Globals().GetLivingCharacters(); };

  CCharacterHooks& characters = CharacterHooks();
  characters.livingCount = [] { return Globals().GetLivingCount(); };
  characters.livingWomenCount = [] { return Globals().GetLivingWomenCount(); };

  CGameHooks& game = GameHooks();
  game.globalData = [](CParser& parser) { return Globals().Read(parser); };
  game.rebuildCharacterTable = [] { Globals().RebuildCharacterTable(); };
  game.pruneCharacters = [] { Globals().PurgeDeadCharacters(); };
  game.emptyGlobalLists = [] {
    GetWarList().DestroyAll();
    Globals().EndOfGameCleanup();
  };
  game.endGlobalState = [] { Globals().EndOfGameCleanup(); };
  game.setGameName = [](const char* name) { Globals().SetName(name); };
  game.gameName = [] { return Globals().GetName(); };
  game.globalDataBlock = [] { return Globals().Write(); };
  game.endDate = [] { return Globals().GetEndDate(); };
  game.setEndDate = [](const CDate& date) { Globals().SetEndDate(date); };
  // The council posts the characters were read with become their countries' offices.
  game.fillCourtOffices = [] {
    for (CCharacter* character : Globals().GetLivingCharacters()) {
      const uint32_t position = character ? character->GetCourtPosition() : Court::None;
      if (position < Court::Chancellor || position > Court::Chaplain) continue;
      if (CCountry* country = character->GetCountry()) country->SetCourtPosition(position, character);
    }
  };

  CCountryHooks& country = CountryHooks();
  country.spareStrength = [](uint32_t id) { return Globals().GetSpareStrength(id); };
  country.forgetMarriageable = [](CCharacter* c) { Globals().ForgetMarriageable(c); };
}
