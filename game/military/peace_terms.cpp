/*
 * Weighs the terms on which a war between two rulers ends and carries them out. The terms keep
 * object ids instead of pointers, so the war, parties and claims are looked up again at the moment
 * of use and may be gone by then. Evaluate turns claims, vassalage and gold into one number for
 * the first party, and GetPrestigeChange sets that number against the war score. Apply deletes the
 * claims the terms name, so it has to take the prestige change before it touches them; afterwards
 * it settles titles, scores, wars, emptied countries and vassalage in that order.
 */
#include "military/peace_terms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/score_income.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/country_tag.h"
#include "country/globals.h"
#include "events/event_hooks.h"
#include "events/peace_offer_event.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "military/war.h"
#include "military/war_list.h"

namespace {

constexpr uint32_t MessagePeaceAcceptOther = 6;  // PEACEACCEPTOTHER
constexpr int SoundPeace = 22;

CCountry* CountryOf(const CCharacter* c) { return c ? c->GetCountry() : nullptr; }

// An id whose claim is gone, or whose claim has no title, is worth 0, so stale ids in a list do no
// harm to the sum.
float Worth(const CObjectId& id) {
  const CClaim* claim = CClaim::FromObjectId(id);
  const CTitle* title = claim ? claim->GetTitle() : nullptr;
  return title ? title->GetWorth() : 0.0f;
}

// A party without a country counts with the neutral factor 1, which leaves the ratios in Evaluate
// to the other side's factor.
float DiplomacyFactor(const CCountry* country) {
  return country ? country->GetGovernmentAttributes().GetDiplomacyFactor() : 1.0f;
}

// Badboy never drops below 0: 0.4 with a delta of -1 becomes 0, not -0.6.
void AddBadboy(CCountry* country, float delta) {
  if (country) country->badboy = std::max(0.0f, country->badboy + delta);
}

// The claims go: off their claimant's and their title's lists, and deleted. The yielding country's
// badboy falls by 1.0 for each.
void YieldClaims(const CPeaceTerms::ClaimList& claims, CCountry* yielding) {
  for (const CObjectId& id : claims) {
    CClaim* claim = CClaim::FromObjectId(id);
    if (!claim) continue;
    claim->Detach();
    delete claim;
    AddBadboy(yielding, -1.0f);
  }
}

// The highest id from 1421 down without a live country; 0 when every one is taken.
uint32_t FreeCountryId() {
  // The count stops at 1 because id is unsigned and would wrap below 0; that also leaves 0 free to
  // mean that no id was found.
  for (uint32_t id = 1421; id >= 1; --id)
    if (!Countries[id]) return id;
  return 0;
}

// The new vassal takes the liege at full loyalty, unless that closes a liege loop.
void MakeVassal(CCharacter& vassal, CCharacter& liege) {
  if (StandsAtOrBelow(liege, vassal)) return;
  vassal.SetLiege(&liege);
  vassal.SetLoyalty(1.0f);
}

// A country left without demesne and vassals goes to the other.
void AbsorbWhenEmpty(uint32_t emptyId, uint32_t otherId) {
  // Both countries are looked up by id here, since an earlier call may have dissolved one of them;
  // a country that is gone ends the matter.
  CCountry* empty = Countries[emptyId];
  CCountry* other = Countries[otherId];
  if (!empty || !other || empty == other) return;
  if (empty->CountRulerDemesne() == 0 && empty->GetVassals().IsEmpty()) other->DissolveInto(emptyId, 0);
}

}  // namespace

CPeaceTerms::CPeaceTerms(const CWar* war, const CCharacter* firstParty, const CCharacter* secondParty)
    : war_(war ? war->GetId() : NullObjectId),
      firstParty_(firstParty ? firstParty->GetId() : NullObjectId),
      secondParty_(secondParty ? secondParty->GetId() : NullObjectId) {}

CPeaceTerms::CPeaceTerms(const CPeaceOfferEvent& event) {
  const CPeaceOfferPayload& data = event.GetData();
  const CCountry* sender = Countries[data.sender];
  const CCountry* recipient = Countries[data.recipient];
  // Added in 64 bits, so that huge counts cannot wrap round to a sum that happens to equal
  // handleCount.
  const uint64_t counted =
      uint64_t(data.theyYieldCount) + data.theyClaimCount + data.weYieldCount + data.weClaimCount;
  const CScoreTriple score(data.score.gold, data.score.prestige, data.score.piety);
  const size_t idsEnd = offsetof(CPeaceOfferPayload, firstHandle) + sizeof(CObjectId) * size_t(data.handleCount);
  readWhole_ = counted == data.handleCount && event.GetSize() >= idsEnd && std::isfinite(score.GetGold()) &&
               std::isfinite(score.GetPrestige()) && std::isfinite(score.GetPiety());
  // Either failure leaves the parties, lists, score and vassal sign at their defaults. A missing
  // country alone keeps readWhole_ true, so WasReadWhole reports only a damaged event.
  if (!readWhole_ || !sender || !recipient) return;
  war_ = CObjectId(data.war.kind, data.war.id);
  if (sender->GetRuler()) firstParty_ = sender->GetRuler()->GetId();
  if (recipient->GetRuler()) secondParty_ = recipient->GetRuler()->GetId();
  score_ = score;
  vassalSign_ = int32_t(data.outcomeSign);
  const uint8_t* ids = event.GetPayload() + offsetof(CPeaceOfferPayload, firstHandle);
  uint32_t index = 0;
  // The lists follow one another in the event's order; the padding after each kind carries nothing.
  auto take = [&](uint32_t count, ClaimList& list) {
    for (uint32_t i = 0; i < count; ++i, ++index) {
      uint16_t kind = 0;
      uint32_t id = 0;
      // A handle takes 8 bytes: the kind in the first two, the id from byte 4. Handle 3 thus has
      // its kind at byte 24 and its id at byte 28. The bytes are copied out because the address
      // need not be aligned for either type.
      std::memcpy(&kind, ids + 8 * index, sizeof kind);
      std::memcpy(&id, ids + 8 * index + 4, sizeof id);
      const CObjectId claim(kind, id);
      if (CClaim::FromObjectId(claim)) list.push_back(claim);
    }
  };
  // "They" is the sender, the first party here, and "we" the recipient. The calls share index, so
  // their order must match the event's: with counts 2, 1, 0, 1 the lists take handles 0 and 1,
  // then 2, then none, then 3. A dropped claim still uses up its handle.
  take(data.theyYieldCount, yieldedByFirst_);
  take(data.theyClaimCount, pressedByFirst_);
  take(data.weYieldCount, yieldedBySecond_);
  take(data.weClaimCount, pressedBySecond_);
}

CWar* CPeaceTerms::GetWar() const { return CWar::FromId(war_); }

CCharacter* CPeaceTerms::GetFirstParty() const { return CCharacter::FromObjectId(firstParty_); }

CCharacter* CPeaceTerms::GetSecondParty() const { return CCharacter::FromObjectId(secondParty_); }

uint32_t CPeaceTerms::GetClaimBytes() const {
  return uint32_t(8 * (pressedByFirst_.size() + yieldedByFirst_.size() + pressedBySecond_.size() +
                       yieldedBySecond_.size()));
}

bool CPeaceTerms::IsValid() const {
  const CWar* war = GetWar();
  if (!war || !war->IsValid()) return false;
  // The first party may be the attacker or the defender, so both ids are accepted on either side.
  auto isParty = [&](const CObjectId& id) { return id == firstParty_ || id == secondParty_; };
  if (!isParty(war->attacker) || !isParty(war->defender)) return false;
  const CCountry* attacker = CountryOf(war->GetAttacker());
  const CCountry* defender = CountryOf(war->GetDefender());
  // A side that has no country passes this test; only one whose country is NONE fails it.
  return !(attacker && attacker->HasId(NoneCountryId)) && !(defender && defender->HasId(NoneCountryId));
}

// Gains are scaled by fB / fA and losses by fA / fB, so a higher factor of the first party shrinks
// what it wins and swells what it gives up. With fA 1.5, fB 1 and titles worth 6, a pressed claim
// adds 4 and a yielded one takes 9; 500 gold adds 1, which makes -4. Prestige and piety do not
// count.
float CPeaceTerms::Evaluate() const {
  if (!IsValid()) return 0.0f;
  const float fA = DiplomacyFactor(CountryOf(GetFirstParty()));
  const float fB = DiplomacyFactor(CountryOf(GetSecondParty()));
  float v = vassalSign_ < 0 ? -100.0f : vassalSign_ > 0 ? 100.0f : 0.0f;
  for (const CObjectId& id : yieldedByFirst_) v -= Worth(id) * fA / fB;
  for (const CObjectId& id : pressedByFirst_) v += Worth(id) * fB / fA;
  for (const CObjectId& id : yieldedBySecond_) v += Worth(id) * fB / fA;
  for (const CObjectId& id : pressedBySecond_) v -= Worth(id) * fA / fB;
  return v + 0.002f * score_.GetGold();
}

float CPeaceTerms::GetPrestigeChange() const {
  if (!IsValid()) return 0.0f;
  CCountry* first = CountryOf(GetFirstParty());
  CCountry* second = CountryOf(GetSecondParty());
  if (!first || !second || !first->FindWarWith(second->GetCountryId())) return 0.0f;
  const CWar* war = GetWar();
  // The war score is turned to the first party's view: as it stands for the attacker, negated for
  // the defender.
  const float s = war->attacker == firstParty_ ? war->GetScore() : -war->GetScore();
  const float e = Evaluate();
  const bool claims = first->HasClaimOn(second->GetCountryId()) || second->HasClaimOn(first->GetCountryId());
  // Terms in the first party's favour, where either country has a claim on the other, bring only
  // what the war score exceeds them by: score 30 and worth 12 give 18, and score 5 gives -7.
  // Otherwise the worth itself is the change, so -12 stays -12.
  return claims && e > 0.0f ? s - e : e;
}

void CPeaceTerms::PressClaims(const ClaimList& claims, CCharacter& party, const CWar& war) const {
  // The peace is applied on every machine, so the host alone posts the new claims; otherwise each
  // machine would post its own.
  const bool host = EventHooks().IsHostOrSinglePlayer();
  for (const CObjectId& id : claims) {
    CClaim* claim = CClaim::FromObjectId(id);
    if (!claim) continue;
    CTitle* title = claim->GetTitle();
    if (!title) continue;
    // The former holder and every liege above him keep a claim on what they lose.
    if (host) {
      // The walk has to come before SetHolder below, while the loser still holds the title. The
      // list of those met ends it if the lieges form a ring.
      std::vector<const CCharacter*> met;
      for (CCharacter* at = title->GetCurrentHolder(); at; at = at->GetLiege()) {
        if (std::find(met.begin(), met.end(), at) != met.end()) break;
        met.push_back(at);
        at->PostCreateClaim(title->GetId());
      }
    }
    // Read before the claim is deleted, as the steps below need the claimant.
    CCharacter* claimant = claim->GetClaimant();
    if (!claimant) continue;
    claim->Detach();
    delete claim;

    CCountry* own = party.GetCountry();
    CCountry* made = nullptr;
    // A claimant who rules nothing gets a country of his own for a county, with the pressing
    // party's form of government. A ruler, a higher title or a lack of free ids leaves made null,
    // and the title simply changes holder.
    if (!claimant->IsRuler() && title->GetTier() && title->GetTier()->IsCounty()) {
      if (const uint32_t id = FreeCountryId()) {
        CreateCountry(id);
        made = Countries[id];
        if (made) {
          claimant->SetCountry(made);
          made->SetRuler(claimant);
          if (own) made->SetFormOfGovernment(own->GetFormOfGovernment());
        }
      }
    }
    title->SetHolder(claimant);
    CTitle* first = party.GetPrimaryTitle();
    // Only the title of a new country is put under the party's primary title, and only when that
    // one is of higher tier: a county goes under a duchy, but not under another county.
    if (made && first && first->IsHigherTierThan(title)) title->SetLiegeTitle(first);
    // Three pressed claims cost the attacker's country 6 badboy, the defender's 3.
    AddBadboy(own, war.attacker == party.GetId() ? 2.0f : 1.0f);
  }
}

void CPeaceTerms::Apply() const {
  CCharacter* p1 = GetFirstParty();
  CCharacter* p2 = GetSecondParty();
  if (!p1 || !p2 || !IsValid()) return;
  CCountry* c1 = p1->GetCountry();
  CCountry* c2 = p2->GetCountry();
  if (!c1 || !c2) return;
  CWar* war = c1->FindWarWith(c2->GetCountryId());
  if (!war) return;
  // The ids are kept because either country may be dissolved further down, after which c1 and c2
  // must not be used.
  const uint32_t id1 = c1->GetCountryId(), id2 = c2->GetCountryId();

  const CCharacterHooks& hooks = CharacterHooks();
  const uint32_t local = EventHooks().localCountry ? EventHooks().localCountry() : 0;
  // The message is built while the claims still live, since their titles can no longer be found
  // from the ids once they are deleted.
  if (hooks.sendMessage3)
    hooks.sendMessage3(MessagePeaceAcceptOther, local, "", p2->FormatDisplayName().c_str(),
                       p1->FormatDisplayName().c_str(), GetAcceptedText().c_str());

  // Valued before any claim is consumed.
  const CScoreTriple passed(score_.GetGold(), score_.GetPrestige() + GetPrestigeChange(), score_.GetPiety());

  // A claim named in two lists is used up by the first of them; the later call no longer finds it
  // and passes over it.
  YieldClaims(yieldedByFirst_, c1);
  PressClaims(pressedByFirst_, *p1, *war);
  YieldClaims(yieldedBySecond_, c2);
  PressClaims(pressedBySecond_, *p2, *war);

  // What one side gains the other loses: 10 prestige in the terms and a change of 18 give the
  // first ruler 28 and the second -28.
  c1->AddToRulerScore(CScoreIncome(CScoreIncome::Negotiations, passed));
  c2->AddToRulerScore(CScoreIncome(CScoreIncome::Negotiations, passed.Negated()));

  EndWarsBetween(*p1, *p2);
  // The first side's wars are ended for its ruler, its vassals and their vassals. The second side
  // needs no such walk, because EndWarsBetween also matches opponents below him. The ids are
  // copied first, so nothing done in the loops can disturb a list being walked.
  std::vector<uint32_t> vassals;
  for (auto it = c1->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) vassals.push_back(it.GetElement());
  for (uint32_t vassalId : vassals) {
    CCountry* vassal = Countries[vassalId];
    if (!vassal) continue;
    if (CCharacter* ruler = vassal->GetRuler()) EndWarsBetween(*ruler, *p2);
    std::vector<uint32_t> below;
    for (auto it = vassal->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) below.push_back(it.GetElement());
    for (uint32_t belowId : below)
      if (CCountry* sub = Countries[belowId])
        if (CCharacter* ruler = sub->GetRuler()) EndWarsBetween(*ruler, *p2);
  }
  p1->AddTruce(*p2);

  if (c1->IsHuman() || c2->IsHuman()) PlayCountrySound(SoundPeace);

  // The first country may be gone before the second is tested.
  AbsorbWhenEmpty(id1, id2);
  AbsorbWhenEmpty(id2, id1);

  if (vassalSign_ < 0) MakeVassal(*p1, *p2);
  if (vassalSign_ > 0) MakeVassal(*p2, *p1);

  // The map and the war flags come last, when holders, countries and wars have reached their final
  // state.
  ReapplyMapMode();
  if (const auto& refresh = CountryHandlerHooks().refreshView) refresh();
  CMapCamera::InvalidateMap();
  Globals().RebuildWarFlags();
}

bool StandsAtOrBelow(const CCharacter& a, const CCharacter& b) {
  std::vector<const CCharacter*> met;
  for (const CCharacter* at = &a; at; at = at->GetLiege()) {
    if (at == &b) return true;
    // Coming upon the same character twice means a ring of lieges without b in it; the walk would
    // otherwise never end.
    if (std::find(met.begin(), met.end(), at) != met.end()) return false;
    met.push_back(at);
  }
  return false;
}

void EndWarsBetween(CCharacter& a, CCharacter& b) {
  CCountry* ours = a.GetCountry();
  if (!ours) return;
  // A copy, because taking a war off the list may change the country's own list during the loop.
  const std::vector<CWar*> wars = ours->GetWars();
  for (CWar* war : wars) {
    if (!GetWarList().Holds(war)) continue;
    CCharacter* attacker = war->GetAttacker();
    CCharacter* defender = war->GetDefender();
    // The attacker is tested first, so he is the opponent when both sides belong to b's realm. A
    // war with neither side there goes on.
    CCharacter* opponent = attacker && b.IsOverlordOf(*attacker)   ? attacker
                           : defender && b.IsOverlordOf(*defender) ? defender
                                                                   : nullptr;
    if (!opponent) continue;
    GetWarList().TakeOff(war);
    CCountry* theirs = opponent->GetCountry();
    if (theirs) {
      // Cleared in both directions; the remainder keeps the index below CountryTagCount.
      ours->atWarWith[theirs->GetCountryId() % CountryTagCount] = 0;
      theirs->atWarWith[ours->GetCountryId() % CountryTagCount] = 0;
    }
    ours->DisbandAllHosts(1);
    if (theirs) theirs->DisbandAllHosts(1);
    a.AddTruce(*opponent);
  }
}
