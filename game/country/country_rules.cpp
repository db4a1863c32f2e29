// What a realm may do to another realm, a title, a character or a province; the bounds the laws set on
// the budget; the demesne limit; law changes; and rebel-held counties turned into countries.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/game_date.h"
#include "core/culture.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/de_jure.h"
#include "events/create_country_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/typed_event.h"
#include "map/map_hooks.h"
#include "map/province.h"

namespace {

// Titles can be granted, grabbed, created or usurped only under this government, and only it has a
// demesne limit drawn from the ruler's attributes.
constexpr uint32_t Feudal = 0;
// Realms with this government neither offer nor receive vassalage.
constexpr uint32_t RulesKnightOrder = 3;

// A title without a tier counts as no county.
bool IsCountyTitle(const ICharacterWorld& world, const CTitle& title) {
  const CTitleTier* tier = world.GetTitleTier(title);
  return tier && tier->IsCounty();
}

// A country without a tier ranks at 0, so comparisons need no null test.
int32_t TierLevel(const CCountry& country) { return country.GetTier() ? country.GetTier()->GetLevel() : 0; }

// The second argument picks the greatest possible levy instead of the present one. Without the
// hook both are 0, so every test for a minimum levy fails.
float LevyTotal(CProvince* p, bool maximum) {
  const auto& levy = CountryHooks().levyTotal;
  return levy ? levy(p, maximum) : 0.0f;
}

// The law group of a law id: 0 succession, 1 feudal, 2 church; -1 for no law.
int32_t RulesLawGroup(uint32_t law) { return law <= 6 ? 0 : law <= 10 ? 1 : law <= 14 ? 2 : -1; }

// How many de jure provinces the title has, and how many of them the character rules. The computer
// players ask it every day: the list is kept from call to call.
void CountDeJure(uint32_t titleId, const CCharacter& character, int32_t& total, int32_t& ruled) {
  // One buffer per thread. Its contents last only until the next call, so just the two counts
  // leave the function.
  thread_local std::vector<CProvince*> lands;
  ProvincesWithHomeTag(titleId, lands);
  total = int32_t(lands.size());
  ruled =
      int32_t(std::count_if(lands.begin(), lands.end(), [&](const CProvince* p) { return p->IsRuledBy(&character); }));
}

// The budget bounds by law: {max, min} of scutage, crown duty, census tax and tolls for laws 7..10 and
// none, and of the church level for laws 11..14 and none.
constexpr float FeudalBounds[4][5][2] = {
    {{1.0f, 0.0f}, {0.5f, 0.0f}, {0.7f, 0.0f}, {1.0f, 0.5f}, {1.0f, 0.0f}},
    {{1.0f, 0.5f}, {0.5f, 0.0f}, {0.7f, 0.0f}, {1.0f, 0.5f}, {1.0f, 0.0f}},
    {{1.0f, 0.25f}, {1.0f, 0.5f}, {0.7f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}},
    {{1.0f, 0.25f}, {1.0f, 0.5f}, {0.7f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}},
};
// One row for each law from 11 to 14 and a last one for none, maximum first. Law 13 takes the
// third row: at most 0.7, at least 0.3.
constexpr float ChurchBounds[5][2] = {{0.8f, 0.0f}, {1.0f, 0.5f}, {0.7f, 0.3f}, {1.0f, 0.7f}, {1.0f, 0.0f}};

// The church-law change costs (prestige, piety) from the law in force (rows 11..14) to the new one.
constexpr float ChurchLawCosts[4][4][2] = {
    {{0, 0}, {100, 25}, {50, 25}, {200, 0}},
    {{25, 100}, {0, 0}, {25, 50}, {50, 25}},
    {{25, 50}, {50, 25}, {0, 0}, {100, 25}},
    {{0, 200}, {25, 50}, {25, 100}, {0, 0}},
};

// SWITCH_ALLEGIANCE: the unit and a flag.
struct CUnitFlagPayload {
  CEventHeader header;
  CObjectId unit;
  uint32_t flag;
};
// The event's data has a fixed size; a field added or widened above stops the build here.
static_assert(sizeof(CUnitFlagPayload) == 32);

// Addressed to the country that receives the unit, not to the one that loses it.
class CSwitchAllegianceEvent : public CTypedEvent<CUnitFlagPayload> {
public:
  CSwitchAllegianceEvent(uint32_t country, const CObjectId& unit)
      : CTypedEvent(_CQZEVT_SWITCH_ALLEGIANCE_, CObjectId(ObjectKind::Country, country)) {
    GetData().unit = unit;
    GetData().flag = 1;
  }
};

}  // namespace

// Returns a list of its own, unlike the counting functions here, which reuse a buffer per thread.
std::vector<CProvince*> DeJureProvinces(uint32_t titleId) { return ProvincesWithHomeTag(titleId); }

// --- Hostility and access ---

bool CCountry::IsHostileTo(uint32_t countryId) const {
  // Tested first, so that the rebels are not hostile to themselves by the next line.
  if (countryId == GetCountryId()) return false;
  if (countryId == RebelCountryId || GetCountryId() == RebelCountryId) return true;
  // The range test guards the table; an id beyond it is simply not hostile.
  return countryId < CountryTagCount && atWarWith[countryId] != 0;
}

// Any one ground is enough: a war with the country, a war with its Christian religion, a shared
// faith or a common top liege. A country without a ruler grants no access.
bool CCountry::HasAccessTo(uint32_t countryId) {
  CCountry* other = Countries[countryId];
  const ICharacterWorld* world = CharacterWorld();
  if (!other || !other->ruler_ || !world) return false;
  if (atWarWith[countryId]) return true;
  const uint32_t religion = world->GetReligion(*other->ruler_);
  // The religion test comes first because it also keeps the index to religions the table is meant
  // for.
  if (IsChristianReligion(religion) && atWarWithReligion[religion]) return true;
  if (ruler_ && !world->IsOfOtherFaith(*ruler_, *other->ruler_)) return true;
  return GetTopLiege() == other->GetTopLiege();
}

// --- Diplomacy ---

uint32_t CCountry::GetDiplomacyScoreVersus(const CCountry& other) const {
  // A human player gets a flat 60. Otherwise it is 30 times the ratio of the two government
  // factors, rounded down: equal factors give 30, while 1.25 against 2 gives 18.75 and so 18.
  const uint32_t id = GetCountryId();
  if (id < CountryTagCount && PlayerType[id] != Player::Computer) return 60;
  const float ours = GetGovernmentAttributes().GetDiplomacyFactor();
  const float theirs = other.GetGovernmentAttributes().GetDiplomacyFactor();
  return uint32_t(30.0f * ours / theirs);
}

bool CCountry::CanOfferVassalization(const CCountry& other) const {
  const ICharacterWorld* world = CharacterWorld();
  if (government == RulesKnightOrder || other.government == RulesKnightOrder) return false;
  if (HasPendingRequest(&other)) return false;
  // The tier must be strictly higher; equals cannot take each other as vassals this way.
  return world && TierLevel(*this) > TierLevel(other) && other.ruler_ && world->MayAcceptVassalization(*other.ruler_);
}

bool CCountry::CanPledgeAllegiance(const CCountry& other) const {
  const ICharacterWorld* world = CharacterWorld();
  if (government == RulesKnightOrder || other.government == RulesKnightOrder) return false;
  // The remainder keeps the index inside the war table whatever id the other country carries.
  if (HasPendingRequest(&other) || atWarWith[other.GetCountryId() % CountryTagCount]) return false;
  // The mirror of the vassalization rule: only a strictly lower tier may pledge. The cost is
  // looked at last, once everything else allows it.
  if (!world || !ruler_ || TierLevel(*this) >= TierLevel(other) || !world->MayPledgeAllegiance(*ruler_)) return false;
  return world->CanAfford(*ruler_, GetPledgeAllegianceCost());
}

// What depends on this country alone is worked out once in the terms; the two calls then test the
// other side.
bool CCountry::CanOfferAlliance(CCountry& other) {
  const CAllianceTerms terms(*this);
  return terms.FreeToDealWith(other) && terms.CanOfferAllianceToFree(other);
}

bool CCountry::IsFreeToDealWith(CCountry& other) { return CAllianceTerms(*this).FreeToDealWith(other); }

// mayOffer_ starts false and becomes true only at the end, so every early return means that no
// alliance may be offered.
CCountry::CAllianceTerms::CAllianceTerms(CCountry& us)
    : us_(us), world_(CharacterWorld()), top_(us.GetTopLiege()), mayOffer_(false), liegeCountry_(nullptr) {
  // One alliance is the limit: a ruler who already has one cannot offer another.
  if (!world_ || !us.ruler_ || world_->GetAlliances(*us.ruler_).size() >= 1) return;  // GetMaxAlliances
  // A vassal may offer only if its ruler may accept vassalization. Its liege's country is
  // remembered so that it can be excluded later.
  if (!us.IsIndependent()) {
    if (!world_->MayAcceptVassalization(*us.ruler_)) return;
    if (const CCharacter* liege = world_->GetLiege(*us.ruler_)) liegeCountry_ = Countries[world_->GetCountryId(*liege)];
  }
  mayOffer_ = true;
}

// The other country qualifies if it shares our top liege, is independent, or has a ruler who may
// accept vassalization. This does not look at mayOffer_, so it can be asked on its own.
bool CCountry::CAllianceTerms::FreeToDealWith(CCountry& other) const {
  return top_ == other.GetTopLiege() || other.IsIndependent() ||
         (world_ && other.ruler_ && world_->MayAcceptVassalization(*other.ruler_));
}

// Expects FreeToDealWith to have been tested by the caller, as CanOfferAlliance does; it is not
// repeated here.
bool CCountry::CAllianceTerms::CanOfferAllianceToFree(const CCountry& other) const {
  if (!MayOfferToNeitherAllyEnemyNorVassal(other)) return false;
  const uint32_t otherId = other.GetCountryId() % CountryTagCount;
  if (us_.atWarWith[otherId] || us_.alliedWith[otherId]) return false;
  // Only direct vassals are in this list; a vassal's vassal is not ruled out by it.
  return !us_.vassals.Contains(other.GetCountryId());
}

// Leaves out the war, alliance and vassal tests; CanOfferAllianceToFree adds them.
bool CCountry::CAllianceTerms::MayOfferToNeitherAllyEnemyNorVassal(const CCountry& other) const {
  return mayOffer_ && other.ruler_ && (!liegeCountry_ || liegeCountry_ != &other);
}

// Both the flag and an actual war must be found; the flag alone is not enough.
bool CCountry::IsAtWarWith(const CCountry& other) const {
  const uint32_t id = other.GetCountryId();
  return id < CountryTagCount && atWarWith[id] && FindWarWith(id);
}

// One reason suffices, and they are tried in turn. The search through the allies' wars comes late
// because it is a nested loop.
bool CCountry::HasCasusBelliAgainst(const CCountry& other) const {
  const ICharacterWorld* world = CharacterWorld();
  if (!world || !ruler_ || !other.ruler_) return false;
  // While the two are at war no new reason is given, whatever claims exist.
  if (IsAtWarWith(other)) return false;
  if (HasClaimOn(other.GetCountryId())) return true;
  // Mongols need no further reason against anyone with a ruler.
  if (IsMongol()) return true;
  if (world->HasVassalAtWarWith(*ruler_, *other.ruler_)) return true;
  // Whoever fights one of our ruler's allies is a fair target.
  for (const CCharacter* ally : world->GetAlliances(*ruler_))
    for (const CCharacter* opponent : world->GetWarOpponents(*ally))
      if (opponent == other.ruler_) return true;
  return world->IsOfOtherFaith(*ruler_, *other.ruler_);
}

// Has two sets of rules. For itself the country needs one controlled demesne province without a
// division; for a vassal the levy must also be worth calling and the feudal tie must be direct.
bool CCountry::CanMobilizeHost(CCountry& country) const {
  const ICharacterWorld* world = CharacterWorld();
  if (&country == this) {
    for (uint32_t id : GetRulerDemesne()) {
      CProvince* p = GetProvince(int32_t(id));
      if (p && p->GetController() == this && !p->GetDivision()) return true;
    }
    return false;
  }
  // A request still waiting blocks a second one to the same country.
  if (HasPendingRequest(&country) || country.IsIndependent()) return false;
  // The country's ruler must have our ruler as immediate liege. CallHost relies on this, asking
  // each vassal's own liege as it descends.
  if (!world || !ruler_ || !country.ruler_ || world->GetLiege(*country.ruler_) != ruler_) return false;
  for (uint32_t id : country.GetRulerDemesne()) {
    CProvince* p = GetProvince(int32_t(id));
    // One province with more than 10 men is enough; exactly 10 is not.
    if (p && p->GetController() == &country && !p->GetDivision() && LevyTotal(p, false) > 10.0f) return true;
  }
  return false;
}

// The own demesne is tried first, then the direct vassals; vassals further down are not looked at.
bool CCountry::CanMobilizeAnyHost() {
  if (CanMobilizeHost(*this)) return true;
  const CList<uint32_t>& list = GetVassals();
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCountry* vassal = Countries[it.GetElement()]; vassal && CanMobilizeHost(*vassal)) return true;
  return false;
}

bool CCountry::CanRaiseLevy(uint32_t provinceId) const {
  CProvince* p = GetProvince(int32_t(provinceId));
  if (!p) return false;
  const CCountry* owner = p->GetOwner();
  // A province held by someone other than its owner raises no levy for either.
  if (p->GetController() != owner) return false;
  // More than a tenth of the full levy must be there. With a maximum of 500 the present levy has
  // to exceed 50.
  const float least = 0.1f * LevyTotal(p, true);
  const float current = LevyTotal(p, false);
  // The owner's own case. The one below serves a ruler who rules the province while another
  // country owns it, and needs that owner's ruler to allow recruiting.
  if (owner == this && !p->GetDivision() && current > least) return true;
  const ICharacterWorld* world = CharacterWorld();
  return world && ruler_ && p->IsRuledBy(ruler_) && !p->GetDivision() && owner && owner->ruler_ &&
         world->MayRecruit(*owner->ruler_) && current > least;
}

// --- Titles ---

bool CCountry::CanGrantTitle(const CTitle& title, const CCharacter& character) const {
  const ICharacterWorld* world = CharacterWorld();
  // The dead receive nothing, and other governments do not grant titles.
  if (!world || !world->IsAlive(character) || government != Feudal) return false;
  const bool county = IsCountyTitle(*world, title);
  const uint32_t titleId = world->GetTitleId(title);
  // The last county of the demesne is never given away, while a higher title still may be.
  if (CountRulerDemesne() == 1 && county) return false;
  // The title whose id the country itself bears stays with it.
  if (titleId == GetCountryId()) return false;
  // A county title shares its id with its province, so the province can be looked up directly. It
  // must be free of any siege progress and under our control.
  if (county) {
    const CProvince* p = GetProvince(int32_t(titleId));
    if (!p || p->GetSiegeProgress() > 0.0f || p->GetController() != this) return false;
  } else if (world->GetTitleList(character).empty()) {
    // A higher title goes only to someone who already holds a title.
    return false;
  }
  if (world->HasTrait(character, TRAIT_FOSTERLING)) return false;
  // The receiver is one of our own people or a ruler from any realm.
  return world->GetCountryId(character) == GetCountryId() || world->IsRuler(character);
}

// Concerns winning a claim on a held title: an existing claim, a vacant title or a holder of
// another faith rules it out, and the ruler's prestige must cover the cost.
bool CCountry::CanGrabTitle(const CTitle& title) const {
  const ICharacterWorld* world = CharacterWorld();
  if (!world || !ruler_ || world->IsPapacyOrKnightOrder(title) || government != Feudal) return false;
  if (!IsChristianReligion(world->GetReligion(*ruler_))) return false;
  const CCharacter* holder = world->GetCurrentHolder(title);
  if (!holder || world->IsOfOtherFaith(*ruler_, *holder) || world->HasClaimOn(*ruler_, title)) return false;
  return world->GetGrabCost(title, *this) <= world->GetScore(*ruler_).GetPrestige();
}

// The middle part of the triple is prestige, negative because it is a loss. Without a world the
// change is zero.
CScoreTriple CCountry::GetGrabTitleScoreChange(const CTitle& title) const {
  const ICharacterWorld* world = CharacterWorld();
  return CScoreTriple(0.0f, world ? -world->GetGrabCost(title, *this) : 0.0f, 0.0f);
}

// A title can be created only while nobody holds it. The share of land needed depends on whether
// the ruler has a claim, and the price is the title's worth in gold.
bool CCountry::CanCreateTitle(const CCharacter& character, const CTitle& title) const {
  const ICharacterWorld* world = CharacterWorld();
  if (!world || world->GetCurrentHolder(title) || government != Feudal) return false;
  if (!IsChristianReligion(world->GetReligion(character))) return false;
  const uint32_t titleId = world->GetTitleId(title);
  // Neither 0 nor the none id stands for a title that can be made.
  if (titleId == 0 || titleId == NoneCountryId || world->IsPapacyOrKnightOrder(title)) return false;
  int32_t total = 0, ruled = 0;
  CountDeJure(titleId, character, total, ruled);
  // With a claim a single ruled province will do. The claim asked for is that of this country's
  // ruler, while the provinces are counted for the character given.
  if (ruler_ && world->HasClaimOn(*ruler_, title)) {
    if (ruled < 1) return false;
  } else if (ruled * 100 < total * 66) {
    return false;
  }
  return world->CanAfford(character, CScoreTriple(world->GetWorth(title), 0.0f, 0.0f));
}

// Goes from each province the character rules to the two higher titles it belongs to, and stops at
// the first that exists and has no holder.
bool CCountry::HasVacantDeJureTitle(const CCharacter& character) const {
  const ICharacterWorld* world = CharacterWorld();
  if (!world) return false;
  for (int32_t id = 0; id <= MaxProvinceId; ++id) {
    const CProvince* p = GetProvince(id);
    if (!p || !p->IsRuledBy(&character)) continue;
    for (int32_t tag = 0; tag < 2; ++tag) {
      const uint32_t titleId = p->GetHomeTag(tag);
      if (titleId == 0 || titleId == NoneCountryId) continue;
      const CTitle* title = world->GetTitle(titleId);
      if (title && !world->GetCurrentHolder(*title)) return true;
    }
  }
  return false;
}

// County titles cannot be usurped. No price is checked here, only faith, government and land.
bool CCountry::CanUsurpTitle(const CCharacter& character, const CTitle& title) const {
  const ICharacterWorld* world = CharacterWorld();
  if (!world || IsCountyTitle(*world, title) || government != Feudal) return false;
  if (!IsChristianReligion(world->GetReligion(character))) return false;
  // Two thirds of the title's de jure provinces ruled: the count stops once those left could not make
  // up the share, as they mostly cannot.
  thread_local std::vector<CProvince*> lands;
  ProvincesWithHomeTag(world->GetTitleId(title), lands);
  const int32_t total = int32_t(lands.size());
  int32_t ruled = 0, left = total;
  for (const CProvince* province : lands) {
    // Counts all provinces still left as if they were ruled. Of 10 provinces 7 are needed; if the
    // first 4 are not ruled, 6 remain, 600 is below 660 and the loop ends.
    if ((ruled + left) * 100 < total * 66) return false;
    if (province->IsRuledBy(&character)) ++ruled;
    --left;
  }
  // A title without de jure provinces would pass as 0 against 0, hence the separate test.
  return total != 0 && ruled * 100 >= total * 66;
}

bool CCountry::CanRevokeTitle(const CTitle& title) const {
  const ICharacterWorld* world = CharacterWorld();
  const CCharacter* holder = world ? world->GetCurrentHolder(title) : nullptr;
  if (!holder) return false;  // callers pass held titles only
  const CCountry* holderCountry = Countries[world->GetCountryId(*holder)];
  // One request at a time: a pending one to the holder's country must be settled first.
  if (holderCountry && HasPendingRequest(holderCountry)) return false;
  // A holder with a single title may lose it, even if it is a county. The next line protects the
  // last county only of a holder with several titles.
  if (world->CountTitles(*holder) <= 1) return true;
  return !(holderCountry && holderCountry->CountRulerDemesne() == 1 && IsCountyTitle(*world, title));
}

// --- Characters ---

bool CCountry::CanAskExcommunication(const CCharacter& character) const {
  const ICharacterWorld* world = CharacterWorld();
  const auto& findPope = CountryHooks().pope;
  // Without the hook there is no pope, and nobody can be excommunicated.
  const CCharacter* pope = findPope ? findPope() : nullptr;
  if (!world || !pope || world->GetReligion(character) != RELIGION_CATHOLIC) return false;
  // Neither a character already under the ban nor the pope himself can be named.
  if (world->HasTrait(character, TRAIT_EXCOMMUNICATED) || &character == pope) return false;
  if (!world->IsRuler(character)) return false;
  // The cost is measured against the pope's prestige, not against that of the ruler who asks.
  return world->GetScore(*pope).GetPrestige() >= world->GetExcommunicationCost(character);
}

// The target must be alive and not our own ruler, and the ruler must be able to pay. Nothing is
// charged here.
bool CCountry::CanAffordAssassination(const CCharacter& character) const {
  const ICharacterWorld* world = CharacterWorld();
  return world && ruler_ && world->IsAlive(character) && &character != ruler_ &&
         world->CanAfford(*ruler_, world->GetAssassinationCost(character, false));
}

bool CCountry::CanSendFosterling(const CCharacter& character) const {
  const ICharacterWorld* world = CharacterWorld();
  if (!world || !ruler_ || !world->IsAlive(character) || &character == ruler_) return false;
  const int32_t age = world->GetAge(character);
  // Ages 5 to 12 count, both ends included. The child must belong to the ruler's dynasty and not
  // be a fosterling already.
  return !world->HasTrait(character, TRAIT_FOSTERLING) && age >= 5 && age <= 12 &&
         world->GetDynasty(character) == world->GetDynasty(*ruler_);
}

// --- Provinces and units ---

bool CCountry::CanBuildImprovement(CProvince& province, int32_t type) const {
  if (type >= 36 && type <= 38) return false;  // the criminal improvements
  const CCountryHooks& hooks = CountryHooks();
  const ICharacterWorld* world = CharacterWorld();
  if (province.GetOwner() != this || province.GetController() != this) return false;
  // Without this hook nothing can be built, whereas a missing cost hook below merely leaves the
  // cost at its default.
  if (!hooks.canBuild || !hooks.canBuild(&province, type)) return false;
  const CScoreTriple cost = hooks.improvementCost ? hooks.improvementCost(&province, type) : CScoreTriple();
  // The fighting in the province is checked at the end; a combat there stops building even when it
  // can be paid for.
  return world && ruler_ && world->CanAfford(*ruler_, cost) && !province.HasCombat();
}

bool CCountry::OwnsAndControlsInPeace(const CProvince& province) const {
  return province.GetOwner() == this && province.GetController() == this && !province.HasCombat();
}

// Control is enough: an occupier may apply an effect in a province it does not own. An effect
// already there is not added twice.
bool CCountry::CanApplyEffectIn(const CProvince& province, int32_t effect) const {
  return !province.HasEffect(effect) && province.GetController() == this;
}

// All units must stand in one province, belong to this country, be out of combat and have no move
// path; one failing unit refuses the whole merge.
bool CCountry::CanMergeUnits(const std::vector<CUnit*>& units) const {
  if (units.size() < 2) return false;
  const CCountryHooks& hooks = CountryHooks();
  const auto& owner = MapHooks().unitOwner;
  // The first unit sets the province for the others. Without the hook every unit counts as being
  // in province 0, so this test passes.
  const uint32_t province = hooks.unitProvince ? hooks.unitProvince(units.front()) : 0;
  for (CUnit* unit : units) {
    if (hooks.unitInCombat && hooks.unitInCombat(unit)) return false;
    if ((hooks.unitProvince ? hooks.unitProvince(unit) : 0) != province) return false;
    // Without an owner hook ownership cannot be shown and the merge is refused.
    if (!owner || owner(unit) != this) return false;
    if (hooks.unitHasMovePath && hooks.unitHasMovePath(unit)) return false;
  }
  return true;
}

// The sign of the change picks the estate that would gain: peasants for a fall, nobles for a rise.
// It must still be below the full share of 1, and a change of zero is tested on the peasants.
bool CCountry::CanShiftPeasantsNobles(CProvince& province, float delta) const {
  const CFourEstates& privileges = province.GetPrivileges();
  return (delta <= 0.0f ? privileges.GetPeasants() : privileges.GetNobles()) < 1.0f;
}

bool CCountry::CanShiftBurghersClergy(CProvince& province, float delta) const {
  const CFourEstates& privileges = province.GetPrivileges();
  return (delta <= 0.0f ? privileges.GetBurghers() : privileges.GetClergy()) < 1.0f;
}

// --- Budget levels ---

namespace {

// The column of the bounds tables: the first law in force of four (a group of the laws), 4 for none.
int32_t BoundsColumn(const CCountry& country, uint32_t firstLaw) {
  // Stops at the lowest law in force, so the result is one column even if several of the four were
  // held.
  for (uint32_t law = firstLaw; law < firstLaw + 4; ++law)
    if (country.HasLaw(law)) return int32_t(law - firstLaw);
  return 4;
}

}  // namespace

// Levels 0 to 3 follow laws 7 to 10, and level 5 follows laws 11 to 14. Any other level keeps the
// full range of 0 to 1. With law 9 in force, level 1 gets at most 1 and at least 0.5.
void CCountry::GetBudgetBounds(int32_t level, float& minimum, float& maximum) const {
  minimum = 0.0f;
  maximum = 1.0f;
  if (level >= 0 && level <= 3) {
    const int32_t column = BoundsColumn(*this, 7);
    maximum = FeudalBounds[level][column][0];
    minimum = FeudalBounds[level][column][1];
  } else if (level == 5) {
    const int32_t column = BoundsColumn(*this, 11);
    maximum = ChurchBounds[column][0];
    minimum = ChurchBounds[column][1];
  }
}

void CCountry::ClampBudgetLevels() {
  // Every country each day: the laws are read once for the four feudal levels.
  auto clamp = [this](int32_t level, const float (&bounds)[2]) {
    // In every row of the tables the minimum lies below the maximum, so the second test cannot
    // push a level above its upper bound again. Under law 8 a level 0 of 0.3 is raised to 0.5.
    if (budget[level] > bounds[0]) budget[level] = bounds[0];
    if (budget[level] < bounds[1]) budget[level] = bounds[1];
  };
  const int32_t feudal = BoundsColumn(*this, 7);
  for (int32_t level = 0; level <= 3; ++level) clamp(level, FeudalBounds[level][feudal]);
  // Level 4 has no bounds by law and is left as it is.
  clamp(5, ChurchBounds[BoundsColumn(*this, 11)]);
}

// --- Demesne and laws ---

namespace {

// The demesne limit before the tier factor, and its year term.
float DemesneLimit(const CCountry& country, float& yearTerm) {
  // The order decides the result: the special cases replace the attribute's share, the doubling
  // acts on whatever stands by then, and the year term is added undoubled. Intrigue 12 in
  // Byzantium in 1150 gives 6, then 12, then 13.
  const ICharacterWorld* world = CharacterWorld();
  const CCharacter* ruler = country.GetRuler();
  float limit = world && ruler ? 0.5f * float(world->GetAttributes(*ruler).intrigue) : 0.0f;
  if (country.government != Feudal) limit = 99999.0f;
  if (country.IsMongol()) limit = 1004.0f;
  if (country.IsByzantium()) limit *= 2.0f;
  const int year = EventHooks().Today().year;
  // 0 before 1100, 1 from then on and 3 from 1300.
  yearTerm = year >= 1300 ? 3.0f : year >= 1100 ? 1.0f : 0.0f;
  return limit + yearTerm;
}

// A kingdom doubles the whole limit, year term included, and a county halves it.
float TierFactor(const CCountry& country) { return country.IsKingdom() ? 2.0f : country.IsCounty() ? 0.5f : 1.0f; }

}  // namespace

// Each county above the limit costs a tenth. With a limit of 4 and 6 counties it is 0.8, and a
// bonus of 0.1 makes it 0.9.
float CCountry::GetDemesneEfficiency(float bonus) const {
  const float n = float(CountRulerDemesne());
  float yearTerm = 0.0f;
  // At least 1, so that a single county is never penalised, however low the ruler's attribute.
  const float limit = std::max(DemesneLimit(*this, yearTerm) * TierFactor(*this), 1.0f);
  const float e = n <= limit ? 1.0f : 1.0f - 0.1f * (n - limit);
  return std::clamp(e + bonus, 0.0f, 1.0f);
}

// Also called FormatDemesnePenaltyText.
std::string CCountry::GetDemesnePenaltyText() const {
  const ICharacterWorld* world = CharacterWorld();
  const int32_t intrigue = world && ruler_ ? world->GetAttributes(*ruler_).intrigue : 0;
  std::string detail = FormatPattern(Text("DPA_STEWARDSHIP2"), {int32_t(0.5f * float(intrigue))});
  float yearTerm = 0.0f;
  float limit = DemesneLimit(*this, yearTerm);
  if (IsByzantium()) detail += FormatPattern(Text("DPA_EMPEROR2"), {2});
  // The year term is shown as it is before the tier factor, which is named on its own line after
  // it.
  if (yearTerm > 0.0f) detail += FormatPattern(Text("DPA_TIME"), {int32_t(yearTerm)});
  limit *= TierFactor(*this);
  detail += Text(IsKingdom() ? "DPA_KING" : IsCounty() ? "DPA_COUNTY" : "DPA_DUCHY");
  limit = std::max(limit, 1.0f);
  const int32_t n = int32_t(CountRulerDemesne());
  const float e = float(n) <= limit ? 1.0f : std::max(1.0f - 0.1f * (float(n) - limit), 0.0f);
  // The limit is shown cut to a whole number while the penalty uses the exact one: with a limit of
  // 4.5 and 5 counties the text says 4 and about 95 percent.
  return FormatPattern(Text("DEMESNE_PENALTYINFO"), {double(e * 100.0f), n, int32_t(limit)}) + "\n" + detail;
}

namespace {

// The first day a law of the law's group may be instituted again; the zero date for other laws.
CDate LawChangeDate(const CCountry& country, uint32_t law) {
  const int32_t group = RulesLawGroup(law);
  if (group < 0) return CDate();
  // All laws of one group share this date, so changing one of them holds up the others as well.
  CDate date = country.lawDates[group];
  // 20 years for succession laws, 5 for feudal and church laws.
  date.AddYears(group == 0 ? 20 : 5);
  return date;
}

}  // namespace

bool CCountry::CanChangeLaw(uint32_t law) const {
  if (RulesLawGroup(law) < 0) return true;
  // The change is allowed from the date itself onwards, not only on the day after.
  return !LawChangeDate(*this, law).IsAfter(EventHooks().Today());
}

// Finds the church law in force and reads the price of going from it to the new one. From 11 to 12
// costs 100 prestige and 25 piety; the way back costs 25 and 100. With no church law in force the
// change is free.
CScoreTriple CCountry::GetChurchLawChangeCost(uint32_t law) const {
  if (law < 11 || law > 14) return {};
  for (uint32_t held = 11; held <= 14; ++held)
    if (HasLaw(held)) {
      const float* cell = ChurchLawCosts[held - 11][law - 11];
      return CScoreTriple(0.0f, cell[0], cell[1]);
    }
  return {};
}

// While the waiting time runs, the text only names the date; afterwards it tells what the change
// would bring about.
std::string CCountry::GetLawChangeText(uint32_t law) const {
  const CDate date = LawChangeDate(*this, law);
  // A law outside the groups has the zero date, so it falls through to the empty text.
  if (date.IsAfter(EventHooks().Today())) {
    char when[64] = "";
    FormatGameDate(when, sizeof when, date);
    return FormatPattern(Text("IW_REALM_CANNOT_CHANGE_LAW_YET"), {when});
  }
  std::string text;
  switch (RulesLawGroup(law)) {
    case 0:
      text = std::string(Text("IW_REALM_SUCCESSION_LAW_CHANGE_EFFECT")) + "\n";
      break;
    case 1: {
      static constexpr const char* Keys[] = {"IW_REALM_ANTAGONIZE_SONS", "IW_REALM_ANTAGONIZE_VASSALS",
                                             "IW_REALM_ANTAGONIZE_ALL_MODERATLY",
                                             "IW_REALM_ANTAGONIZE_BURGERS_AND_PEASANTS"};
      // The warning depends on the feudal law being given up, not on the new one, so the keys are
      // indexed by the law held.
      for (uint32_t held = 7; held <= 10; ++held)
        if (HasLaw(held) && held != law) {
          text = std::string(Text(Keys[held - 7])) + "\n";
          break;
        }
      break;
    }
    case 2: {
      const CScoreTriple cost = GetChurchLawChangeCost(law);
      // The small threshold leaves out lines for a cost of zero.
      if (cost.GetPrestige() > 0.001f)
        text += FormatPattern(Text("IW_REALM_PRESTIGE_LOST"), {double(cost.GetPrestige())}) + "\n";
      if (cost.GetPiety() > 0.001f)
        text += FormatPattern(Text("IW_REALM_PIETY_LOST"), {double(cost.GetPiety())}) + "\n";
      break;
    }
    default:
      break;
  }
  return text;
}

// --- Rebels ---

bool CCountry::SpawnRebelCounties(bool forced) {
  // Only the host goes on, since the steps below send events for all.
  if (!EventHooks().IsHostOrSinglePlayer()) return false;
  auto rebelHeld = [](uint32_t id) {
    const CProvince* p = GetProvince(int32_t(id));
    return p && p->GetController() && p->GetController()->GetCountryId() == RebelCountryId;
  };
  // Most days the rebels hold no province at all: every controller lists what it controls, so then the
  // demesne is not walked. Otherwise it is copied only when one of its counties is rebel held.
  if (const CCountry* rebels = Countries[RebelCountryId]; !rebels || rebels->controlledProvinces.IsEmpty()) return false;
  bool anyRebelHeld = false;
  // Visits without copying; once one is found, the remaining counties are no longer looked up.
  VisitRulerDemesne([&](uint32_t id) { anyRebelHeld = anyRebelHeld || rebelHeld(id); });
  if (!anyRebelHeld) return false;
  const ICharacterWorld* world = CharacterWorld();
  const CDate today = EventHooks().Today();
  for (uint32_t id : GetRulerDemesne()) {
    CProvince* p = GetProvince(int32_t(id));
    // Asked again for each county, because the test above only showed that there is at least one.
    if (!rebelHeld(id)) continue;
    const CTitle* title = world ? world->GetTitle(id) : nullptr;
    const uint32_t t = title ? world->GetTitleId(*title) : id;
    // Passes over the county this country is named after and any whose country already exists.
    if (t == GetCountryId() || Countries[t]) continue;
    if (!forced) {
      CDate yearOn = p->GetControlChangeDate();
      yearOn.AddYears(1);
      // A county must have been held for more than a year: one taken on 3 May 1100 can break away
      // from 4 May 1101. A forced call skips the wait.
      if (!today.IsAfter(yearOn)) continue;
    }
    // The new country has to come first, because the unit events below are addressed to its id.
    SubmitEventNow(std::make_unique<CCreateCountryEvent>(t, GetCountryId(), id));
    const auto& owner = MapHooks().unitOwner;
    const auto& handle = CountryHooks().unitHandle;
    for (auto it = p->GetUnits().Begin(); !it.IsEnd(); it.PostIncrement()) {
      CUnit* unit = it.GetElement();
      const CCountry* unitOwner = owner ? owner(unit) : nullptr;
      // Only rebel units in the county change sides; other units standing there keep their owner.
      if (unitOwner && unitOwner->GetCountryId() == RebelCountryId && handle)
        BroadcastEvent(std::make_unique<CSwitchAllegianceEvent>(t, handle(unit)));
    }
  }
  return false;
}
