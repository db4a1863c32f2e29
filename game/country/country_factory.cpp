// The birth and the end of a country object: the factory by player type, countries for county holders,
// the capital, and the dissolution of a country into another with all it sets off.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "character/realm_epoch.h"
#include "core/logs.h"
#include "core/owning_list.h"
#include "core/registry.h"
#include "core/score_income.h"
#include "core/text_helpers.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "events/typed_event.h"
#include "events/value_event.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "military/unit.h"
#include "platform/random.h"

namespace {

bool g_dissolving = false;  // the guard: no dissolution starts while one moves land and people
CObjectId g_dissolvingId = NullObjectId;
// Counts the live CCountryHandlerScope objects; 0 means that no HandleEvent is on the stack and a
// dissolved country can be deleted at once.
uint32_t g_handlerDepth = 0;
std::vector<CCountry*> g_doomed;  // dissolved while a handler ran; freed when it has returned

constexpr uint32_t ReferenceProvince = 399;

// Out of the receivers' list (which defers the deletion while it dispatches) or deleted at once.
void Free(CCountry* country) {
  COwningList* receivers = EventHooks().countries;
  if (receivers && receivers->Contains(country))
    receivers->RemoveAndDelete(country);
  else
    delete country;
}

void FreeDoomed() {
  std::vector<CCountry*> doomed;
  doomed.swap(g_doomed);
  for (CCountry* country : doomed) Free(country);
}

// KILL: the unit, again in the payload.
struct CKillPayload {
  CEventHeader header;
  CObjectId unit;
};
static_assert(sizeof(CKillPayload) == 28);

class CKillEvent : public CTypedEvent<CKillPayload> {
public:
  explicit CKillEvent(const CObjectId& unit) : CTypedEvent(_CQZEVT_KILL_, unit) { GetData().unit = unit; }
};

CCountry* CountryOf(const ICharacterWorld& world, const CCharacter* c) {
  return c ? Countries[world.GetCountryId(*c)] : nullptr;
}

// Where a character of the dissolved country X goes: a parent's country, the owner of his home
// province, or the top liege above that owner; null when none fits.
CCountry* Destination(ICharacterWorld& world, CCharacter& c, const CCountry* x) {
  // Stays false when the father is unknown or belongs to X, and only then is the mother asked.
  // With the father in X and the mother in country 12, the result is country 12.
  bool triedFather = false;
  if (const CCharacter* father = world.GetFather(c)) {
    const uint32_t id = world.GetCountryId(*father);
    if (Countries[id] != x) {
      triedFather = true;
      // A father whose country no longer exists gives none, and the mother is not tried.
      if (CCountry* country = Countries[id]) return country;
    }
  }
  if (!triedFather)
    if (const CCharacter* mother = world.GetMother(c))
      if (CCountry* country = CountryOf(world, mother); country && country != x) return country;

  const CProvince* home = GetProvince(int32_t(world.GetHomeProvince(c)));
  CCountry* owner = home ? home->GetOwner() : nullptr;
  if (!owner) return nullptr;
  // A real owner other than X is the plain case. What passes this line is land owned by X itself
  // or by the none country, where only the liege of the owner's ruler can lead elsewhere.
  if (owner->GetCountryId() != NoneCountryId && owner != x) return owner;
  CCharacter* ruler = owner->GetRuler();
  if (!ruler || owner->IsIndependent()) return nullptr;
  // A ruler recorded as his own liege would lead back to the same country, so that link is cut
  // before the liege is read.
  if (world.GetLiege(*ruler) == ruler) world.ClearLiege(*ruler);
  const CCharacter* liege = world.GetLiege(*ruler);
  CCountry* liegeCountry = CountryOf(world, liege);
  if (liegeCountry && liegeCountry != owner) return liegeCountry->GetTopLiege();
  return owner;
}

}  // namespace

CCountryHandlerScope::CCountryHandlerScope() { ++g_handlerDepth; }

CCountryHandlerScope::~CCountryHandlerScope() {
  // Only the outermost scope frees. With one event handled inside another the depth goes 2, 1, 0,
  // and the parked countries last until 0, since an outer call may still be running on one of
  // them.
  if (--g_handlerDepth == 0 && !g_doomed.empty()) FreeDoomed();
}

const CObjectId& DissolvingCountryId() { return g_dissolvingId; }

// --- The factory ---

void CreateCountry(uint32_t id) {
  if (id == 0 || id >= CountryTagCount) return;
  const CCountryHooks& hooks = CountryHooks();
  const bool host = EventHooks().IsHostOrSinglePlayer();
  std::unique_ptr<CCountry> made;
  switch (PlayerType[id]) {
    case Player::Computer:
      // Only the host or a single player gets a computer country from the hook; elsewhere, and
      // wherever the hook in question is not set, the plain CCountry made below fills the slot.
      if (host && hooks.makeComputerCountry) made = hooks.makeComputerCountry();
      break;
    case Player::LocalHuman: {
      const ScenarioInfo* info = GetScenarioInfo();
      if (info && info->tutorial) {
        if (hooks.makeTutorialInterface)
          made = hooks.makeTutorialInterface(info->tutorialFile[0] ? info->tutorialFile : "db\\tutorial.csv");
      } else if (hooks.makeMainInterface) {
        made = hooks.makeMainInterface();
      }
      break;
    }
    case Player::Rebels:
      if (hooks.makeRebelCountry) made = hooks.makeRebelCountry();
      break;
    default:
      break;
  }
  if (!made) made = std::make_unique<CCountry>();
  CCountry* country = made.release();
  Countries.Set(id, country);
  country->SetTag(IdToTag(id));
  country->SetName(GetCountryName(id));
  country->SetId(CObjectId(ObjectKind::Country, int32_t(id)));
  // The list of countries that receive broadcasts owns them.
  if (COwningList* receivers = EventHooks().countries) receivers->AddTail(country);
  if (hooks.loadMapFlag) hooks.loadMapFlag(*country);
  country->RebuildCounterImage();
  country->ReloadAiFile();
}

CCountry* CreateCountryForHolder(const std::vector<CTitle*>& titles, CCharacter* holder, uint32_t preferredId) {
  ICharacterWorld* world = CharacterWorld();
  if (!world || !holder) return nullptr;
  const bool county = std::any_of(titles.begin(), titles.end(), [&](const CTitle* t) {
    const CTitleTier* tier = t ? world->GetTitleTier(*t) : nullptr;
    return tier && tier->IsCounty();
  });
  if (!county) return nullptr;
  uint32_t id = 0;
  // The wished id is used only while its slot is empty; 0 means no wish. Otherwise the search
  // below runs down from 1421 and takes the highest free id: with 1421 and 1420 in use, that is
  // 1419.
  if (preferredId != 0 && preferredId < CountryTagCount && !Countries[preferredId]) {
    id = preferredId;
  } else {
    for (uint32_t free = 1421; free >= 1 && !id; --free)
      if (!Countries[free]) id = free;
  }
  // Every id taken: no country is made, the holder stays where he is.
  if (id == 0) return nullptr;
  CreateCountry(id);
  CCountry* country = Countries[id];
  world->SetCountry(*holder, country);
  country->SetRulerRecord(holder);
  country->ChooseCapital();
  country->ActivateAgents();
  return country;
}

void CCountry::SetTag(const char* text) {
  CopyString(text ? text : "", tag);
  const CCountryTag* record = GetCountryTag(CountryIdOfTag(tag));
  if (!record) return;
  flagPalette.colours = record->flag.colours;
  flagPalette.exact = record->flag.exact;
  flagPalette.half = record->flag.half;
  flagPalette.bright = record->flag.bright;
}

void CCountry::SetRuler(CCharacter* character) {
  if (character) {
    RemoveCharacter(character);
    if (ICharacterWorld* world = CharacterWorld()) world->ResetCourtPosition(*character);
  }
  SetRulerRecord(character);
}

void CCountry::ChooseCapital() {
  // A landless realm (hundreds of them ask every day) keeps what it has.
  if (CountRulerDemesne() == 0) {
    actingCapital = capital;
    return;
  }
  const ICharacterWorld* world = CharacterWorld();
  const uint32_t kept = capital;
  // Taken before the loop, which overwrites capital as it goes: the distances and the tenfold
  // weight must keep to the old capital throughout. A country without one measures from province
  // 399.
  const uint32_t reference = kept ? kept : ReferenceProvince;
  const uint32_t id = GetCountryId();
  const auto& income = CountryHooks().provinceIncome;
  float best = -99999.0f;
  for (uint32_t provinceId : GetRulerDemesne()) {
    CProvince* p = GetProvince(int32_t(provinceId));
    if (!p) continue;
    const CScoreIncome yield = income ? income(p) : CScoreIncome();
    // Worked through: a base value of 4 with 2 prestige and 3 gold gives 45; the ruler's culture
    // makes it 225, his religion 675, and a distance of 60 leaves 615. The home bonus is added
    // before the factors, so the same province with one matching home tag, at the old capital,
    // would stand at 100450 before culture is looked at.
    float s = 10.0f * p->GetBaseValue() + yield.GetPrestige() + yield.GetGold();
    if (p->GetHomeTag(0) == id) s += 10000.0f;
    if (p->GetHomeTag(1) == id) s += 10000.0f;
    if (provinceId == reference) s *= 10.0f;
    if (world && ruler_) {
      if (uint32_t(p->GetCulture()) == world->GetCulture(*ruler_)) s *= 5.0f;
      if (uint32_t(p->GetReligion()) == world->GetReligion(*ruler_)) s *= 3.0f;
    }
    s -= ProvinceDistance(reference, provinceId);
    // Provinces whose distance eats up their value all end at 1; the strict comparison below then
    // keeps the first of them. A province that exists thus beats the negative start value.
    s = std::max(s, 1.0f);
    if (s > best) {
      best = s;
      capital = provinceId;
    }
  }
  actingCapital = capital;
  if (capital != kept) CapitalChanged();
}

// --- Dissolution ---

void CCountry::DissolveInto(uint32_t countryId, uint8_t backdate) {
  // The rebel country cannot be dissolved, and a call made while land is being moved is dropped,
  // not queued. This country takes over from X, and the two can be the same, which several steps
  // below test for.
  if (countryId == RebelCountryId || g_dissolving) return;
  CCountry* x = Countries[countryId];
  ICharacterWorld* world = CharacterWorld();
  if (!x || !world) return;
  CCountry* a = this;
  CCharacter* r = x->ruler_;
  const CCountryHooks& hooks = CountryHooks();
  if (hooks.stopShowing) hooks.stopShowing(*x);
  CCountry* none = Countries[NoneCountryId];

  // The wars of X's ruler end with X: its land and people go, its quarrels do not.
  const auto endWars = [&](const std::vector<CWar*>& wars) {
    for (CWar* war : wars) {
      CCountry* attacker = CountryOf(*world, hooks.warAttacker ? hooks.warAttacker(war) : nullptr);
      CCountry* defender = CountryOf(*world, hooks.warDefender ? hooks.warDefender(war) : nullptr);
      if (attacker && defender) {
        attacker->atWarWith[defender->GetCountryId()] = 0;
        defender->atWarWith[attacker->GetCountryId()] = 0;
      }
      if (hooks.endWar) hooks.endWar(war);
    }
  };

  // 1.-3. The ruler: he keeps his country while he holds a county; otherwise he goes elsewhere. An heir
  // by will takes him along, once his wars have ended while he is still X's.
  if (r && x->willInherit) {
    endWars(x->GetWars());
    world->SetCountry(*r, a);
  } else if (r) {
    for (CTitle* title : world->GetTitleList(*r)) {
      const CTitleTier* tier = world->GetTitleTier(*title);
      if (tier && tier->IsCounty()) {
        // One county is enough to end the call here, before the court, the land or the registry
        // has been touched. g_dissolving is not yet set, so there is no guard to reset.
        world->RebuildCountyList(*r);
        return;
      }
      world->SetHolder(*title, nullptr);
    }
    CCountry* destination = Destination(*world, *r, x);
    // Without an inheritance neither X nor this country receives the ruler; both are replaced by
    // the none country, as is a null destination.
    if (!destination || destination == x || destination == a) destination = none;
    // Listed while he is still X's, and ended after the move. endWars looks up the country of each
    // party at the moment it runs, so the war marks it clears are those of the countries they
    // belong to then.
    const std::vector<CWar*> wars = x->GetWars();
    world->SetCountry(*r, destination);
    endWars(wars);
  }

  // 4. The living characters of X; the court without the ruler.
  x->EmptyCharacterList();
  world->ForEachCharacter([&](CCharacter& c) {
    if (world->IsAlive(c) && world->GetCountryId(c) == countryId) x->characters_.AddTail(&c);
  });
  x->RebuildCourt();
  std::vector<CCharacter*> court;
  for (auto it = x->court_.Begin(); !it.IsEnd(); it.PostIncrement()) court.push_back(it.GetElement());

  // 5. The court: titles held under X's crown fall vacant; people go to kin or home.
  for (CCharacter* c : court) {
    for (CTitle* title : world->GetTitleList(*c)) {
      CCharacter* holder = world->GetCurrentHolder(*title);
      if (!holder || x->willInherit) continue;
      const std::vector<CTitle*> held = world->GetTitleList(*holder);
      // The holder's first title counts as his main one; with an empty list the title at hand
      // stands in. The courtier's title is vacated only if the liege title of that main one is X's
      // own.
      const CTitle* main = held.empty() ? title : held.front();
      const CTitle* liege = world->GetLiegeTitle(*main);
      if (liege && world->GetTitleId(*liege) == countryId) {
        world->SetLiegeTitle(*title, nullptr);
        world->SetHolder(*title, nullptr);
      }
    }
    if (world->GetCountryId(*c) != countryId) continue;
    CCountry* destination = Destination(*world, *c, x);
    if (!destination || destination == x || destination == a) destination = none;
    if (destination && destination->ruler_ && world->GetReligion(*destination->ruler_) != world->GetReligion(*c))
      destination = none;
    if (destination && destination->ruler_ && world->IsRivalOf(*c, *destination->ruler_)) destination = none;
    if (x->willInherit) destination = a;
    // The list is read again because titles may have been vacated just above. When X goes to
    // another country, a courtier who still holds a title is not moved here; the sweep over all
    // characters near the end takes him to the none country once X's slot is empty.
    if (world->GetTitleList(*c).empty()) {
      world->LoseTrait(*c, TRAIT_FOSTERLING);
      world->SetCountry(*c, destination);
      if (hooks.forgetMarriageable) hooks.forgetMarriageable(c);
    } else if (x == a) {
      // A titled courtier takes the seat, and the country lives on.
      a->SetRulerRecord(c);
      return;
    }
  }

  // 6.-7. The land.
  g_dissolving = true;
  const CDate today = EventHooks().Today();
  for (uint32_t provinceId : x->GetRulerDemesne()) {
    CProvince* p = GetProvince(int32_t(provinceId));
    if (!p) continue;
    CCountry* k = p->GetController();
    p->Occupy(k == x ? a : k);
    const bool rebels = (k && k->GetCountryId() == RebelCountryId) || a->GetCountryId() == RebelCountryId;
    // If X is still the owner after Occupy, this country takes control when it was the holder
    // already, or when no rebels are involved and it is not at war with the holder. A province
    // without a holder counts as one without a war.
    if (p->GetController() != a && p->GetOwner() == x &&
        (k == a || (!rebels && !(k && a->atWarWith[k->GetCountryId() % CountryTagCount]))))
      p->SetController(a);
    if (p->GetOwner() == a && backdate == 1) p->SetOccupationDate(today.Difference(CDate(0, 0, 3)));
  }
  auto returnHeld = [x] {
    std::vector<uint32_t> held;
    for (auto it = x->controlledProvinces.Begin(); !it.IsEnd(); it.PostIncrement()) held.push_back(it.GetElement());
    for (uint32_t provinceId : held)
      if (CProvince* p = GetProvince(int32_t(provinceId)); p && p->GetController() == x)
        p->SetController(p->GetOwner());
  };
  returnHeld();

  // 8.-10. Agents, units and pending events.
  x->ReleaseAgents();
  if (hooks.takeUnitsOffMap) hooks.takeUnitsOffMap(*x);
  const bool local = PlayerType[countryId] == Player::LocalHuman;
  // Waiting events for X lose their target, so that none is delivered to an object about to be
  // deleted. The local player's country is kept, and so are its events.
  if (!local) {
    g_dissolvingId = x->GetId();
    GetScheduler().ForEach([&](CQZEvent& event) {
      CEventHeader& header = event.GetHeader();
      if (header.target == g_dissolvingId || event.GetDefaultReceiver() == g_dissolvingId) header.target = NullObjectId;
    });
    if (hooks.stopShowing) hooks.stopShowing(*x);
  }

  // 11.-12. Every other country gives back what it held only through X's war.
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    CCountry* y = Countries[id];
    if (!y || y == x) continue;
    y->DisbandAllHosts(x != a ? 1 : 0);
    if (y->IsComputerPlayed() && hooks.forgetCountry) hooks.forgetCountry(*y, countryId);
  }
  x->willInherit = 0;

  // 13. The end of X: the local player's country stays for the game's end.
  if (local) {
    // GAME_WINNER names the winning country.
    auto winner = std::make_unique<CValueEvent>(_CQZEVT_GAME_WINNER_, BroadcastObjectId);
    winner->GetData().value = a->GetCountryId();
    winner->sendFlag = 0;
    winner->executeFlag = 1;
    RunEvent(std::move(winner));
  } else {
    // Done again because the round over the other countries may have given provinces back to X in
    // the meantime, and no province may name X as its controller once it is freed.
    returnHeld();
    // The slot is emptied first, so that lookups by id give null even while the object waits in
    // g_doomed for the handlers to return.
    Countries.Set(countryId, nullptr);
    if (g_handlerDepth > 0)
      g_doomed.push_back(x);
    else
      Free(x);
  }

  // 14.-15.
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (CCountry* y = Countries[id]) y->RebuildVassals();
  none = Countries[NoneCountryId];
  world->ForEachCharacter([&](CCharacter& c) {
    if (!Countries[world->GetCountryId(c)] && none) world->SetCountry(c, none);
  });
  // No return lies between the setting of the guard and this line; one added there would block
  // every later dissolution.
  g_dissolving = false;
  // When X is this country the object may already be deleted, so nothing inside this block may run
  // for it.
  if (x != a) {
    a->ChooseCapital();
    a->RebuildNeighbours();
    a->InvalidateView();
  }
}

void CCountry::DisbandAllHosts(uint8_t release) {
  const CCountryHooks& hooks = CountryHooks();
  if (hooks.recheckCountryUnits) hooks.recheckCountryUnits(*this);
  CProvince::ClearConnectedCounts(this);
  if (hooks.updateUnitFlags) hooks.updateUnitFlags(*this);
  if (EventHooks().IsHostOrSinglePlayer() && hooks.checkUnitStillInCombat)
    for (auto it = units_.Begin(); !it.IsEnd(); it.PostIncrement()) hooks.checkUnitStillInCombat(it.GetElement());
  if (!release) return;

  const uint32_t ownId = GetCountryId();
  const CMapHooks& map = MapHooks();
  std::vector<uint32_t> held;
  for (auto it = controlledProvinces.Begin(); !it.IsEnd(); it.PostIncrement()) held.push_back(it.GetElement());
  for (uint32_t provinceId : held) {
    CProvince* p = GetProvince(int32_t(provinceId));
    if (!p) continue;
    CCountry* owner = p->GetOwner();
    // Only values strictly between 0 and 2 take this branch, where the province goes back unless
    // an enemy or rebel unit stands there, neither retreating nor on a move path. A value of
    // exactly 0 or 2 takes the other branch.
    if (p->GetSiegeProgress() > 0.0f && p->GetSiegeProgress() < 2.0f) {
      bool hostile = false;
      for (auto it = p->GetUnits().Begin(); !it.IsEnd(); it.PostIncrement()) {
        CUnit* unit = it.GetElement();
        if (map.isRetreating && map.isRetreating(unit)) continue;
        if (hooks.unitHasMovePath && hooks.unitHasMovePath(unit)) continue;
        const CCountry* unitOwner = map.unitOwner ? map.unitOwner(unit) : nullptr;
        if (!unitOwner || unitOwner == this) continue;
        const uint32_t theirs = unitOwner->GetCountryId();
        if (theirs == RebelCountryId || ownId == RebelCountryId || atWarWith[theirs % CountryTagCount]) hostile = true;
      }
      if (!hostile) p->ReturnToOwner();
    } else if (owner && owner != this && owner->GetCountryId() != RebelCountryId && ownId != RebelCountryId &&
               !owner->atWarWith[ownId % CountryTagCount]) {
      // Reached when another country owns the land, neither side is the rebels and the owner has
      // no war with this country, so there is no ground left for holding it.
      p->SetController(owner);
    }
  }
}

// --- Setting a game up ---

void CreateFixedCountries() {
  ICharacterWorld* world = CharacterWorld();
  if (!Countries[RebelCountryId]) {
    CreateCountry(RebelCountryId);
    CCountry* rebels = Countries[RebelCountryId];
    const auto& makeRuler = CountryHooks().createBuiltInRuler;
    CCharacter* ruler = makeRuler ? makeRuler() : nullptr;
    if (rebels && ruler && world) {
      world->SetCountry(*ruler, rebels);
      if (CTitle* title = world->GetTitle(RebelCountryId)) world->SetHolder(*title, ruler);
      rebels->SetRuler(ruler);
    }
  }
  if (!Countries[NoneCountryId]) CreateCountry(NoneCountryId);
}

void SettleProvinces() {
  ICharacterWorld* world = CharacterWorld();
  for (int32_t id = 0; id <= MaxProvinceId; ++id) {
    CProvince* p = GetProvince(id);
    CCountry* owner = p ? p->GetOwner() : nullptr;
    if (!owner) continue;
    if (!p->GetController()) p->LinkController(owner);
    CTitle* county = world ? world->GetTitle(uint32_t(id)) : nullptr;
    CCharacter* holder = county ? world->GetCurrentHolder(*county) : nullptr;
    if (!holder || holder == owner->GetRuler()) continue;
    // The province id is both the id of its county title and the wished country id: the holder of
    // 120 gets country 120 if that is free, otherwise the highest free one. With no id left he
    // stays where he is.
    if (CCountry* own = CreateCountryForHolder({county}, holder, uint32_t(id))) world->SetCountry(*holder, own);
  }
}

// --- Units and scripted events ---

int CCountry::DeleteUnit(const CObjectId& handle) {
  CDynamicObject* unit = FindDynamicObject(handle);
  if (!unit) return 0;
  const CCountryHooks& hooks = CountryHooks();
  if (hooks.forgetUnit) hooks.forgetUnit(unit);
  units_.Remove(dynamic_cast<CUnit*>(unit));
  // A disbanded unit goes without marker or message. For others the message also needs a human
  // country and a unit without divisions, and a missing count hook is taken as none.
  if (!(hooks.isUnitDisbanded && hooks.isUnitDisbanded(unit))) {
    if (hooks.showRemovalMarker) hooks.showRemovalMarker(unit);
    const bool noDivisions = !hooks.unitDivisionCount || hooks.unitDivisionCount(unit) == 0;
    if (IsHuman() && noDivisions && hooks.armyDestroyed)
      hooks.armyDestroyed(GetCountryId(), hooks.unitProvinceOf ? hooks.unitProvinceOf(unit) : 0);
  }
  if (hooks.forgetSelectedUnit) hooks.forgetSelectedUnit(unit);
  if (hooks.takeUnitOffMap) hooks.takeUnitOffMap(unit);
  // The mark is what keeps a second call from queuing a second KILL for the same unit, so it is
  // set before the event is made. The object is not deleted here: the queued event, addressed to
  // the unit, is left to deal with it.
  if (!(hooks.isUnitBeingDeleted && hooks.isUnitBeingDeleted(unit))) {
    if (hooks.markUnitDeleted) hooks.markUnitDeleted(unit);
    DebugTrace("Unit #%d (%s) is about to be deleted!\n", int(handle.id), GetName());
    auto kill = std::make_unique<CKillEvent>(handle);
    kill->sendFlag = 0;
    kill->executeFlag = 1;
    QueueEvent(std::move(kill));
  }
  return 0;
}

int CCountry::OnScriptedEventHook(CScriptedEvent* event, const CEvaluationContext& context) {
  const CCountryHooks& hooks = CountryHooks();
  if (!IsComputerPlayed() || !event) return 0;
  float w[4] = {};
  float sum = 0.0f;
  for (int32_t i = 0; i < 4; ++i) {
    w[i] = hooks.scriptedEventWeight ? hooks.scriptedEventWeight(*event, context, i) : 0.0f;
    sum += w[i];
  }
  int32_t option = 0;
  // Without a positive sum, as when the weight hook is not set, no number is drawn and option 0
  // stands.
  if (sum > 0.0f) {
    const int r = GameRandom().Next() % 100;
    int running = 0;
    for (int32_t i = 0; i < 4; ++i) {
      // Each weight becomes a whole percentage, rounded down. Weights of 1, 1, 1 and 0 give
      // running sums of 33, 66, 99 and 99: a draw of 40 picks option 1, while a draw of 99 is not
      // exceeded and falls back to option 0.
      running += int(w[i] / (sum * 0.01f));
      if (running > r) {
        option = i;
        break;
      }
    }
  }
  if (hooks.selectEffect) hooks.selectEffect(*event, option, context);
  return 0;
}
