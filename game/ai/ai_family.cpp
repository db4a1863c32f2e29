// The computer's search for partners and its intrigue: marriages, alliances, pledges of allegiance,
// fosterlings and assassinations.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_log.h"
#include "ai/ai_walks.h"
#include "app/shell.h"
#include "character/character.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "core/settings.h"
#include "country/character_world.h"
#include "country/globals.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "military/prestige_score.h"
#include "platform/random.h"

namespace {

// rand() % n for a whole n of 1 or more; 0 for any other.
int32_t DrawBelow(int64_t n) {
  if (n < 1) return 0;
  if (n > INT32_MAX) n = INT32_MAX;
  return int32_t(GameRandom().Next() % uint32_t(n));
}

bool IsPlayedByAPerson(uint32_t id) {
  return id < CountryTagCount && (PlayerType[id] == Player::LocalHuman || PlayerType[id] == Player::RemoteHuman);
}

// County 1, duchy 10, kingdom 100; 0 without a tier.
int32_t TierLevel(const CCountry& country) {
  return country.IsKingdom() ? 100 : country.IsDuchy() ? 10 : country.IsCounty() ? 1 : 0;
}

// The distance between two capitals, at least 1.
float CapitalDistance(const CCountry& a, const CCountry& b) {
  const float d = CCountry::ProvinceDistance(a.capital, b.capital);
  return d < 1.0f ? 1.0f : d;
}

int32_t RegionOf(const CCountry& country) {
  const CProvince* province = country.capital != 0 ? country.GetCapitalProvince() : nullptr;
  return province ? province->GetRegion() : -1;
}

// A mongol realm, told from its ruler's own record: the culture 36, or GOLD or ILKH.
bool IsMongolRealm(uint32_t id, const CCharacter& ruler) { return ruler.GetCulture() == 36 || id == 1347 || id == 1351; }

// The other parties of the character's active relations of one kind, asked once for a walk over many.
struct CRelatedParties {
  CRelatedParties(const CCharacter& character, uint32_t kind) { character.AppendRelatedParties(kind, parties); }
  bool Has(const CCharacter* other) const { return std::find(parties.begin(), parties.end(), other) != parties.end(); }
  std::vector<const CCharacter*> parties;
};

bool HasLivingSpouse(const CCharacter& character) {
  CCharacter* spouse = CCharacter::FromObjectId(character.GetSpouseId());
  return spouse && spouse->IsAlive();
}

bool IsEnemyTarget(const CAICountry& us, const CCharacter* ruler) {
  return ruler && (ruler == us.GetWeakestEnemy() || ruler == us.GetWorstEnemy());
}

// The ruler's sons born in wedlock, living or dead.
int32_t CountLegitimateSons(const CCharacter& ruler) {
  int32_t sons = 0;
  for (auto it = ruler.GetChildren().Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CCharacter* child = CCharacter::FromObjectId(it.GetElement()))
      sons += !child->IsFemale() && !child->HasTrait(TRAIT_BASTARD);
  return sons;
}

// The person to marry: the ruler himself, else the closest unmarried relative at court.
CCharacter* ChooseBridegroom(CCountry& country, CCharacter& ruler) {
  if (ruler.IsAdult() && !HasLivingSpouse(ruler) && CountLegitimateSons(ruler) < 3) return &ruler;
  CCharacter* chosen = nullptr;
  float best = 0.0f;
  for (CCharacter* courtier : LiveItems(country.GetCourt())) {
    if (!courtier->IsAdult() || HasLivingSpouse(*courtier)) continue;
    const float score = ruler.IsParentOf(*courtier)   ? 2.0f
                        : courtier->IsParentOf(ruler) ? 0.5f
                        : ruler.IsSiblingOf(*courtier) ? 1.0f
                                                       : -1.0f;
    if (score > best) {
      best = score;
      chosen = courtier;
    }
  }
  return chosen;
}

}  // namespace

void CAICountry::ArrangeMarriages() {
  CCharacter* ruler = GetRuler();
  if (!ruler) return;
  CCharacter* person = ChooseBridegroom(*this, *ruler);
  if (!person) return;
  const int32_t personAge = person->GetAge();
  const CCountry* top = GetTopLiege();
  const bool ourVassal = person->GetLord() == ruler;
  CCharacter* chosen = nullptr;
  float best = 0.0f;
  const int32_t today = EventHooks().Today().ToDayNumber();
  const uint32_t religion = person->GetReligion();
  for (CCharacter* candidate : Globals().GetMarriageableWomen()) {
    // The fields first, the records and the marriage rules only for those left.
    if (!candidate || candidate->GetReligion() != religion) continue;
    const int32_t age = candidate->GetAgeOn(today);
    if (age > 42) continue;
    CCountry* home = candidate->GetCountry();
    CCharacter* lord = home ? home->GetRuler() : nullptr;
    if (!lord || WasProposedTo(home->GetCountryId()) || HasPendingRequest(home) || lord->IsRivalOf(*ruler) ||
        !candidate->CanMarry(*person))
      continue;

    const CAttributes a = candidate->GetAttributes();
    float s = float(a.GetHealth() + a.GetFertility() + a.GetStewardship() + a.GetMartial() + a.GetDiplomacy() +
                    a.GetIntrigue() + DrawBelow(8));
    if (lord->IsFriendOf(*ruler)) s *= 2.0f;
    if (CultureGroupOf(int32_t(person->GetCulture())) != CultureGroupOf(int32_t(candidate->GetCulture()))) s *= 0.2f;
    if (candidate->GetRealmCountry() == top) s *= 1.1f;
    if (age > personAge + 10)
      s -= 100.0f;
    else if (age > personAge)
      s -= 20.0f;
    if (age > 40) s -= 100.0f;
    if (age > 30) s -= 50.0f;
    if (age > 25) s -= 20.0f;
    if (age < 17)
      s -= 25.0f;
    else if (age <= 24)
      s *= 3.0f;
    if (ourVassal && home == this) {
      if (ruler->IsSiblingOf(*candidate)) s *= 25.0f;
      if (ruler->IsParentOf(*candidate)) s *= 2.0f;
    }
    const float p1 = RequestPrestigeScore(person, candidate), p2 = RequestPrestigeScoreSwapped(person, candidate);
    float r = p2 > 0.0f ? p1 / p2 : p1;
    if (r < 1.0f) r = 1.0f;
    s += 2.0f * r;
    s /= float(age < 1 ? 1 : age);
    if (age > 20) s *= 0.1f;
    if (age > 30) s *= 0.01f;
    if (s > best) {
      best = s;
      chosen = candidate;
    }
  }
  if (!chosen) return;
  CCountry* home = chosen->GetCountry();
  Globals().ForgetMarriageable(chosen);
  AILog("%s - MARRIAGE proposal to %s  (between %s and %s)", GetName(), home->GetName(), person->GetName(),
        chosen->GetName());
  ProposeMarriage(*home, *person, *chosen);
  RememberProposal(home->GetCountryId());
}

void CAICountry::SeekAlliance() {
  CCharacter* ruler = GetRuler();
  if (!ruler || ruler->allies.Count() >= CCharacter::GetMaxAlliances() || IsMongol() || ruler->IsPapalController())
    return;
  if (!IsIndependent() && ruler->GetLiege() && !ruler->MayAcceptVassalization()) return;
  const float ours = realmLevies;
  const float reach = IsKingdom() ? 25.0f : IsDuchy() ? 15.0f : 10.0f;
  const int32_t ownRegion = RegionOf(*this);
  CCountry* chosen = nullptr;
  float best = 0.0f;
  for (uint32_t id = 1; id < CountryTagCount; ++id) {
    // The rows and fields first; the realm rules, which walk the lieges, only for those near enough.
    if (alliedWith[id] || atWarWith[id]) continue;
    CCountry* other = Countries[id];
    if (!other || other == this || WasProposedTo(id)) continue;
    const float levy = other->realmLevies;
    if (!(0.1f * ours <= levy && levy <= 5.0f * ours)) continue;
    // Most realms are out of reach: the distance goes before the ruler's records.
    const float d = CapitalDistance(*this, *other);
    if (d > reach) continue;
    CCharacter* lord = other->GetRuler();
    if (!lord || IsEnemyTarget(*this, lord) || IsMongolRealm(id, *lord) ||
        lord->allies.Count() >= CCharacter::GetMaxAlliances() || lord->IsPapalController())
      continue;
    const bool otherFaith = ruler->IsOfOtherFaith(*lord);
    if (otherFaith && (!other->IsIndependent() || RegionOf(*other) != ownRegion || ownRegion < 0)) continue;
    if (!IsFreeToDealWith(*other) || !CanOfferAlliance(*other)) continue;

    float s = levy;
    if (lord->GetCulture() == ruler->GetCulture())
      s *= 2.0f;
    else if (CultureGroupOf(int32_t(lord->GetCulture())) != CultureGroupOf(int32_t(ruler->GetCulture())))
      s *= 0.2f;
    if (otherFaith) s *= 0.1f;
    s += ours / d;
    if (HasClaimOn(id)) s *= 0.2f;
    const int64_t spread = int64_t(0.75f * s);
    s = spread > 1 ? 0.25f * s + float(DrawBelow(spread)) : 0.25f * s;
    if (ruler->IsFriendOf(*lord)) s *= 1.25f;
    if (ruler->IsRivalOf(*lord)) s *= 0.5f;
    if (s > best && !HasPendingRequest(other)) {
      best = s;
      chosen = other;
    }
  }
  if (!chosen) return;
  ProposeAlliance(*chosen);
  RememberProposal(chosen->GetCountryId());
}

bool CAICountry::CanPledgeTo(CCharacter& lord, const CTitle* title) {
  const CCharacter* ruler = GetRuler();
  CCountry* other = lord.GetCountry();
  if (!ruler || !other) return false;
  const uint32_t id = other->GetCountryId();
  if (truceWith[id] || atWarWith[id] || (title && ruler->HasClaimOn(*title))) return false;
  if (lord.GetReligion() != ruler->GetReligion() || ruler->IsRivalOf(lord)) return false;
  if (IsPlayedByAPerson(id) && other->badboy > 0.1f * CCountry::GetMaxBadboy()) return false;
  float prestige = lord.GetScore().GetPrestige();
  if (lord.GetCulture() != ruler->GetCulture()) prestige *= 0.5f;
  return prestige > ruler->GetScore().GetPrestige();
}

void CAICountry::ConsiderPledge() {
  CCharacter* ruler = GetRuler();
  if (!ruler || ruler->GetLiege() || IsKingdom() || atWar) return;
  const CTitle* ownTitle = ruler->GetPrimaryTitle();
  if (ownTitle && ownTitle->IsPapacyOrKnightOrder()) return;
  const uint32_t ownId = GetCountryId();
  const int32_t ownTier = TierLevel(*this);
  const CProvince* seat = capital != 0 ? GetCapitalProvince() : nullptr;
  const CTitle* seatDuchy = seat ? DeJureTitle(seat->GetHomeTag(0)) : nullptr;
  const CTitle* seatKingdom = seat ? DeJureTitle(seat->GetHomeTag(1)) : nullptr;
  const float ownPrestige = ruler->GetScore().GetPrestige();
  CCountry* chosen = nullptr;
  for (uint32_t id = 1; id < CountryTagCount; ++id) {
    CCountry* other = Countries[id];
    if (!other || other == this || TierLevel(*other) <= ownTier) continue;
    CCharacter* lord = other->GetRuler();
    if (!lord) continue;
    CTitle* lordTitle = lord->GetPrimaryTitle();
    if (!CanPledgeTo(*lord, lordTitle)) continue;
    const int32_t rel = int32_t(GetRelation(id));
    if (rel < 0) continue;
    const bool holdsSeatTitle = (seatDuchy && seatDuchy->GetCurrentHolder() == lord) ||
                                (seatKingdom && seatKingdom->GetCurrentHolder() == lord);
    const CCountry* top = other->GetTopLiege();
    const bool connected = (top && top->neighbourFlags[ownId]) || holdsSeatTitle ||
                           CultureGroupOf(int32_t(lord->GetCulture())) == CultureGroupOf(int32_t(ruler->GetCulture())) ||
                           ruler->IsFriendOf(*lord);
    if (!connected) continue;

    int32_t t = lord->GetCulture() != ruler->GetCulture() ? 120 : 100;
    if (!neighbourFlags[id]) t += 50;
    if (lord->GetReligion() != ruler->GetReligion()) t += 50;
    t = int32_t(other->GetStability() * 10.0f + float(t));
    if (other->atWar) t += 20;
    if (!holdsSeatTitle)
      t += 50;
    else if (lordTitle && (lordTitle == seatDuchy || lordTitle == seatKingdom))
      t -= 20;
    if (lordTitle && ruler->HasClaimOn(*lordTitle)) t += 20;
    if (ownTitle && lord->HasClaimOn(*ownTitle)) t -= 20;
    if (other->GetFormOfGovernment() != GetFormOfGovernment()) t += 20;
    const float lordPrestige = lord->GetScore().GetPrestige();
    if (lordPrestige < ownPrestige) t += 50;
    if (lordPrestige > 5.0f * ownPrestige) t -= 20;
    if (IsDuchy()) t += 20;
    if (other->realmLevies < realmLevies) t += 50;
    if (other->realmLevies > 5.0f * realmLevies) t -= 20;
    if (ruler->IsRivalOf(*lord)) t += 20;
    if (ruler->IsFriendOf(*lord)) t -= 20;
    if (rel >= t && rel > 0) chosen = other;
  }
  if (!chosen) return;
  ProposePledgeAllegiance(*chosen);
}

void CAICountry::OfferFosterling() {
  CCharacter* ruler = GetRuler();
  if (!ruler) return;
  int32_t counted = 0, atHome = 0;
  CCharacter* child = nullptr;
  std::vector<uint32_t> elsewhere;
  for (auto it = ruler->GetChildren().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* c = CCharacter::FromObjectId(it.GetElement());
    if (!c || !c->IsAlive() || c->GetDynastyId() != ruler->GetDynastyId() || c->HasTrait(TRAIT_FOSTERLING)) continue;
    ++counted;
    if (c->GetCountry() == this) {
      ++atHome;
      const int32_t age = c->GetAge();
      if (!child && age >= 5 && age <= 12) child = c;
    } else {
      elsewhere.push_back(c->GetCountryIndex());
    }
  }
  if (atHome < counted / 2 || !child) return;

  const uint32_t ownId = GetCountryId();
  const CCountry* ownRealm = ruler->GetRealmCountry();
  const CRelatedParties allies(*ruler, RelationKind::Alliance), friends(*ruler, RelationKind::Friendship),
      rivals(*ruler, RelationKind::Rivalry);
  CCharacter* guardian = nullptr;
  float best = 0.0f;
  for (uint32_t id = 1; id < CountryTagCount; ++id) {
    if (atWarWith[id]) continue;
    CCountry* other = Countries[id];
    CCharacter* lord = other && other != this ? other->GetRuler() : nullptr;
    if (!lord || (lord->GetReligion() != ruler->GetReligion() && ruler->IsOfOtherFaith(*lord))) continue;
    if (IsEnemyTarget(*this, lord) || IsMongolRealm(id, *lord) || WasProposedTo(id) || rivals.Has(lord)) continue;
    bool kinThere = false;
    for (uint32_t at : elsewhere) kinThere = kinThere || at == id;
    if (kinThere) continue;
    float s = float(DrawBelow(30));
    if (lord->GetCulture() == ruler->GetCulture()) s += 20.0f;
    if (lord->GetReligion() == ruler->GetReligion()) s += 100.0f;
    if (allies.Has(lord)) s += 25.0f;
    if (friends.Has(lord)) s += 25.0f;
    // The realm and the border add 10 each, and the distance (at least 1) divides: a sum that cannot beat
    // the best even with both is passed before the liege walk and the neighbour's record. The sums are
    // whole numbers, exact in any order.
    if (!(s + 20.0f > best)) continue;
    const float d = CapitalDistance(*this, *other);
    if (!((s + 20.0f) / d > best)) continue;
    if (ownRealm == lord->GetRealmCountry()) s += 10.0f;
    if (other->neighbourFlags[ownId]) s += 10.0f;
    s /= d;
    if (s > best && !HasPendingRequest(other)) {
      best = s;
      guardian = lord;
    }
  }
  if (!guardian) return;
  ProposeFosterling(*child, *guardian);
}

void CAICountry::ConsiderAssassinations() {
  if (!GetRuler()) return;
  if (CCountry* plotter = Countries[lastPlotterCountry]; plotter && plotter != this) {
    AssassinateIn(*plotter);
    return;
  }
  const CSettings* settings = GetSettings();
  if (!settings || settings->record.difficulty <= 2) return;
  const uint32_t ownId = GetCountryId();
  const int32_t ownRegion = RegionOf(*this);
  const CCountry* ownTop = GetTopLiege();
  for (uint32_t id = 1; id < CountryTagCount; ++id) {
    CCountry* other = Countries[id];
    if (!other || other == this || PlayerType[id] == Player::Computer || other->assassinationAttempts < 2 ||
        other->badboy < 2.0f * CCountry::GetMaxBadboy() || alliedWith[id])
      continue;
    if (!other->neighbourFlags[ownId] && (ownRegion < 0 || RegionOf(*other) != ownRegion)) continue;
    if (other->GetTopLiege() == ownTop) continue;
    AssassinateIn(*other);
  }
}

void CAICountry::AssassinateIn(CCountry& country) {
  CCharacter* target = country.GetRuler();
  if (!target) return;
  if (TryAssassinate(*target)) return;
  CCharacter* spouse = CCharacter::FromObjectId(target->GetSpouseId());
  if (spouse && spouse->GetAge() < 30 && TryAssassinate(*spouse)) return;
  std::vector<CCharacter*> children;
  for (auto it = target->GetChildren().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* c = CCharacter::FromObjectId(it.GetElement())) children.push_back(c);
  for (CCharacter* c : children)
    if (TryAssassinate(*c)) return;
  for (uint32_t post : {Court::Spymaster, Court::Marshal, Court::Chancellor, Court::Steward})
    if (CCharacter* holder = country.GetCourtPosition(post); holder && TryAssassinate(*holder)) return;
}

bool CAICountry::TryAssassinate(CCharacter& target) {
  const CCharacter* ruler = GetRuler();
  if (!ruler || !CanAffordAssassination(target) || ruler->IsFriendOf(target)) return false;
  const int32_t chance = ruler->IsRivalOf(target) ? 50 : 20;
  if (DrawBelow(100) >= chance) return false;
  IssueAssassinate(target);
  lastPlotterCountry = 0;
  return true;
}
