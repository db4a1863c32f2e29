#include "character/character_death.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/character_life.h"
#include "character/character_summary.h"
#include "character/law.h"
#include "character/quiet_days.h"
#include "character/realm_epoch.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/date.h"
#include "core/registry.h"
#include "country/country.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/simple_event.h"
#include "military/division.h"
#include "military/war.h"
#include "platform/random.h"

namespace {

// The day the last title holder died. Process-wide; ResetLastTitledDeath clears it for each game.
CDate g_lastTitledDeath;

constexpr uint32_t GovernmentFeudal = 0;
constexpr uint32_t GovernmentEcclesiastical = 2;
constexpr uint32_t ReligionCatholic = 0;
constexpr float EmptyShareLimit = 0.01f;

CCharacter* PopeNow() {
  const auto& pope = CountryHooks().pope;
  return pope ? pope() : nullptr;
}

CCharacter* PapalNominee() {
  const auto& nominee = CharacterHooks().papalNominee;
  return nominee ? nominee() : nullptr;
}

void ChooseNewPope() {
  if (const auto& choose = CharacterHooks().chooseNewPope) choose();
}

bool IsCounty(const CTitle* title) { return title && title->GetTierWeight() == 1; }

bool RulesOwnCountry(const CCharacter& c) {
  const CCountry* country = c.GetCountry();
  return country && country->GetRuler() == &c;
}

// Rules a country that a person plays.
bool RulesHumanCountry(const CCharacter& c) { return RulesOwnCountry(c) && !c.GetCountry()->IsComputerPlayed(); }

template <class Keep>
void KeepHeirs(CList<CObjectId>& heirs, Keep keep) {
  CList<CObjectId> kept;
  for (auto it = heirs.Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CCharacter* heir = CCharacter::FromObjectId(it.GetElement()); heir && keep(*heir))
      kept.AddTail(it.GetElement());
  heirs.RemoveAll();
  for (auto it = kept.Begin(); !it.IsEnd(); it.PostIncrement()) heirs.AddTail(it.GetElement());
}

void OnlyHeir(CList<CObjectId>& heirs, const CCharacter& heir) {
  heirs.RemoveAll();
  heirs.AddTail(heir.GetId());
}

// The church's share of a bishop's succession, by the first church law the realm has.
uint32_t PapalShare(const CLawSet& laws) {
  if (laws.HasLaw(Law::RegalSupremacy)) return 20;
  if (laws.HasLaw(Law::MonasticSupremacy)) return 70;
  if (laws.HasLaw(Law::EcclesiasticalBalance)) return 50;
  if (laws.HasLaw(Law::ChurchSupremacy)) return 100;
  return 0;
}

// A bishop's heirs: priests who rule nothing and are men; the papacy's nominee by chance of the
// church's share, or when no heir is left.
void ChooseEcclesiasticalHeirs(const CCharacter& dead, const CLawSet& laws, CList<CObjectId>& heirs) {
  KeepHeirs(heirs, [](const CCharacter& heir) {
    return heir.HasPriestTraining() && !RulesOwnCountry(heir) && !heir.IsFemale();
  });
  const uint32_t r = uint32_t(GameRandom().Next()) % 100u;
  const bool catholic = dead.GetReligion() == ReligionCatholic;
  const uint32_t share = catholic ? PapalShare(laws) : 0;
  CCharacter* nominee = PapalNominee();
  if (r < share && nominee) OnlyHeir(heirs, *nominee);
  if (heirs.IsEmpty() && nominee && catholic) OnlyHeir(heirs, *nominee);
}

// How many younger heirs of a feudal realm gain a claim on the main title; a later law of the list
// overrides an earlier one.
uint32_t YoungerHeirClaims(const CLawSet& laws) {
  static constexpr uint32_t ByLaw[] = {4, 3, 4, 3, 1, 0, 1};
  uint32_t count = 0;
  for (uint32_t law = Law::SalicPrimogeniture; law <= Law::Elective; ++law)
    if (laws.HasLaw(law)) count = ByLaw[law];
  return count;
}

uint32_t ShareCount(const CCharacter& dead, const CLawSet& laws, const CList<CObjectId>& heirs) {
  uint32_t sons = 0;
  if (laws.HasLaw(Law::SalicGavelkind) || laws.HasLaw(Law::SemisalicGavelkind)) {
    for (auto it = heirs.Begin(); !it.IsEnd(); it.PostIncrement())
      if (const CCharacter* heir = CCharacter::FromObjectId(it.GetElement());
          heir && !heir->IsFemale() && dead.IsParentOf(*heir))
        ++sons;
  }
  uint32_t counties = 0;
  for (auto it = dead.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
    if (IsCounty(it.GetElement())) ++counties;
  return std::max(1u, std::min(sons, counties));
}

// The titles into the shares: duchies and kingdoms by weight in turn, then the counties in turn by the
// share's own choice of county.
void DivideTitles(const CCharacter& dead, std::vector<CCharacterSummary>& shares) {
  CList<CTitle*> left;
  for (auto it = dead.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement()) left.AddTail(it.GetElement());
  const size_t count = shares.size();
  for (size_t turn = 0;; ++turn) {
    CListNode<CTitle*>* heaviest = nullptr;
    for (auto it = left.Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CTitle* title = it.GetElement();
      if (IsCounty(title)) continue;
      if (!heaviest || title->GetTierWeightValue() > heaviest->element->GetTierWeightValue()) heaviest = it.GetNode();
    }
    if (!heaviest) break;
    shares[turn % count].AddTitle(heaviest->element->GetHandle());
    left.RemoveNode(CListIterator<CTitle*>(heaviest));
  }
  for (size_t turn = 0; !left.IsEmpty(); ++turn) {
    const uint32_t before = left.Count();
    shares[turn % count].TakeCounty(left);
    if (left.Count() == before) break;  // a list it cannot choose from
  }
}

bool IsEmptyShare(const CCharacterSummary& share) {
  const CScoreTriple& score = share.GetScore();
  return !(score.GetGold() > EmptyShareLimit || score.GetPrestige() > EmptyShareLimit ||
           score.GetPiety() > EmptyShareLimit) &&
         share.GetTitles().IsEmpty() && share.GetWars().IsEmpty() && share.GetClaims().IsEmpty();
}

// The new ruler of the dead ruler's country: the first heir of his dynasty line, else the first of it
// who rules no country a person plays.
CCharacter* ChooseNewRuler(const CCharacter& dead, const CList<CObjectId>& heirs) {
  if (heirs.IsEmpty()) return nullptr;
  CCharacter* first = CCharacter::FromObjectId(heirs.Begin().GetElement());
  if (first && IsSameDynastyLine(*first, dead)) return first;
  for (auto it = heirs.Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* heir = CCharacter::FromObjectId(it.GetElement());
        heir && IsSameDynastyLine(*heir, dead) && !RulesHumanCountry(*heir))
      return heir;
  return nullptr;
}

void SettleSuccession(CCharacter& dead, CCountry& country) {
  // Read now: the events below run at once and may change the country.
  const CLawSet laws = country.GetLaws();
  const uint32_t government = country.GetFormOfGovernment();
  CList<CObjectId> heirs;
  dead.GetHeirs(heirs);
  const bool ruler = country.GetRuler() == &dead;

  if (ruler && government == GovernmentEcclesiastical && PopeNow() != &dead)
    ChooseEcclesiasticalHeirs(dead, laws, heirs);

  bool cousin = false;
  if (ruler && heirs.IsEmpty()) {
    const CCharacter* made = country.IssueCreateRandomCousin();  // CreateRandomCousin
    heirs.AddTail(made ? made->GetId() : NullObjectId);
    cousin = true;
  }

  // Shares: only the gold is split; prestige and piety die with him.
  const uint32_t count = ShareCount(dead, laws, heirs);
  std::vector<CCharacterSummary> shares(count);
  const CScoreTriple portion(dead.GetScore().GetGold() / float(count), 0.0f, 0.0f);
  for (CCharacterSummary& share : shares) {
    share.SetFormOfGovernment(government);
    share.AddScore(portion);
    dead.AddScore(CScoreTriple(-portion.GetGold(), 0.0f, 0.0f));
  }
  uint32_t k = 0;
  for (auto it = dead.GetClaims().Begin(); !it.IsEnd(); it.PostIncrement(), ++k)
    shares[k % count].AddClaim(it.GetElement());
  for (const CWar* war : dead.GetWars()) shares[0].AddWar(war->GetId());
  DivideTitles(dead, shares);

  if (ruler) {
    CCharacter* next = ChooseNewRuler(dead, heirs);
    if (next && (cousin || !RulesHumanCountry(*next))) {
      if (RulesOwnCountry(*next))
        ExecuteEventNow(std::make_unique<CSimpleEvent>(_CQZEVT_SET_WILLINHERIT_, next->GetCountry()->GetId()));
      country.IssueNewRuler(*next);  // PostNewRuler
    }
  }

  auto heir = heirs.Begin();
  for (size_t i = 0; i < shares.size(); ++i) {
    CCharacter* receiver = heir.IsEnd() ? nullptr : CCharacter::FromObjectId(heir.GetElement());
    if (!heir.IsEnd()) heir.PostIncrement();
    if (receiver && !IsEmptyShare(shares[i])) {
      receiver->PostInherit(dead.GetId(), shares[i]);
    } else if (const float gold = shares[i].GetScore().GetGold(); gold != 0.0f) {
      // A client takes a share out of the purse as it reaches its heir: one that reaches nobody it is
      // told of, or it would keep gold the host took out above.
      SendEventOnly(std::make_unique<CCharacterValueEvent>(_CQZEVT_GOLD_, dead.GetId(), -gold, dead.GetId()));
    }
  }
  shares.clear();

  if (government != GovernmentFeudal) return;
  const CTitle* main = dead.GetPrimaryTitle();
  if (!main || heirs.IsEmpty()) return;
  // A younger heir who does not resolve is passed over and uses up none of the claims.
  uint32_t claims = YoungerHeirClaims(laws);
  auto younger = heirs.Begin();
  for (younger.PostIncrement(); claims > 0 && !younger.IsEnd(); younger.PostIncrement())
    if (CCharacter* claimant = CCharacter::FromObjectId(younger.GetElement())) {
      claimant->PostCreateClaim(main->GetId());
      --claims;
    }
}

}  // namespace

void Die(CCharacter& c, const CDate& date) {
  if (c.IsPlaceholder()) return;
  const CEventHooks& hooks = EventHooks();
  if (!c.GetTitles().IsEmpty()) {
    const CDate today = hooks.Today();
    if (today == g_lastTitledDeath) {
      CDate tomorrow = today;
      tomorrow.AddDays(1);
      ScheduleLocalEvent(std::make_unique<CDeathEvent>(c.GetId(), c.GetId(), tomorrow), tomorrow);
      return;
    }
    g_lastTitledDeath = today;
  }
  if (c.IsCommanding()) {
    if (auto* division = dynamic_cast<CDivision*>(FindDynamicObject(c.GetCommandedUnit())))
      division->SetLeader(nullptr);
    c.ClearCommandedUnit();
  }
  c.ResetCourtPosition();
  c.deathDate = date;
  LifeChanged();
  WakeCharacterDay(c);
  c.ClearPregnancy();
  for (auto it = c.GetRelations().Begin(); !it.IsEnd(); it.PostIncrement()) it.GetElement()->End();

  CCountry* country = c.GetCountry();
  const uint32_t countryId = country ? country->GetCountryId() : 0;
  if (country && IsRealCountry(countryId)) {
    if (!c.GetTitles().IsEmpty()) ReassignLiegeTitles(c.GetPrimaryTitle(), c.GetTitles());
    if (hooks.IsHostOrSinglePlayer()) SettleSuccession(c, *country);
  }

  if (c.IsPapalController()) ChooseNewPope();
  // Looked up again: the succession's events may have dissolved the country meanwhile.
  if (CCountry* still = Countries[countryId]) still->RemoveCharacter(&c);
}

void ResetLastTitledDeath() { g_lastTitledDeath = CDate(); }

int CCharacter::OnDeath(CQZEvent& event) {
  if (event.GetSize() < sizeof(CDeathPayload)) return 0;
  CDeathPayload payload;
  std::memcpy(&payload, event.GetPayload(), sizeof payload);
  Die(*this, payload.date);
  return 0;
}
