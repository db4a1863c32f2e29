// The computer's search for partners and its intrigue: marriages, alliances, pledges of allegiance,
// fosterlings and assassinations.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_log.h"
#include "ai/ai_realm_rows.h"
#include "ai/ai_walks.h"
#include "app/shell.h"
#include "character/character.h"
#include "character/realm_epoch.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "core/settings.h"
#include "country/character_world.h"
#include "country/country_hooks.h"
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

// The countries of the recent proposals, as flags by id for a walk over every realm.
std::bitset<CountryTagCount> RecentProposals(const CAICountry& country) {
  std::bitset<CountryTagCount> flags;
  for (auto it = country.GetRecentProposals().Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement() < CountryTagCount) flags.set(it.GetElement());
  return flags;
}

// Whether a ruler of each religion is of another faith than ours, asked of the first ruler of that
// religion met and remembered for the rest of one walk.
class COtherFaiths {
public:
  explicit COtherFaiths(const CCharacter& ruler) : ruler_(ruler) {
    std::fill(std::begin(known_), std::end(known_), -1);
  }
  bool Of(const CCharacter& lord, uint32_t religion) {
    if (religion >= Known) return ruler_.IsOfOtherFaith(lord);
    if (known_[religion] < 0) known_[religion] = ruler_.IsOfOtherFaith(lord) ? 1 : 0;
    return known_[religion] != 0;
  }

private:
  static constexpr uint32_t Known = 64;
  const CCharacter& ruler_;
  int8_t known_[Known];
};

int32_t RegionOf(const CCountry& country) {
  const CProvince* province = country.capital != 0 ? country.GetCapitalProvince() : nullptr;
  return province ? province->GetRegion() : -1;
}

// A mongol realm, told from its ruler's culture: the culture 36, or GOLD or ILKH.
bool IsMongolRealm(uint32_t id, uint32_t rulerCulture) {
  return (rulerCulture == 36) | (id == GoldenHordeId) | (id == IlkhanateId);
}

// The other parties of the character's active relations of one kind, asked once for a walk over many.
struct CRelatedParties {
  CRelatedParties(const CCharacter& character, uint32_t kind) { character.AppendRelatedParties(kind, parties); }
  bool Has(const CCharacter* other) const { return std::find(parties.begin(), parties.end(), other) != parties.end(); }
  std::vector<const CCharacter*> parties;
};

// A court that may take the fosterling: its sum before the realm and the border, and the distance.
struct CFosterCandidate {
  CFosterCandidate(uint32_t id, float sum, float distance)
      : id(id), sum(sum), distance(distance), bound((sum + 20.0f) / distance) {}
  uint32_t id;
  float sum, distance;
  float bound;  // the most it can reach
  float Bound() const { return bound; }
};

// The religion of each of the month's marriageable women, beside the global list and in its order, and
// her age once asked on a day: the marriage walk reads a woman's record for her age only when her faith
// qualifies her, once a day, and for the rest only when her age does too. Made anew once the list or a
// religion has changed (a new character counts as one; the birth date is written only where a
// character is made or read).
class CBrideRows {
public:
  struct Row {
    CCharacter* woman;
    uint32_t religion;
    int32_t ageDay;  // the day number the age was asked on; INT32_MIN never
    int32_t age;
    int32_t AgeOn(int32_t today) {
      if (ageDay != today) {
        age = woman->GetAgeOn(today);
        ageDay = today;
      }
      return age;
    }
  };
  std::vector<Row>& For(const std::vector<CCharacter*>& list) {
    if (faith_ != FaithEpoch() || list != list_) {
      list_ = list;
      rows_.clear();
      for (CCharacter* woman : list) rows_.push_back({woman, woman ? woman->GetReligion() : 0, INT32_MIN, 0});
      faith_ = FaithEpoch();
    }
    return rows_;
  }

private:
  std::vector<CCharacter*> list_;
  std::vector<Row> rows_;
  uint64_t faith_ = 0;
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
CCharacter* ChooseBridegroom(CCountry& country, CCharacter& ruler, int32_t today) {
  // Grown up: older than 15 (IsAdult), today asked once.
  auto adult = [today](const CCharacter& c) { return c.GetAgeOn(today) > 15; };
  if (adult(ruler) && !HasLivingSpouse(ruler) && CountLegitimateSons(ruler) < 3) return &ruler;
  CCharacter* chosen = nullptr;
  float best = 0.0f;
  static std::vector<CCharacter*> court;  // kept from day to day; the walk is never entered twice at once
  LiveItems(country.GetCourt(), court);
  for (CCharacter* courtier : court) {
    if (!adult(*courtier) || HasLivingSpouse(*courtier)) continue;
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
  const int32_t today = EventHooks().Today().ToDayNumber();
  CCharacter* person = ChooseBridegroom(*this, *ruler, today);
  if (!person) return;
  const int32_t personAge = person->GetAgeOn(today);
  const CCountry* top = GetTopLiege();
  const bool ourVassal = person->GetLord() == ruler;
  CCharacter* chosen = nullptr;
  float best = 0.0f;
  const uint32_t religion = person->GetReligion();
  static CBrideRows brides;
  for (CBrideRows::Row& bride : brides.For(Globals().GetMarriageableWomen())) {
    // The fields first, the records and the marriage rules only for those left.
    CCharacter* candidate = bride.woman;
    if (!candidate || bride.religion != religion) continue;
    const int32_t age = bride.AgeOn(today);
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
  if (AILogWrites)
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
  const CRealmRow* rows = RealmRows();
  const CRealmRow own = RealmRowOf(*this);
  const std::bitset<CountryTagCount> recent = RecentProposals(*this);
  // Only realms within the reach can be chosen: the walk goes over the rows' list of those near, with
  // their distances (every id, measured here, for a country the rows do not hold).
  const uint32_t ownId = GetCountryId() % CountryTagCount;
  std::vector<CNearRealm> everyId;
  if (rows[ownId].country != this)
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (rows[id].country) everyId.push_back({uint16_t(id), RowCapitalDistance(own, rows[id])});
  static_assert(25.0f <= NearReach);
  // First the tests on the rows and our own tables, none of which draws or changes anything; the
  // others' records, scattered in memory, only for the realms left, each asked for a few realms ahead.
  const CCharacter* papalController = nullptr;
  if (const auto& controller = CountryHooks().papalController) papalController = controller();
  static std::vector<CNearRealm> left;  // the walk is never entered twice at once
  left.clear();
  for (const CNearRealm& near : rows[ownId].country == this ? RealmsNear(ownId) : everyId) {
    const uint32_t id = near.id;
    if (id == 0 || near.distance > reach || alliedWith[id] || atWarWith[id] || recent[id]) continue;
    const CRealmRow& row = rows[id];
    if (row.country == this || !row.ruler || IsEnemyTarget(*this, row.ruler) || IsMongolRealm(id, row.culture) ||
        row.ruler == papalController)
      continue;
    left.push_back(near);
  }
  constexpr size_t Ahead = 4;
  auto ask = [&](size_t i) {
    if (i >= left.size()) return;
    const CRealmRow& row = rows[left[i].id];
    __builtin_prefetch(&row.country->realmLevies);
    __builtin_prefetch(row.country);  // its id, which the dealing rules read
    __builtin_prefetch(&row.ruler->allies);
  };
  for (size_t i = 0; i < Ahead; ++i) ask(i);
  std::optional<CCountry::CAllianceTerms> terms;  // made when first asked, as the rules were
  CCountry* chosen = nullptr;
  float best = 0.0f;
  for (size_t i = 0; i < left.size(); ++i) {
    ask(i + Ahead);
    const uint32_t id = left[i].id;
    const float d = left[i].distance;
    const CRealmRow& row = rows[id];
    CCountry* other = row.country;
    const float levy = other->realmLevies;
    if (!(0.1f * ours <= levy && levy <= 5.0f * ours)) continue;
    CCharacter* lord = row.ruler;
    if (lord->allies.Count() >= CCharacter::GetMaxAlliances()) continue;
    // The realm rules, which walk the lieges, only for those near enough.
    const bool otherFaith = ruler->IsOfOtherFaith(*lord);
    if (otherFaith && (!other->IsIndependent() || RegionOf(*other) != ownRegion || ownRegion < 0)) continue;
    if (!terms) terms.emplace(*this);
    if (!terms->FreeToDealWith(*other) || !terms->CanOfferAllianceToFree(*other)) continue;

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
  // The walk reads the rows of the realms; a country's and its ruler's records only for a candidate
  // that may still win.
  const CRealmRow* rows = RealmRows();
  const CRealmRow own = RealmRowOf(*this);
  const std::bitset<CountryTagCount> recent = RecentProposals(*this);
  const uint32_t religion = ruler->GetReligion(), culture = ruler->GetCulture();
  COtherFaiths otherFaith(*ruler);
  const CCharacter* weakestEnemy = GetWeakestEnemy();  // IsEnemyTarget
  const CCharacter* worstEnemy = GetWorstEnemy();
  // First the realms that qualify, in id order: none of the tests draws or changes anything, and the
  // one that varies from row to row (the faith) is taken without a jump. Then one draw for each, in
  // the same order, from a copy of the generator kept in a register and written back after.
  // The lists serve every call: the walk is never entered twice at once.
  static std::vector<uint16_t> qualified(CountryTagCount);
  static std::vector<CFosterCandidate> candidates;
  const uint8_t* war = atWarWith.Data();
  size_t count = 0;
  for (uint32_t id = 1; id < CountryTagCount; ++id) {
    const CRealmRow& row = rows[id];
    const CCharacter* lord = row.country != this ? row.ruler : nullptr;
    if (!lord || war[id] || recent[id]) continue;
    bool barred = (row.religion != religion) & otherFaith.Of(*lord, row.religion);
    barred |= (lord == weakestEnemy) | (lord == worstEnemy) | IsMongolRealm(id, row.culture);
    if (!rivals.parties.empty()) barred |= rivals.Has(lord);
    for (uint32_t at : elsewhere) barred |= at == id;
    qualified[count] = uint16_t(id);
    count += !barred;
  }
  candidates.clear();
  candidates.reserve(count);
  CRandom& random = GameRandom();
  CRandom draws = random;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t id = qualified[i];
    const CRealmRow& row = rows[id];
    float s = float(uint32_t(draws.Next()) % 30u);  // DrawBelow(30)
    // s is never -0, so adding 0 leaves it as it was.
    s += row.culture == culture ? 20.0f : 0.0f;
    s += row.religion == religion ? 100.0f : 0.0f;
    if (!allies.parties.empty() && allies.Has(row.ruler)) s += 25.0f;
    if (!friends.parties.empty() && friends.Has(row.ruler)) s += 25.0f;
    candidates.emplace_back(id, s, RowCapitalDistance(own, row));
  }
  random = draws;

  // The realm and the border add 10 each, and the distance (at least 1) divides. The sums are whole
  // numbers, exact in any order, so (s + 20) / d bounds what a candidate can reach. The one of the
  // highest bound, weighed in full, sets a mark no candidate of a lower bound can reach; those left are
  // weighed in id order as the rule goes: the first of the highest score without a pending request.
  auto score = [&](const CFosterCandidate& c) {
    float s = c.sum;
    if (ownRealm == rows[c.id].ruler->GetRealmCountry()) s += 10.0f;
    if (rows[c.id].country->neighbourFlags[ownId]) s += 10.0f;
    return s / c.distance;
  };
  const CFosterCandidate* top = nullptr;
  for (const CFosterCandidate& c : candidates)
    if (!top || c.Bound() > top->Bound()) top = &c;
  const float mark = top && !HasPendingRequest(rows[top->id].country) ? score(*top) : 0.0f;
  CCharacter* guardian = nullptr;
  float best = 0.0f;
  for (const CFosterCandidate& c : candidates) {
    if (c.Bound() < mark || !(c.Bound() > best)) continue;
    const float s = score(c);
    if (s > best && !HasPendingRequest(rows[c.id].country)) {
      best = s;
      guardian = rows[c.id].ruler;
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
    // A plotter is played by a person or by the rebels: any player but the computer.
    CCountry* other = Countries[id];
    if (!other || other == this || PlayerType[id] == Player::Computer || other->assassinationAttempts < 2 ||
        other->badboy < 2.0f * CCountry::GetMaxBadboy() || alliedWith[id])
      continue;
    if (!other->neighbourFlags[ownId] && (ownRegion < 0 || RegionOf(*other) != ownRegion)) continue;
    if (other->GetTopLiege() == ownTop) continue;
    // Each choice ends in one command at most: the first order ends the run.
    if (AssassinateIn(*other)) return;
  }
}

bool CAICountry::AssassinateIn(CCountry& country) {
  CCharacter* target = country.GetRuler();
  if (!target) return false;
  if (TryAssassinate(*target)) return true;
  CCharacter* spouse = CCharacter::FromObjectId(target->GetSpouseId());
  if (spouse && spouse->GetAge() < 30 && TryAssassinate(*spouse)) return true;
  std::vector<CCharacter*> children;
  for (auto it = target->GetChildren().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* c = CCharacter::FromObjectId(it.GetElement())) children.push_back(c);
  for (CCharacter* c : children)
    if (TryAssassinate(*c)) return true;
  for (uint32_t post : {Court::Spymaster, Court::Marshal, Court::Chancellor, Court::Steward})
    if (CCharacter* holder = country.GetCourtPosition(post); holder && TryAssassinate(*holder)) return true;
  return false;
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
