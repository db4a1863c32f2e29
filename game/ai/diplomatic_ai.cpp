// The daily diplomatic procedure of a computer-played country and its choices of enemies and wars.
#include "ai/diplomatic_ai.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "ai/ai_choice_hooks.h"
#include "ai/ai_country.h"
#include "ai/ai_log.h"
#include "ai/ai_realm_rows.h"
#include "character/character.h"
#include "character/law.h"
#include "character/realm_epoch.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/culture.h"
#include "core/id_scratch.h"
#include "core/keyword_ids.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/top_liege_memo.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/war.h"
#include "military/war_list.h"
#include "platform/random.h"

namespace {

// The traits the choices read, found by their keywords once.
struct Traits {
  uint32_t zealous, sceptical, wise, reckless, valorous, coward, merciful, cruel, schizofrenia, maniac, crusader;
};
const Traits& GetTraits() {
  static const Traits traits{
      TraitFromKeyword(KW_ZEALOUS),  TraitFromKeyword(KW_SCEPTICAL), TraitFromKeyword(KW_WISE),
      TraitFromKeyword(KW_RECKLESS), TraitFromKeyword(KW_VALOROUS),  TraitFromKeyword(KW_COWARD),
      TraitFromKeyword(KW_MERCIFUL), TraitFromKeyword(KW_CRUEL),     TraitFromKeyword(KW_SCHIZOFRENIA),
      TraitFromKeyword(KW_MANIAC),   TraitFromKeyword(KW_CRUSADER)};
  return traits;
}

// rand() % n. (Named apart from the country's own Draw, which would hide it in the members.)
int32_t RandomBelow(int32_t n) { return GameRandom().Next() % n; }

// The regions whose realms go on crusade together.
bool InCrusadeGroupA(int32_t region) {
  switch (region) {
    case 1:   // asia_minor
    case 2:   // balkan
    case 3:   // britain
    case 5:   // france
    case 7:   // italy
    case 8:   // middle_east
    case 10:  // north_africa
    case 16:  // spain
      return true;
    default:
      return false;
  }
}
bool InCrusadeGroupB(int32_t region) {
  return region == 4 || region == 6 || region == 9 || region == 14 || region == 15;
}
constexpr int32_t Germany = 6;

// Our own measure of strength: the realm's levy, at least 1.
float OwnLevy(const CCountry& country) { return country.realmLevies < 1.0f ? 1.0f : country.realmLevies; }

// The levy strength of a ruler's realm: his top realm's levy weighed up by his alliances, at least 1,
// and counted at 0.4 while his country is at war.
float RulerStrength(const CCharacter& ruler) {
  const CCountry* country = ruler.GetCountry();
  float strength = (country ? country->topRealmLevies : 0.0f) * (1.0f + 0.5f * float(ruler.allies.Count()));
  if (strength < 1.0f) strength = 1.0f;
  if (country && country->atWar) strength *= 0.4f;
  return strength;
}

// The ruler's strength against our own levy.
float StrengthRatio(const CCharacter& ruler, const CCountry& us) {
  const float ours = OwnLevy(us);
  float ratio = RulerStrength(ruler);
  if (ours != 0.0f) ratio /= ours;
  return ratio;
}

// The ids of the countries whose ruler is muslim, in id order, taken from the rows of the realms. Kept
// while no ruler, live country or character's religion has changed.
const std::vector<uint32_t>& MuslimRuledCountries() {
  static std::vector<uint32_t> ids;
  static uint64_t realmEpoch = 0, faithEpoch = 0;
  if (realmEpoch != RealmEpoch() || faithEpoch != FaithEpoch()) {
    const CRealmRow* rows = RealmRows();
    ids.clear();
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (rows[id].ruler && rows[id].religion == RELIGION_MUSLIM) ids.push_back(id);
    realmEpoch = RealmEpoch();
    faithEpoch = FaithEpoch();
  }
  return ids;
}

// The capital's record; null for a country without capital (province 0).
const CProvince* CapitalOf(const CCountry& country) {
  return country.capital != 0 ? country.GetCapitalProvince() : nullptr;
}

bool HoldsTitle(const CCharacter* ruler) { return ruler && ruler->GetPrimaryTitle() != nullptr; }

bool HoldsDuchy(const CCharacter& ruler) {
  for (auto it = ruler.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CTitle* title = it.GetElement(); title && title->GetTier() && title->GetTier()->IsDuchy()) return true;
  return false;
}

bool IsChristian(const CCharacter& ruler) { return IsChristianReligion(ruler.GetReligion()); }

void Run(const CAIChoiceHooks::Choice& choice, CAICountry& country) {
  if (choice) choice(country);
}
bool Ask(const CAIChoiceHooks::Test& test, CAICountry& country) { return test && test(country); }

// A vassal whose loyalty has fallen away may rise against his liege, as his intrigue allows.
void ConsiderRebellion(CAICountry& country) {
  CCharacter* ruler = country.GetRuler();
  if (!ruler || country.atWar || country.IsIndependent() || !ruler->MayDeclareWarOnLiege()) return;
  const int32_t draw = RandomBelow(100);
  if (draw >= ruler->GetAttributes().GetIntrigue()) return;
  if (const CCharacter* liege = ruler->GetLiege()) country.IssueSetupWar(liege->GetCountryIndex(), 0, 0);
}

// A mongol realm at war with a great army turns on its neighbours.
void MongolConquest(CAICountry& country) {
  if (!country.atWar) return;
  const size_t wars = country.GetWars().size();
  const float men = country.GetUnits().GetTotalMen();
  if (men <= 10000.0f) return;
  const uint32_t ownId = country.GetCountryId();
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    CCountry* other = Countries[id];
    if (!other || other == &country || country.truceWith[id] || !other->neighbourFlags[ownId % CountryTagCount])
      continue;
    // A vassal of a realm we fight, not yet in the war itself.
    const CCountry* top = other->IsIndependent() ? nullptr : other->GetTopLiege();
    if (top && country.atWarWith[top->GetCountryId() % CountryTagCount] && !country.atWarWith[id]) {
      country.IssueSetupWar(id, 0, 0);
      return;
    }
    if (wars < 5 && men > 15000.0f) {
      const CCharacter* ruler = other->GetRuler();
      if (ruler && StrengthRatio(*ruler, country) < 100.0f && !country.atWarWith[id]) {
        country.IssueSetupWar(id, 0, 0);
        return;
      }
    }
  }
}

// Armies standing in an enemy's province loot it where the rules allow.
void Loot(CAICountry& country) {
  const CCharacter* ruler = country.GetRuler();
  const auto& addEffect = AIChoiceHooks().issueAddProvinceEffect;
  if (!ruler) return;
  constexpr int32_t Looted = 0;
  for (auto it = country.GetUnits().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CProvince* province = it.GetElement() ? it.GetElement()->GetLocation() : nullptr;
    const CCountry* owner = province ? province->GetOwner() : nullptr;
    if (!owner || owner == &country || !country.atWarWith[owner->GetCountryId() % CountryTagCount]) continue;
    const CTitle* county = CTitle::Get(province->GetId());
    if (county && ruler->HasClaimOn(*county)) continue;
    if (!country.CanApplyEffectIn(*province, Looted)) continue;
    if (addEffect) addEffect(country, *province, Looted);
  }
}

// The live countries by their top liege (the answer CCountry::GetTopLiege gives, read through the kept
// answers first), each realm's ids ascending. Kept while the realm epoch stands, which counts every
// change such an answer reads where the lieges are the records' own; elsewhere made for each asker.
// When every answer was kept by the memo and the memo has only carried its answers over since, only the
// realms it dropped are listed anew.
class CRealmMembers {
public:
  // The ids of the countries whose top liege is `top`, ascending.
  std::span<const std::pair<const CCountry*, uint16_t>> Of(const CCountry* top) {
    const ICharacterWorld* world = CharacterWorld();
    if (epoch_ != RealmEpoch() || !kept_)
      if (!kept_ || !allKept_ || !Mend()) Make(!world || world->LiegesAreRecords());
    const auto [from, to] = std::equal_range(members_.begin(), members_.end(), std::make_pair(top, uint16_t(0)),
                                             [](const auto& a, const auto& b) { return Key(a) < Key(b); });
    return {from, to};
  }

private:
  using Member = std::pair<const CCountry*, uint16_t>;
  static uintptr_t Key(const Member& member) { return reinterpret_cast<uintptr_t>(member.first); }

  // Orders the members by top liege, each realm's in the order they came: a stable sort by the address,
  // a byte at a time from the lowest, passing over the bytes all addresses share.
  void SortByTop() {
    spare_.resize(members_.size());
    for (uint32_t shift = 0; shift < 8 * sizeof(uintptr_t); shift += 8) {
      size_t start[257] = {};
      for (const Member& m : members_) ++start[((Key(m) >> shift) & 0xff) + 1];
      if (std::find(std::begin(start), std::end(start), members_.size()) != std::end(start)) continue;
      for (size_t digit = 0; digit < 256; ++digit) start[digit + 1] += start[digit];
      for (const Member& m : members_) spare_[start[(Key(m) >> shift) & 0xff]++] = m;
      members_.swap(spare_);
    }
  }

  void Make(bool keep) {
    // A walk that clears a ruler's own liege changes the epoch: the answers are taken again after it.
    for (int attempt = 0; attempt < 3; ++attempt) {
      epoch_ = RealmEpoch();
      members_.clear();
      const CTopLiegeMemo& realms = TopLieges();
      constexpr uint32_t Ahead = 8;
      for (uint32_t id = 0; id < CountryTagCount; ++id) {
        // The walks below read the first two lines of each country's record: asked for a few ahead, for
        // the countries whose top liege is not kept.
        if (id + Ahead < CountryTagCount && !realms.KeptAt(id + Ahead))
          if (const CCountry* next = Countries[id + Ahead]) {
            __builtin_prefetch(next);
            __builtin_prefetch(reinterpret_cast<const char*>(next) + 64);
          }
        CCountry* country = Countries[id];
        if (!country) continue;
        const CCountry* top = realms.KeptAt(id);
        members_.emplace_back(top ? top : country->GetTopLiege(), uint16_t(id));
      }
      SortByTop();  // the ids were added rising
      if (epoch_ == RealmEpoch()) break;
    }
    kept_ = keep && epoch_ == RealmEpoch();
    allKept_ = kept_ && AllKept(members_);
  }

  // Whether the memo keeps every member's top liege as listed.
  static bool AllKept(const std::vector<Member>& members) {
    const CTopLiegeMemo& realms = TopLieges();
    for (const Member& m : members)
      if (realms.KeptAt(m.second) != m.first) return false;
    return true;
  }

  // Lists anew the members of the realms the memo dropped since the members were listed: a member of
  // any other realm kept its answer, which the memo still holds. False when the memo cannot tell.
  bool Mend() {
    dropped_.clear();
    if (!TopLieges().DroppedSince(epoch_, dropped_)) return false;
    const uint64_t epoch = RealmEpoch();
    const CTopLiegeMemo& realms = TopLieges();
    mended_.clear();
    auto isDropped = [this](const CCountry* top) {
      return std::find(dropped_.begin(), dropped_.end(), top) != dropped_.end();
    };
    std::erase_if(members_, [&](const Member& m) {
      if (!isDropped(m.first)) return false;
      mended_.push_back(m);
      return true;
    });
    for (Member& m : mended_) {
      const CCountry* top = realms.KeptAt(m.second);
      m.first = top ? top : Countries[m.second]->GetTopLiege();
    }
    if (RealmEpoch() != epoch || !AllKept(mended_)) return false;
    auto byTopAndId = [](const Member& a, const Member& b) {
      return Key(a) != Key(b) ? Key(a) < Key(b) : a.second < b.second;
    };
    std::sort(mended_.begin(), mended_.end(), byTopAndId);
    spare_.resize(members_.size() + mended_.size());
    std::merge(members_.begin(), members_.end(), mended_.begin(), mended_.end(), spare_.begin(), byTopAndId);
    members_.swap(spare_);
    epoch_ = epoch;
    return true;
  }

  std::vector<Member> members_, spare_, mended_;
  std::vector<const CCountry*> dropped_;
  uint64_t epoch_ = 0;
  bool kept_ = false;
  bool allKept_ = false;  // every member's top liege kept by the memo when listed
};

// The ids, ascending, of the countries on the country's border or in its top liege's realm: those its
// choice of enemies weighs when it has no crusade in mind and no coast. Null when the country does not
// sit in its own id's slot.
const std::vector<uint16_t>* RealmOrBorderIds(const CCountry& country, const CCountry* top) {
  const uint32_t ownId = country.GetCountryId();
  if (ownId >= CountryTagCount || Countries[ownId] != &country) return nullptr;
  static CRealmMembers realms;
  static std::vector<uint16_t> border, ids;
  border.clear();
  country.neighbourFlags.AppendSetIds(border);
  ids.clear();
  std::span<const std::pair<const CCountry*, uint16_t>> members = realms.Of(top);
  auto member = members.begin();
  for (uint16_t id : border) {
    for (; member != members.end() && member->second < id; ++member) ids.push_back(member->second);
    if (member != members.end() && member->second == id) ++member;
    ids.push_back(id);
  }
  for (; member != members.end(); ++member) ids.push_back(member->second);
  return &ids;
}

}  // namespace

void DiplomaticAI(CAICountry& country) {
  // A realm without a ruler has nobody to choose for it.
  CCharacter* ruler = country.GetRuler();
  if (!ruler) return;
  // The war flag below stands on a line of the country's record last read by the day's war pass: asked
  // for now, it comes while the budget and the papacy are seen to.
  __builtin_prefetch(&country.atWar);
  const CAIChoiceHooks& hooks = AIChoiceHooks();
  const uint32_t id = country.GetCountryId();
  const uint32_t day = uint32_t(EventHooks().Today().GetDay());
  // Every cycle below divides 60: a country is on the day of a k-day cycle when k divides how far its id
  // and the day lie apart modulo 60, found once.
  const uint32_t apart = (id % 60 + 60 - day % 60) % 60;
  auto onCycle = [apart](uint32_t k) { return apart % k == 0; };

  Run(hooks.adjustBudget, country);
  bool monthlyDay = false;
  if (onCycle(30)) {
    Run(hooks.arrangeMarriages, country);
    Run(hooks.usurpTitles, country);
    monthlyDay = true;
  }
  if (onCycle(10)) Run(hooks.buildImprovements, country);
  if (onCycle(15)) Run(hooks.chooseResearchFocus, country);
  if (onCycle(10) && (monthlyDay || !HoldsTitle(country.GetWeakestEnemy()) || !HoldsTitle(country.GetWorstEnemy())))
    country.ChooseTargets();

  ruler = country.GetRuler();
  if (ruler && ruler->IsPapalController()) {
    if (CCharacter* weakest = country.GetWeakestEnemy(); weakest && country.CanAskExcommunication(*weakest)) {
      AILog("%s - PREY_ON_WEAK - excommunicates %s.", country.GetName(), weakest->GetName());
      weakest->Excommunicate();
    }
    if (CCharacter* worst = country.GetWorstEnemy(); worst && country.CanAskExcommunication(*worst)) {
      AILog("%s - PREY_ON_WORST - excommunicates %s.", country.GetName(), worst->GetName());
      worst->Excommunicate();
    }
  }

  if (onCycle(15)) {
    Run(hooks.claimVacantTitles, country);
    country.GrabEnemyTitles();
  }
  if (onCycle(20)) country.ConsiderTargetWars();
  if (onCycle(10)) {
    if (Ask(hooks.chooseRevocation, country)) Run(hooks.revokeTitles, country);
    if (Ask(hooks.hasTitleToGrant, country)) Run(hooks.grantCounties, country);
    ruler = country.GetRuler();
    if (country.IsKingdom() && ruler && HoldsDuchy(*ruler)) Run(hooks.grantDuchies, country);
    country.AssignCourtPositions();  // the council
    ConsiderRebellion(country);
    Run(hooks.seekAlliance, country);
  }
  // A mongol realm turns on its neighbours only at war: the ruler's culture is read only then.
  if (country.atWar && country.IsMongol()) MongolConquest(country);
  if (country.atWar && onCycle(5)) country.AttackEnemyVassals();
  if (onCycle(6)) {
    country.InterveneInRealmWars();
    Run(hooks.manageArmies, country);
    Run(hooks.considerAssassinations, country);
  }
  if (onCycle(10)) Run(hooks.considerPeace, country);
  if (onCycle(30)) Run(hooks.considerPledge, country);
  if (onCycle(30)) Run(hooks.offerFosterling, country);
  if (onCycle(3)) Loot(country);
}

void CAICountry::ChooseTargets() {
  SetWeakestEnemy(nullptr);
  SetWorstEnemy(nullptr);
  const CCharacter* ruler = GetRuler();
  const CProvince* ownCapital = CapitalOf(*this);
  // Every score divides by the distance between the capitals: without our capital nobody is measured.
  if (!ruler || !ownCapital) return;
  const Traits& traits = GetTraits();
  const uint32_t ownId = GetCountryId() % CountryTagCount;
  const bool mongol = IsMongol();

  const CCountryHooks& countryHooks = CountryHooks();
  const int32_t target = countryHooks.crusadeTarget ? countryHooks.crusadeTarget() : 0;
  const CProvince* crusadeTarget = target != 0 ? GetProvince(target) : nullptr;
  bool crusadeMinded = false;
  if (crusadeTarget && ruler->GetReligion() == RELIGION_CATHOLIC && IsKingdom()) {
    const int32_t ours = ownCapital->GetRegion(), theirs = crusadeTarget->GetRegion();
    crusadeMinded = (InCrusadeGroupA(ours) && InCrusadeGroupA(theirs)) ||
                    (InCrusadeGroupB(ours) && InCrusadeGroupB(theirs)) || ours == Germany;
  }

  const CCountry* ownTop = GetTopLiege();
  const CTopLiegeMemo& realms = TopLieges();
  auto topOf = [&](uint32_t slot, CCountry& country) {
    CCountry* top = realms.KeptAt(slot);
    return top ? top : country.GetTopLiege();
  };
  const float ownTopLevy = topRealmLevies < 1.0f ? 1.0f : topRealmLevies;
  // Each realm's ruler, his faith and the capital from the rows of the realms, side by side, rather than
  // from their records.
  const CRealmRow* rows = RealmRows();
  const int32_t ownRegion = ownCapital->GetRegion();
  float bestWorst = 0.0f, bestWeakest = 0.0f;
  CCharacter* worst = nullptr;
  CCharacter* weakest = nullptr;
  // Weighs the country of the id as worst and weakest enemy.
  auto weigh = [&](uint32_t id) {
    CCountry* other = Countries[id];
    // A real country (IsRealCountry) told from the id alone: slot 0 never holds one.
    if (!other || other == this || id == NoneCountryId || id == RebelCountryId) return;
    // None of the tests that skip a candidate draws or changes anything, so the cheap ones go first.
    // Without a crusade to join or a coast shared with it, a realm neither on our border nor our own is
    // passed over (as the test below the distance would), told from the top lieges kept before more of
    // its record is read.
    const bool neighbour = neighbourFlags[id] != 0;
    if (!neighbour && !crusadeMinded && !(coastal && other->coastal) && topOf(id, *other) != ownTop) return;
    const CRealmRow& row = rows[id];
    CCharacter* rival = row.ruler;
    // Without a capital (province 0) or its record: as CapitalOf answers.
    if (!rival || row.capital == 0 || !row.capitalKnown) return;
    const bool sameRegion = row.region == ownRegion;
    const bool crusadeCandidate = crusadeMinded && row.region == crusadeTarget->GetRegion();

    if (!crusadeCandidate) {
      // A realm far off must at least see us as its neighbour, unless it is a human of ill repute.
      const bool computer = other->IsComputerPlayed();
      if ((computer || other->badboy < GetMaxBadboy()) && !sameRegion && !other->neighbourFlags[ownId]) return;
    }
    const bool sameRealm = topOf(id, *other) == ownTop;
    if (!crusadeCandidate && !neighbour && !sameRealm && !(coastal && other->coastal)) return;
    // The distance only for the candidates kept so far.
    const float distance = ProvinceDistance(capital, row.capital);
    if (distance <= 0.0f) return;  // one capital shared: the scores would divide by 0
    if (distance >= 50.0f && !crusadeCandidate) return;

    float affinity = row.religion == ruler->GetReligion() ? 0.2f : 0.0f;
    if (sameRealm) affinity += 0.3f;
    if (ruler->IsRivalOf(*rival)) affinity -= 0.2f;
    if (ruler->IsFriendOf(*rival)) affinity += 0.2f;
    if (affinity < 0.01f)
      affinity = 0.01f;
    else if (affinity >= 0.5f && other->IsComputerPlayed())
      return;

    // The worst enemy: strong, near, hostile.
    float enemy = other->realmLevies * (1.0f + 0.5f * float(rival->allies.Count()));
    if (enemy < 1.0f) enemy = 1.0f;
    float q = enemy;
    if (ownTopLevy != 0.0f) q /= ownTopLevy;
    q /= distance;
    if (q < 0.001f) q = 0.001f;
    float w = q / affinity / distance;
    if (!neighbour) w *= 0.000001f;
    if (other->HasClaimOn(GetCountryId())) w *= 5.0f;
    if (sameRegion) w *= 10.0f;
    if (truceWith[id]) w *= 0.1f;
    if (ruler->HasTrait(traits.maniac))
      w *= float(RandomBelow(10) + 1);
    else if (ruler->HasTrait(traits.schizofrenia))
      w *= float(RandomBelow(5) + 1);
    if (w > bestWorst) {
      bestWorst = w;
      worst = rival;
    }

    // The weakest enemy: weak, near, rich, of another faith.
    float r = StrengthRatio(*rival, *this) / distance;
    if (r < 0.001f) r = 0.001f;
    float v = 100.0f / r;
    const int32_t spread = ruler->HasTrait(traits.wise) ? 1 : ruler->HasTrait(traits.reckless) ? 100 : 30;
    v += float(RandomBelow(spread));
    v = v * ownCapital->GetBaseValue() / distance;
    if (!neighbour) v *= 0.000001f;
    if (sameRegion) v *= 10.0f;
    if (GetProvince(int32_t(row.capital))->GetArea() == ownCapital->GetArea()) v *= 5.0f;
    if (row.religion != ruler->GetReligion()) {
      if (ruler->HasTrait(traits.crusader))
        v *= 1000.0f;
      else if (ruler->HasTrait(traits.zealous))
        v *= 100.0f;
      else if (!ruler->HasTrait(traits.sceptical))
        v *= 2.0f;
    }
    if (crusadeCandidate) v = v * 500.0f + 10000.0f;
    if (HasClaimOn(id)) v *= 5.0f;
    if (mongol && v < 1.0f) v = 1.0f;
    if (truceWith[id]) v *= 0.001f;
    if ((ruler->GetReligion() == RELIGION_PAGAN || mongol) && !neighbour) v = -1.0f;
    if (ruler->HasTrait(traits.maniac))
      v *= float(RandomBelow(10) + 1);
    else if (ruler->HasTrait(traits.schizofrenia))
      v *= float(RandomBelow(5) + 1);
    if (v > bestWeakest && !sameRealm) {
      bestWeakest = v;
      weakest = rival;
    }
  };
  if (const std::vector<uint16_t>* ids = !crusadeMinded && !coastal ? RealmOrBorderIds(*this, ownTop) : nullptr) {
    for (uint16_t id : *ids) weigh(id);
  } else {
    for (uint32_t id = 0; id < CountryTagCount; ++id) weigh(id);
  }
  SetWorstEnemy(worst);
  SetWeakestEnemy(weakest);
  if (AILogWrites && worst && weakest)
    AILog("%s - determines that %s is their worst enemy, and that %s is their weakest enemy.", GetName(),
          worst->GetCountry() ? worst->GetCountry()->GetName() : "",
          weakest->GetCountry() ? weakest->GetCountry()->GetName() : "");
}

void CAICountry::ConsiderTargetWars() {
  CCharacter* weakest = GetWeakestEnemy();
  const CCharacter* ruler = GetRuler();
  if (!weakest || !ruler || atWar || ruler->GetLiege()) return;
  const Traits& traits = GetTraits();
  const bool mongol = IsMongol();

  // A realm rests after a war, the longer the less martial its ruler; a mongol never does.
  if (!mongol) {
    const CDate span = EventHooks().Today().Difference(lastWar);
    const int32_t months = int32_t(span.year) * CDate::MonthsPerYear + span.month;
    if (months < 24 - ruler->GetAttributes().GetMartial()) return;
  }

  // With fewer divisions raised than demesne counties, the levies at home must have recovered.
  CIdScratch scratch;
  const std::vector<uint32_t>& demesne = *scratch;
  FillRulerDemesne(*scratch);
  if (GetUnits().CountDivisions() < int32_t(demesne.size())) {
    float full = 0.0f, available = 0.0f;
    for (uint32_t provinceId : demesne) {
      CProvince* province = GetProvince(int32_t(provinceId));
      if (!province || province->GetDivision()) continue;
      full += float(province->GetMaximumRegimentSize().Total());
      available += float(province->GetCurrentRegimentSize().Total());
    }
    if (full < 1.0f) full = 1.0f;
    if (available / full < 0.8f) return;
  }

  const CCountryHooks& countryHooks = CountryHooks();
  const bool crusade = countryHooks.crusadeActive && countryHooks.crusadeActive();
  const bool zealous = ruler->HasTrait(traits.zealous), crusader = ruler->HasTrait(traits.crusader);
  const bool cruel = ruler->HasTrait(traits.cruel), reckless = ruler->HasTrait(traits.reckless);
  const bool coward = ruler->HasTrait(traits.coward), merciful = ruler->HasTrait(traits.merciful);
  float threshold = 1.0f;
  if (reckless) threshold = 1.5f;
  if (ruler->HasTrait(traits.wise)) threshold = 0.8f;
  if (weakest->GetReligion() != ruler->GetReligion()) {
    if (crusade) threshold *= 4.0f;
    if (zealous) threshold *= 1.25f;
    if (crusader) threshold *= 1.5f;
  }

  // PREY_ON_WEAK
  if (CCountry* prey = weakest->GetCountry()) {
    float ratio = StrengthRatio(*weakest, *this);
    if (mongol) ratio *= 0.01f;
    if (ratio < threshold && HasCasusBelliAgainst(*prey)) {
      int32_t chance = 15;
      if (cruel || reckless)
        chance = 50;
      else if (coward)
        chance = 1;
      else if (merciful)
        chance = 2;
      else if (weakest->GetReligion() != ruler->GetReligion()) {
        if (crusade) chance = 40;
        if (zealous || crusader) chance = 50;
      }
      const uint32_t preyId = prey->GetCountryId();
      if (!truceWith[preyId % CountryTagCount] && (mongol || RandomBelow(1000) < chance)) {
        AILog("%s - PREY_ON_WEAK - WAR vs %s.", GetName(), prey->GetName());
        IssueSetupWar(preyId, 0, 0);
        return;
      }
    }
  }

  // PREY_ON_WORST
  CCharacter* worst = GetWorstEnemy();
  CCountry* enemy = worst ? worst->GetCountry() : nullptr;
  if (!enemy || StrengthRatio(*worst, *this) >= threshold || !HasCasusBelliAgainst(*enemy)) return;
  int32_t chance = 25;
  if (cruel || reckless)
    chance = 50;
  else if (coward)
    chance = 2;
  else if (ruler->HasTrait(traits.valorous))
    chance = 50;
  else if (merciful)
    chance = 4;
  else if (worst->GetReligion() != ruler->GetReligion() && (zealous || crusader))
    chance = 20;
  const uint32_t enemyId = enemy->GetCountryId();
  if (!truceWith[enemyId % CountryTagCount] && (mongol || RandomBelow(1000) < chance)) {
    AILog("%s - PREY_ON_WORST - WAR vs %s.", GetName(), enemy->GetName());
    IssueSetupWar(enemyId, 0, 0);
  }
}

void CAICountry::GrabEnemyTitles() {
  const CCharacter* ruler = GetRuler();
  if (!ruler || !IsChristian(*ruler)) return;
  // Only a christian ruler of a real country can lose a title here; without one among our enemies
  // nothing below happens, and the border test (which changes nothing) is not needed.
  auto ruledRealCountry = [](const CCountry* other) {
    return other && other->GetRuler() && IsRealCountry(other->GetCountryId());
  };
  // Our enemies' ids, rising, from the row's own list rather than a walk over every flag. The walk is
  // never entered twice at once, and a grab only sends its command: the flags stay as they are.
  static std::vector<uint16_t> enemies;
  enemies.clear();
  atWarWith.AppendSetIds(enemies);
  bool anyPrey = false;
  for (size_t i = 0; i < enemies.size() && !anyPrey; ++i)
    anyPrey = ruledRealCountry(Countries[enemies[i]]) && IsChristian(*Countries[enemies[i]]->GetRuler());
  for (const CCharacter* enemy : {GetWeakestEnemy(), GetWorstEnemy()})
    anyPrey = anyPrey || (enemy && IsChristian(*enemy) && ruledRealCountry(enemy->GetCountry()));
  if (!anyPrey) return;
  // Not while a muslim realm stands at the border or in the same region.
  // Their capitals' regions come from the rows of the realms.
  const uint32_t ownId = GetCountryId() % CountryTagCount;
  const CProvince* ownCapital = CapitalOf(*this);
  const std::vector<uint32_t>& muslims = MuslimRuledCountries();
  const CRealmRow* rows = RealmRows();
  for (const uint32_t id : muslims) {
    if (Countries[id]->neighbourFlags[ownId]) return;
    const CRealmRow& row = rows[id];
    if (ownCapital && row.capital != 0 && row.capitalKnown && row.region == ownCapital->GetRegion()) return;
  }

  float budget = ruler->GetScore().GetPrestige();
  for (const uint16_t id : enemies) {
    CCountry* other = Countries[id];
    const CCharacter* otherRuler = other ? other->GetRuler() : nullptr;
    if (otherRuler && IsChristian(*otherRuler)) budget = GrabTitlesFrom(*other, budget);
  }
  for (const CCharacter* enemy : {GetWeakestEnemy(), GetWorstEnemy()})
    if (CCountry* country = enemy ? enemy->GetCountry() : nullptr; country && IsChristian(*enemy))
      budget = GrabTitlesFrom(*country, budget);
}

float CAICountry::GrabTitlesFrom(CCountry& country, float budget) {
  if (budget < 0.0f) return -1.0f;
  if (!IsRealCountry(country.GetCountryId())) return budget;
  const CCharacter* ruler = GetRuler();
  const CCharacter* holder = country.GetRuler();
  if (!ruler || !holder) return budget;
  for (auto it = holder->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CTitle* title = it.GetElement();
    if (!title) continue;
    // The prestige the grab costs (GetGrabTitleCost: its prestige part is minus that).
    const float cost = -GetGrabTitleScoreChange(*title).GetPrestige();
    if (ruler->HasClaimOn(*title) || cost > budget) continue;
    budget -= cost;
    AILog("%s - PREY_ON_ENEMY - grabs the title %s from %s.", GetName(), title->GetName(), country.GetName());
    IssueGrabTitle(*ruler, *title);
  }
  return budget;
}

void CAICountry::InterveneInRealmWars() {
  SetVassalWarFlag(0);
  const CCharacter* ruler = GetRuler();
  if (!ruler) return;
  // Every war weighed below has a vassal at war on one side: without one there is nothing to weigh.
  const CList<uint32_t>& vassalIds = GetVassals();
  bool vassalAtWar = false;
  for (auto it = vassalIds.Begin(); !it.IsEnd() && !vassalAtWar; it.PostIncrement()) {
    const CCountry* vassal = Countries[it.GetElement()];
    vassalAtWar = vassal && vassal->atWar;
  }
  if (!vassalAtWar) return;
  // -1: our enemy, 1: a vassal at war, 0: anyone else.
  std::vector<int8_t> side(CountryTagCount, 0);
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (atWarWith[id]) side[id] = -1;
  for (auto it = vassalIds.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCountry* vassal = Countries[it.GetElement()];
    if (!vassal || !vassal->atWar) continue;
    side[vassal->GetCountryId()] = 1;
    SetVassalWarFlag(1);
  }

  auto declare = [this, &side](const CCountry& target) {
    const uint32_t id = target.GetCountryId();
    if (!truceWith[id]) IssueSetupWar(id, 1, 0);
    side[id] = -1;
  };
  for (CWar* war : GetWarList().Wars()) {
    if (!war->IsValid()) continue;
    const CCharacter* attacker = war->GetAttacker();
    const CCharacter* defender = war->GetDefender();
    const CCountry* a = attacker->GetCountry();
    const CCountry* d = defender->GetCountry();
    if (!a || !d || a == this || d == this) continue;
    const uint32_t aId = a->GetCountryId(), dId = d->GetCountryId();
    if (side[aId] == 1 && side[dId] == 1) {
      // Two vassals at war with each other: the less loyal one is punished.
      float la = attacker->GetLoyalty(), ld = defender->GetLoyalty();
      if (ruler->IsFriendOf(*attacker)) la *= 5.0f;
      if (ruler->IsRivalOf(*attacker)) la *= 0.2f;
      if (ruler->IsFriendOf(*defender)) ld *= 5.0f;
      if (ruler->IsRivalOf(*defender)) ld *= 0.2f;
      const CCountry& punished = la > ld ? *d : *a;
      const CCharacter& culprit = la > ld ? *defender : *attacker;
      bool act = HasLaw(Law::RoyalPreorgatory);
      if (!act) {
        int32_t p = int32_t(punished.badboy);
        const float loyalty = culprit.GetLoyalty();
        if (loyalty < 0.5f) p = int32_t(loyalty * 10.0f + float(p));
        act = RandomBelow(100) < p;
      }
      if (act) declare(punished);
    } else if (side[aId] == 1 && side[dId] == 0) {
      // Our vassal attacked someone stronger than itself whom we can take on.
      if (StrengthRatio(*defender, *this) < 1.0f && d->realmLevies > a->realmLevies) declare(*d);
    } else if (side[dId] == 1 && side[aId] == 0) {
      // Our vassal was attacked by someone stronger than itself whom we can take on.
      if (StrengthRatio(*attacker, *this) < 1.0f && d->realmLevies < a->realmLevies) declare(*a);
    }
  }
}

void CAICountry::AttackEnemyVassals() {
  const CCharacter* ruler = GetRuler();
  if (!ruler || !IsIndependent() || GetUnitCount() == 0 || GetWars().size() > 2) return;
  const CProvince* ownCapital = CapitalOf(*this);
  if (!ownCapital) return;
  float nearest = 999999.0f;
  uint32_t target = 0;
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    if (!atWarWith[id]) continue;
    CCountry* enemy = Countries[id];
    const CCharacter* enemyRuler = enemy ? enemy->GetRuler() : nullptr;
    if (!enemyRuler || !ruler->IsOfOtherFaith(*enemyRuler)) continue;
    const CList<uint32_t>& vassalIds = enemy->GetVassals();
    for (auto it = vassalIds.Begin(); !it.IsEnd(); it.PostIncrement()) {
      const uint32_t vassalId = it.GetElement();
      const CCountry* vassal = Countries[vassalId];
      if (!vassal || atWarWith[vassalId] || truceWith[vassalId] || !CapitalOf(*vassal)) continue;
      const float distance = ProvinceDistance(capital, vassal->capital);
      if (distance < nearest) {
        nearest = distance;
        target = vassalId;
      }
    }
  }
  if (target != 0) IssueSetupWar(target, 0, 0);
}
