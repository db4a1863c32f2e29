// How a computer-played country answers the requests other countries send it, and whether it enters a
// war one of its vassals or its liege has just been drawn into.
#include <algorithm>
#include <optional>
#include <cstdint>
#include <vector>

#include "ai/ai_country.h"
#include "character/character.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/keyword_ids.h"
#include "core/title_tier.h"
#include "country/crusade.h"
#include "events/character_receiver.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "military/character_requests.h"
#include "military/diplomatic_request.h"
#include "military/prestige_score.h"
#include "military/sue_for_peace_request.h"
#include "military/war.h"
#include "platform/random.h"

namespace {

// Both are used directly as indexes into a sender's atWarWith row in AnswerMobilizeHost, without
// the `% CountryTagCount` applied to ids elsewhere, so they must stay inside that row.
constexpr uint32_t Gold = 1347, Ilkhanate = 1351;
// The one court position that costs b nothing in AnswerMarriage; any other value takes the 50
// point deduction there.
constexpr uint32_t Courtier = 1;

int32_t Draw100() { return int32_t(GameRandom().Next() % 100); }

// Truncation toward zero, kept inside the integers (the scores may run to a million and more).
int32_t Trunc(float value) { return int32_t(std::clamp(value, -2.0e9f, 2.0e9f)); }

// The console's always-succeed switch (IntrigueCheatSwitch, "xceeujhis") holds for a human sender.
bool SwitchAccepts(const CCountry* country) { return IntrigueCheatSwitch && country && !country->IsComputerPlayed(); }

// The switch, then the common draw: r drawn first, then accepted when below the score truncated.
void AnswerByDraw(const CDiplomaticRequest& request, const CCountry* switchCountry, float score) {
  // A switched answer returns before the draw, so it takes no number from GameRandom.
  if (SwitchAccepts(switchCountry)) {
    request.SendResponse(1);
    return;
  }
  const int32_t r = Draw100();
  // The score works as a percentage: 37.9 truncates to 37 and accepts draws below 37, while 100 or
  // more accepts every draw. Scores far above 100 are therefore a plain yes that survives later
  // deductions.
  request.SendResponse(r < Trunc(score) ? 1 : 0);
}

// Null for a ruler without titles. Callers judge a ruler by this first list entry alone, so the
// order of the title list matters to them.
const CTitle* FirstTitle(const CCharacter& ruler) {
  return ruler.GetTitles().IsEmpty() ? nullptr : ruler.GetTitles().Begin().GetElement();
}

bool IsPapalOrKnightly(const CCharacter& ruler) {
  const CTitle* title = FirstTitle(ruler);
  return title && title->IsPapacyOrKnightOrder();
}

float ParentTerms(const CCharacter& ours, const CCharacter& theirs, float each) {
  float score = 0.0f;
  if (ours.IsParentOf(theirs)) score += each;
  if (theirs.IsParentOf(ours)) score += each;
  return score;
}

// The caller picks the signs. ConsiderJoiningWar passes -25 and 25 for the party's ruler but 25
// and -25 for the enemy's, so a rivalry with the enemy speaks for war. The relation is asked of
// `other` towards `ours`.
float RivalFriend(const CCharacter& other, const CCharacter& ours, float rival, float friendly) {
  float score = 0.0f;
  if (other.IsRivalOf(ours)) score += rival;
  if (other.IsFriendOf(ours)) score += friendly;
  return score;
}

// Our own counties weigh double: a sender with 4 against our 3 gives 20 - 30 = -10.
float DemesneTerm(const CCountry& sender, const CCountry& us) {
  return 5.0f * float(sender.CountRulerDemesne()) - 10.0f * float(us.CountRulerDemesne());
}

// Two characters without a dynasty do not count as kin, hence the null test before the comparison.
bool SameDynasty(const CCharacter& a, const CCharacter& b) {
  return !a.GetDynastyId().IsNull() && a.GetDynastyId() == b.GetDynastyId();
}

// Has a spouse of the other's dynasty.
bool MarriedIntoDynastyOf(CCharacter& c, const CCharacter& other) {
  // Without this, a spouse of no dynasty would match another character of no dynasty.
  if (other.GetDynastyId().IsNull()) return false;
  const CList<CObjectId>& spouses = c.GetSpouseList();
  for (auto it = spouses.Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CCharacter* spouse = CCharacter::FromObjectId(it.GetElement()))
      if (spouse->GetDynastyId() == other.GetDynastyId()) return true;
  return false;
}

// The standing of a family head H by his first title (with the factor f), the marriage's and the
// fosterling's common start.
float HeadStanding(const CCharacter& head, float f) {
  const CTitle* title = FirstTitle(head);
  const CTitleTier* tier = title ? title->GetTier() : nullptr;
  if (!tier) return 0.0f;
  // Only the branch of the first title's tier counts. A king with 2 kingdoms and 3 vassal dukes
  // gets 200 + 30 = 230 at f = 1, and 115 at f = 0.5.
  if (tier->IsKingdom())
    return 100.0f * f * float(head.CountKingdomTitles()) + 10.0f * f * float(head.CountVassalDukes());
  if (tier->IsDuchy()) return 75.0f * f * float(head.CountDuchyTitles()) + 5.0f * f * float(head.CountVassalCounts());
  if (tier->IsCounty()) return 50.0f * f;
  return 0.0f;
}

// +10 when the ruler of the child's country is the father, +25 when the ruler of its realm is.
float FatherTerm(const CCharacter& child) {
  const CCharacter* father = CCharacter::FromObjectId(child.GetFatherId());
  const CCountry* country = child.GetCountry();
  // A country without a ruler ends the test here, so the realm's 25 points are not looked at
  // either.
  if (!father || !country || !country->GetRuler()) return 0.0f;
  float score = 0.0f;
  if (country->GetRuler() == father) score += 10.0f;
  // The two bonuses add up: a father who rules both the child's country and its realm brings 35.
  const CCountry* realm = child.GetRealmCountry();
  if (realm && realm->GetRuler() == father) score += 25.0f;
  return score;
}

float TitlesAndClaims(const CCharacter& c) {
  return 10.0f * float(c.GetTitles().Count()) + 5.0f * float(c.GetClaims().Count());
}

bool IsKinslayer(const CCharacter& c) {
  // Looked up at the first call and kept for the rest of the run.
  static const uint32_t kinslayer = TraitFromKeyword(KW_KINSLAYER);
  return c.HasTrait(kinslayer);
}

const CCountry* TopOf(CCountry& country) { return country.GetTopLiege(); }

float CapitalDistance(const CCountry& a, const CCountry& b) { return CCountry::ProvinceDistance(a.capital, b.capital); }

// The sender and the two rulers of a request. Without a sender nothing is answered (the request lapses);
// without either ruler the request is refused here.
struct Parties {
  CCountry* sender = nullptr;
  CCharacter* ours = nullptr;
  CCharacter* theirs = nullptr;
};
// When a value is returned, all three pointers are set and the caller may use them unchecked. An
// empty result means the caller must stop without answering, since any refusal has already been
// sent.
std::optional<Parties> PartiesOf(CCountry& us, CDiplomaticRequest& request) {
  Parties parties{request.GetSender(), us.GetRuler(), nullptr};
  if (!parties.sender) return std::nullopt;
  parties.theirs = parties.sender->GetRuler();
  if (!parties.ours || !parties.theirs) {
    request.SendResponse(0);
    return std::nullopt;
  }
  return parties;
}

}  // namespace

// Accepts unless our ruler is papal or of a knight order, or a human-played claimant on the sender
// is too strong. There is no draw and the console switch is not consulted, so the same situation
// gives the same answer.
int CAICountry::AnswerPledgeAllegiance(CDiplomaticRequest& request) {
  CCountry* sender = request.GetSender();
  if (!sender) return 3;
  CCharacter* ours = GetRuler();
  if (!ours) {
    request.SendResponse(0);
    return 3;
  }
  bool threatened = false;
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    const CCountry* c = Countries[id];
    if (!c || c == this || c->IsComputerPlayed() || !c->HasClaimOn(sender->GetCountryId())) continue;
    // The claimant must outweigh the sender and our realm together: 9000 against 3000 + 5000 is a
    // threat, 8000 is not.
    if (c->topRealmLevies > sender->realmLevies + topRealmLevies) threatened = true;
  }
  request.SendResponse(IsPapalOrKnightly(*ours) || threatened ? 0 : 1);
  return 3;
}

// Scores how much we need protection from the countries that claim us, then draws on it. The
// sender is left out of that threat, and its own claim counts in its favour instead.
int CAICountry::AnswerVassalization(CDiplomaticRequest& request) {
  const std::optional<Parties> parties = PartiesOf(*this, request);
  if (!parties) return 3;
  auto [sender, ours, theirs] = *parties;
  const uint32_t ownId = GetCountryId();
  float threat = 0.0f;
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (const CCountry* c = Countries[id]; c && c != sender && c->HasClaimOn(ownId)) threat += c->realmLevies;

  float s = 0.0f;
  const float l = topRealmLevies;
  // When our levies match or exceed the threat, this whole block is skipped, so shared religion,
  // shared culture and the sender's claim earn nothing.
  if (l < threat) {
    // Tested from the worst ratio down, so the first match is the highest that applies: levies of
    // 1000 against a threat of 4000 fail the tests at 10 and 5 times, pass at 3 times and give 15.
    if (l * 10.0f < threat) s = 25.0f;
    else if (l * 5.0f < threat) s = 20.0f;
    else if (l * 3.0f < threat) s = 15.0f;
    else if (l * 2.0f < threat) s = 10.0f;
    else if (l * 1.5f < threat) s = 5.0f;
    if (ours->GetReligion() == theirs->GetReligion()) s += 5.0f;
    if (ours->GetCulture() == theirs->GetCulture()) s += 5.0f;
    if (sender->HasClaimOn(ownId)) s += 10.0f;
  }
  if (!neighbourFlags[sender->GetCountryId() % CountryTagCount]) s -= 25.0f;
  s -= sender->badboy;
  s += RivalFriend(*theirs, *ours, -25.0f, 25.0f);
  // Refused ahead of AnswerByDraw, so neither the score nor the console switch can change it.
  if (IsPapalOrKnightly(*ours)) {
    request.SendResponse(0);
    return 3;
  }
  AnswerByDraw(request, sender, s);
  return 3;
}

int CAICountry::AnswerMobilizeHost(CDiplomaticRequest& request) {
  const std::optional<Parties> parties = PartiesOf(*this, request);
  if (!parties) return 3;
  auto [sender, ours, theirs] = *parties;
  float s = sender->atWar ? 75.0f : 0.0f;
  // Loyalty counts from 0.3: a loyalty of 0.9 adds 30 points, one of 0.1 takes 10 away.
  const float l = ours->GetLoyalty() - 0.3f;
  s += 50.0f * l;
  if (HasClaimOn(sender->GetCountryId())) s -= 20.0f;
  s += ParentTerms(*ours, *theirs, 25.0f);
  s += DemesneTerm(*sender, *this);
  if (sender->atWarWith[Gold] || sender->atWarWith[Ilkhanate]) s += 10000.0f;
  // When our top liege asks while we are at war ourselves, the bonus below goes in unless one of
  // our opponents is also at war with the liege. A single shared enemy is enough to withhold it.
  if (sender == GetTopLiege() && atWar) {
    bool fightsOurEnemy = false;
    for (CWar* war : GetWars()) {
      const CCharacter* opponent = war ? war->GetOpponent(ours) : nullptr;
      const CCountry* enemy = opponent ? opponent->GetCountry() : nullptr;
      if (enemy && sender->atWarWith[enemy->GetCountryId() % CountryTagCount]) fightsOurEnemy = true;
    }
    if (!fightsOurEnemy) s += 9999.0f;
  }
  // Large enough to outweigh the other terms, so a computer-played sender gets its host from any
  // ruler above 0.3 loyalty.
  if (sender->IsComputerPlayed() && l > 0.0f) s += 999999.0f;
  s += RivalFriend(*theirs, *ours, -25.0f, 50.0f);
  AnswerByDraw(request, sender, s);
  return 3;
}

// Decided by comparing the war's score with the terms, without a draw. A request of another type,
// or one lacking its war, sender or recipient, gets no response at all.
int CAICountry::AnswerSueForPeace(CDiplomaticRequest& request) {
  auto* peace = dynamic_cast<CSueForPeaceRequest*>(&request);
  CCountry* sender = request.GetSender();
  CWar* war = peace ? peace->GetTerms().GetWar() : nullptr;
  if (!war || !sender || !request.GetRecipient()) return 3;
  CCharacter* ours = GetRuler();
  CCharacter* theirs = sender->GetRuler();
  if (!ours || !theirs) {
    request.SendResponse(0);
    return 3;
  }
  const float score = war->GetScore();
  // The score turned to our side: kept when the sender's ruler is the defender, negated otherwise.
  // v below is likewise signed so that a larger value favours acceptance.
  const float w = theirs == war->GetDefender() ? score : -score;
  const float v = -peace->GetTerms().Evaluate();
  const CCharacter* opponent = war->GetOpponent(ours);
  const bool fought = war->HasFighting(*ours) || (opponent && war->HasFighting(*opponent));
  // The floor of 1 on both strengths keeps the ratio y / x defined for a side without troops.
  const float x = std::max(sender->GetMilitaryStrength(), 1.0f);
  const float y = std::max(GetMilitaryStrength(), 1.0f);
  const uint32_t days = war->GetDurationDays();
  bool accept = false;
  // We are clearly weaker, so terms up to 9 points worse than the score will do: with strengths
  // 1000 and 1300, w = 20 and v = 12 leave 8, which is accepted.
  if (fought && y * 1.2f < x && w - v < 9.0f) accept = true;
  // Otherwise the terms must beat the score by more than 9 unless we are at least 1.25 times as
  // strong. Time lowers the bar: past 1825 days any v above w is enough, and past 730 days a v of
  // zero or more, if the faith is shared and we hold no claims on the sender.
  if (fought && !accept) {
    if (y / x < 1.25f && w - v < -9.0f) accept = true;
    else if (days > 1825 && v > w) accept = true;
    else if (days > 730 && v >= 0.0f && !ours->IsOfOtherFaith(*theirs) && GetClaimsOn(sender->GetCountryId()).empty())
      accept = true;
  }
  if (!accept) {
    // `days / 365` is an integer division, so only full years count, at 5% each up to 50%. After
    // 1000 days t is 0.1; a total victory worth 100 becomes 90, and v must exceed 85.5.
    const float t = std::min(0.05f * float(days / 365), 0.5f);
    const float d = war->GetBestTotalVictoryValue(*ours) * (1.0f - t);
    accept = SwitchAccepts(sender) || d * 0.95f < v;
  }
  request.SendResponse(accept ? 1 : 0);
  return 3;
}

int CAICountry::AnswerRevokeTitle(CDiplomaticRequest& request) {
  const std::optional<Parties> parties = PartiesOf(*this, request);
  if (!parties) return 3;
  auto [sender, ours, theirs] = *parties;
  float s = ParentTerms(*ours, *theirs, 25.0f);
  const float loyalty = ours->GetLoyalty();
  // The steps exclude their bounds: a loyalty of exactly 0.9 earns 33, and 0.7 or less earns
  // nothing.
  if (loyalty > 0.9f) s += 40.0f;
  else if (loyalty > 0.8f) s += 33.0f;
  else if (loyalty > 0.7f) s += 20.0f;
  s += DemesneTerm(*sender, *this);
  if (sender->IsComputerPlayed()) s += 75.0f;
  if (sender->CountRulerDemesne() == 0) s += 1000.0f;
  s += RivalFriend(*theirs, *ours, -25.0f, 25.0f);
  AnswerByDraw(request, sender, s);
  return 3;
}

int CAICountry::AnswerAlliance(CDiplomaticRequest& request) {
  const std::optional<Parties> parties = PartiesOf(*this, request);
  if (!parties) return 3;
  auto [sender, ours, theirs] = *parties;
  const uint32_t senderId = sender->GetCountryId();
  float s = float(theirs->GetAttributes().GetDiplomacy());
  s += ParentTerms(*ours, *theirs, 25.0f);
  if (SameDynasty(*ours, *theirs)) s += 10.0f;
  if (realmLevies < sender->realmLevies) s += 15.0f;
  if (MarriedIntoDynastyOf(*ours, *theirs)) s += 50.0f;
  if (MarriedIntoDynastyOf(*theirs, *ours)) s += 50.0f;
  const float r = realmLevies, e = sender->realmLevies;
  // First match wins, largest imbalance first: our 1000 against their 500 passes at the 0.6 step
  // (600 > 500) and costs 25.
  if (r * 0.2f > e) s -= 75.0f;
  else if (r * 0.4f > e) s -= 40.0f;
  else if (r * 0.6f > e) s -= 25.0f;
  else if (r * 0.7f > e) s -= 15.0f;
  else if (r * 0.9f > e) s -= 5.0f;
  if (ours->IsOfOtherFaith(*theirs)) s -= 35.0f;
  s += 5.0f;
  if (HasClaimOn(senderId)) s -= 30.0f;
  if (sender->HasClaimOn(GetCountryId())) s -= 10.0f;
  // For anything but a kingdom, each alliance already held costs 90, which leaves little chance of
  // a second.
  if (!IsKingdom()) s -= 90.0f * float(ours->allies.Count());
  // Two thirds of the distance, at least 1 and at most 50: 60 costs 40, and anything from 75 on
  // costs 50.
  s -= std::clamp(CapitalDistance(*this, *sender) * 2.0f / 3.0f, 1.0f, 50.0f);
  const CCountry* senderTop = TopOf(*sender);
  // This and the worst enemy's block add up, so a sender who is both loses 130. An enemy merely in
  // the sender's realm costs half as much.
  if (const CCharacter* weakest = GetWeakestEnemy()) {
    if (weakest->GetCountry() == sender) s -= 80.0f;
    else if (weakest->GetRealmCountry() == senderTop) s -= 40.0f;
  }
  if (const CCharacter* worst = GetWorstEnemy()) {
    if (worst->GetCountry() == sender) s -= 50.0f;
    else if (worst->GetRealmCountry() == senderTop) s -= 25.0f;
  }
  s += 25.0f * ours->GetOpinionOf(*theirs);
  s -= sender->badboy;
  // Replaces everything summed so far. The rivalry term comes later and still applies, so a
  // computer-played rival ends at 75.
  if (sender->IsComputerPlayed()) s = 100.0f;
  const CPapacy* papacy = GetPapacy();
  const CCharacter* pope = papacy ? const_cast<CPapacy*>(papacy)->GetPope() : nullptr;
  // Must follow the line for computer-played senders, whose 100 it overrides.
  if (IsMongol() || (pope && pope == ours) || ours->allies.Count() >= CCharacter::GetMaxAlliances() ||
      theirs->allies.Count() >= CCharacter::GetMaxAlliances())
    s = -1.0f;
  s += RivalFriend(*theirs, *ours, -25.0f, 25.0f);
  AnswerByDraw(request, sender, s);
  return 3;
}

int CAICountry::AnswerMarriage(CDiplomaticRequest& request) {
  auto* marriage = dynamic_cast<COfferMarriageRequest*>(&request);
  if (!request.GetSender() || !marriage) return 3;
  CCharacter* a = marriage->GetFirstCharacter();
  CCharacter* b = marriage->GetSecondCharacter();
  CCharacter* ours = GetRuler();
  if (!a || !b || !ours) {
    request.SendResponse(0);
    return 3;
  }
  float s = b->GetTitles().IsEmpty() ? 0.0f : -200.0f;
  const CCountry* home = a->GetCountry();
  const CCharacter* head = a;
  float f = 1.0f;
  // Someone who does not rule the home country is judged by its ruler's titles at half weight. A
  // ruler, or a character without such a ruler, is judged by their own at full weight.
  if (home && home->GetRuler() && home->GetRuler() != a) {
    head = home->GetRuler();
    f = 0.5f;
  }
  s += HeadStanding(*head, f);
  if (IsKinslayer(*a)) s -= 125.0f;
  if (b->GetCourtPosition() != Courtier) {
    s -= 50.0f;
    if (b->IsFemale()) s += 20.0f * b->GetCourtPositionAptitude(b->GetCourtPosition());
  }
  s += TitlesAndClaims(*a);
  // The cap holds this term to 10 points at most.
  s += 0.2f * std::min(RequestPrestigeScore(b, a), 50.0f);
  if (b->GetAge() > 40) s += 33.0f;
  else if (b->GetAge() > 30) s += 10.0f;
  s += FatherTerm(*a);
  s += RivalFriend(*a, *ours, -25.0f, 25.0f);
  s += float(a->GetAttributes().GetIntrigue());
  // Scales the whole sum, so it has to come last: an opinion of 0.5 leaves the score as it is, and
  // one of 0 halves it.
  s *= ours->GetOpinionOf(*a) + 0.5f;
  // The switch is tested on the country of a, not on the request's sender. With no such country
  // the answer falls to the draw.
  AnswerByDraw(request, home, s);
  return 3;
}

// Follows AnswerMarriage's scoring, but weighs the sending ruler at full factor in place of a
// spouse. A sender without a ruler gets no response, while a missing child or ruler of ours is
// refused.
int CAICountry::AnswerFosterling(CDiplomaticRequest& request) {
  auto* fostering = dynamic_cast<CSendFosterlingRequest*>(&request);
  CCountry* sender = request.GetSender();
  CCharacter* head = sender ? sender->GetRuler() : nullptr;
  if (!fostering || !head) return 3;
  CCharacter* ours = GetRuler();
  CCharacter* child = fostering->GetChild();
  if (!ours || !child) {
    request.SendResponse(0);
    return 3;
  }
  float s = HeadStanding(*head, 1.0f);
  if (IsKinslayer(*head)) s -= 125.0f;
  s += TitlesAndClaims(*head);
  s += FatherTerm(*child);
  s += RivalFriend(*head, *ours, -25.0f, 25.0f);
  s += float(head->GetAttributes().GetIntrigue());
  s *= ours->GetOpinionOf(*head) + 0.5f;
  AnswerByDraw(request, head->GetCountry(), s);
  return 3;
}

void CAICountry::ConsiderJoiningWar(CCountry* party, CCountry* enemy, bool asLiege) {
  if (!party || !enemy || enemy == this) return;
  const uint32_t partyId = party->GetCountryId() % CountryTagCount;
  const uint32_t enemyId = enemy->GetCountryId() % CountryTagCount;
  // A country already fighting either side stays out, which also keeps the same war from being set
  // up twice.
  if (atWarWith[partyId] || atWarWith[enemyId]) return;

  const CWar* war = party->FindWarWith(enemy->GetCountryId());
  const CCharacter* warAttacker = war ? war->GetAttacker() : nullptr;
  // If no war is found, this is false and the party is treated as the one attacked.
  const bool partyAttacks = warAttacker && warAttacker->GetCountry() == party;
  CCountry* ourTop = GetTopLiege();
  const bool partyInRealm = party->GetTopLiege() == ourTop;
  const bool enemyInRealm = enemy->GetTopLiege() == ourTop;
  const bool alliedParty = alliedWith[partyId] != 0;
  const bool alliedEnemy = alliedWith[enemyId] != 0;
  const bool truce = truceWith[enemyId] != 0;

  bool join = false;
  bool decided = false;
  if (partyInRealm) {
    join = !enemyInRealm && !alliedEnemy;
    // A defending realm member is helped even against another member or an ally of ours. An
    // attacker is helped outright only when the enemy is neither; otherwise the case goes on to
    // the scoring below.
    if (!partyAttacks) join = true;
    decided = join;
  }
  if (!decided) {
    CCharacter* ours = GetRuler();
    const CCharacter* partyRuler = party->GetRuler();
    const CCharacter* enemyRuler = enemy->GetRuler();
    // No ruler, no opinion to weigh, so the country stays out.
    if (!ours || !partyRuler || !enemyRuler) return;
    const float a1 = 100.0f * ours->GetOpinionOf(*partyRuler);
    const float a2 = 100.0f * ours->GetOpinionOf(*enemyRuler);
    const float reputations = enemy->badboy - party->badboy;
    int32_t t = 0;
    if (enemyInRealm && partyInRealm) {
      // With reputations of 6 for the enemy and 2 for the party, and opinions of 0.4 and 0.1, this
      // gives 4 + 40 - 10 = 34, halved to 17 for an attacking party.
      t = Trunc(float(Trunc(reputations)) + a1 - a2);
      if (partyAttacks) t = Trunc(float(t) * 0.5f);
    } else if (alliedEnemy && partyInRealm) {
      // The branches that set no t leave it at 0, so only the rivalry and friendship terms further
      // down can give the draw a chance.
      join = !truce;
    } else if (alliedParty && enemyInRealm) {
    } else if (!alliedParty) {
    } else if (alliedEnemy) {
      t = Trunc(float(Trunc(reputations)) + a1 - a2);
      if (truce) t -= 75;
    } else {
      // Our ally against an outsider. The truncation after each step is part of the result, so
      // merging the sums could shift t by a point.
      t = Trunc(float(Trunc(float(Trunc(a1 + 25.0f)) - party->badboy)) + enemy->badboy);
      // The three strength tests are independent and can take 120 points together.
      if (topRealmLevies < enemy->realmLevies) t -= 20;
      if (realmLevies < enemy->topRealmLevies) t -= 50;
      if (enemy->realmLevies > topRealmLevies + party->topRealmLevies) t -= 50;
      if (SameDynasty(*ours, *partyRuler)) t += 10;
      if (ours->IsOfOtherFaith(*partyRuler)) t -= 20;
      const CDate today = EventHooks().Today();
      const int32_t months = (int32_t(today.year) - lastWar.year) * 12 + (int32_t(today.month) - lastWar.month);
      // War weariness fades by a point a month over two years: a last war 10 months back costs 14,
      // one 24 or more months back nothing. Days within the month are ignored.
      if (24 - months > 0) t -= 24 - months;
      if (atWar) t -= 20 * int32_t(GetWars().size());
      if (partyAttacks) t -= 25;
      if (truce) t -= 75;
      const CProvince* ourCapital = capital != 0 ? GetCapitalProvince() : nullptr;
      const CProvince* enemyCapital = enemy->capital != 0 ? enemy->GetCapitalProvince() : nullptr;
      // Distance counts only between different regions, and is taken off twice when the enemy's
      // ruler is of another faith.
      if (ourCapital && enemyCapital && ourCapital->GetRegion() != enemyCapital->GetRegion()) {
        const float d = CapitalDistance(*this, *enemy);
        t = Trunc(float(t) - d);
        if (enemyRuler->IsOfOtherFaith(*ours)) t = Trunc(float(t) - d);
      }
    }
    t += Trunc(RivalFriend(*partyRuler, *ours, -25.0f, 25.0f));
    t += Trunc(RivalFriend(*enemyRuler, *ours, 25.0f, -25.0f));
    // The draw can only turn join on; a yes already reached above stands whatever t is.
    if (Draw100() < t) join = true;
  }
  // Exactly one of the two flags is set: the first when we enter as liege, the second otherwise.
  if (join && !atWarWith[enemyId])
    IssueSetupWar(enemy->GetCountryId(), asLiege ? 1 : 0, asLiege ? 0 : 1);
}
