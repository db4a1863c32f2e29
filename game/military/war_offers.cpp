// The peace a computer player offers in a war: the terms of total victory, of a balance near a goal and
// the smallest ones, their best values through vassals' wars, and the four offers.

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/ai_log.h"
#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"
#include "country/country.h"
#include "military/military_hooks.h"
#include "military/peace_terms.h"
#include "military/war.h"
#include "military/war_list.h"

namespace {

// Used with a plus sign for a minor victory and a minus sign for admitting loss.
constexpr float MinorVictoryTarget = 25.0f;

// The two sides seen from X: y is the character opposite him, followed by both countries. The
// builders and offers test Complete before they use the countries.
struct CParties {
  CCharacter* y = nullptr;
  CCountry* xCountry = nullptr;
  CCountry* yCountry = nullptr;
  bool Complete() const { return y && xCountry && yCountry; }
};

CParties PartiesOf(const CWar& war, const CCharacter& x) {
  CParties p;
  p.y = war.GetOpponent(&x);
  p.xCountry = x.GetCountry();
  p.yCountry = p.y ? p.y->GetCountry() : nullptr;
  return p;
}

uint32_t TitleOf(const CObjectId& claimId) {
  const CClaim* claim = CClaim::FromObjectId(claimId);
  // A claim that cannot be resolved gives title 0, so once one is noted, later ones like it count
  // as repeats.
  return claim ? claim->GetTitleId() : 0;
}

float WorthOf(const CObjectId& claimId) {
  const CClaim* claim = CClaim::FromObjectId(claimId);
  const CTitle* title = claim ? claim->GetTitle() : nullptr;
  return title ? title->GetWorth() : 0.0f;
}

bool Noted(const std::vector<uint32_t>& titles, uint32_t title) {
  return std::find(titles.begin(), titles.end(), title) != titles.end();
}

// The claims on the enemy's country of each vassal country of X's at war with it, in order.
template <class Visit>
void ForEachVassalClaim(const CParties& p, Visit visit) {
  // Needs complete parties: both countries are used without a test.
  const uint32_t enemy = p.yCountry->GetCountryId();
  for (auto it = p.xCountry->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCountry* vassal = Countries[it.GetElement()];
    if (!vassal || !vassal->atWarWith[enemy]) continue;
    for (const CObjectId& claim : vassal->GetClaimIdsOn(enemy)) visit(claim);
  }
}

float GoldOf(const CCharacter& c) { return c.GetScore().GetGold(); }

uint32_t BattleCount(const CWar& war) { return war.GetBattleResults().Count(); }

}  // namespace

CPeaceTerms CWar::BuildTotalVictoryTerms(const CCharacter& x) const {
  const CParties p = PartiesOf(*this, x);
  CPeaceTerms terms(this, &x, p.y);
  if (!p.Complete()) return terms;
  // Titles already claimed are noted so that a vassal's claim to the same title is not pressed a
  // second time.
  std::vector<uint32_t> noted;
  for (const CObjectId& claim : p.xCountry->GetClaimIdsOn(p.yCountry->GetCountryId())) {
    terms.AddClaimPressedByFirst(claim);
    noted.push_back(TitleOf(claim));
  }
  for (const CObjectId& claim : p.yCountry->GetClaimIdsOn(p.xCountry->GetCountryId()))
    terms.AddClaimYieldedBySecond(claim);
  ForEachVassalClaim(p, [&](const CObjectId& claim) {
    if (Noted(noted, TitleOf(claim))) return;
    terms.AddClaimPressedByFirst(claim);
    noted.push_back(TitleOf(claim));
  });
  // The enemy hands over his whole purse, 120 gold for a purse of 120, but a purse below zero
  // counts as 0.
  terms.SetScore(CScoreTriple(std::max(0.0f, GoldOf(*p.y)), 0.0f, 0.0f));
  return terms;
}

CPeaceTerms CWar::BuildBalancedTerms(const CCharacter& x, float target) const {
  const CParties p = PartiesOf(*this, x);
  CPeaceTerms terms(this, &x, p.y);
  if (!p.Complete()) return terms;
  // GetScore is seen from the attacker's side, so it is negated when X defends.
  const float score = &x == GetAttacker() ? GetScore() : -GetScore();
  // With a war score of 10 and a target of 25 an attacking X aims at 35, a defending X at -10 + 25
  // = 15.
  const float goal = score + target;
  const double dX = x.GetAttributes().GetDiplomacyFactor();
  const double dY = p.y->GetAttributes().GetDiplomacyFactor();
  // These ratios forecast how far a claim will move the value: rYX for claims that raise it, rXY
  // for claims that lower it. With dX 2 and dY 1, a title worth 10 is expected to add 5 or to take
  // off 20.
  const float rYX = float(dY / dX);
  const float rXY = float(dX / dY);
  const std::vector<CObjectId> ours = p.xCountry->GetClaimIdsOn(p.yCountry->GetCountryId());
  const std::vector<CObjectId> theirs = p.yCountry->GetClaimIdsOn(p.xCountry->GetCountryId());

  std::vector<uint32_t> noted;
  auto pressIfBelow = [&](const CObjectId& claim) {
    // A claim goes in only while the forecast stays below the goal. With goal 35, value 20 and
    // ratio 1, a claim worth 10 is taken (30), and one worth 5 is then refused (35). A refusal
    // does not end the search, and the refused title is not noted, so a vassal's claim to it may
    // still be tried.
    if (terms.Evaluate() + WorthOf(claim) * rYX >= goal) return;
    terms.AddClaimPressedByFirst(claim);
    noted.push_back(TitleOf(claim));
  };
  for (const CObjectId& claim : ours) pressIfBelow(claim);
  ForEachVassalClaim(p, [&](const CObjectId& claim) {
    if (!Noted(noted, TitleOf(claim))) pressIfBelow(claim);
  });
  for (const CObjectId& claim : theirs)
    if (terms.Evaluate() + WorthOf(claim) * rYX < goal) terms.AddClaimYieldedBySecond(claim);
  // The opposite direction, for terms worth more than the goal: claims are given up while the
  // value would still stay above it.
  for (const CObjectId& claim : ours)
    if (terms.Evaluate() - WorthOf(claim) * rXY > goal) terms.AddClaimYieldedByFirst(claim);
  for (const CObjectId& claim : theirs)
    if (terms.Evaluate() - WorthOf(claim) * rXY > goal) terms.AddClaimPressedBySecond(claim);

  // Gold brings the value to the goal as far as the payer's purse reaches.
  float gold = (terms.Evaluate() - goal) * 500.0f;
  const float goldY = GoldOf(*p.y);
  const float goldX = GoldOf(x);
  // Negative gold is paid by Y, positive by X, each within his purse. A value 5 short of the goal
  // asks for -2500; if Y has 1000 it becomes -1000, and if he has nothing or debts it becomes 0.
  if (gold < -goldY) gold = goldY > 0.0f ? -goldY : 0.0f;
  if (gold > goldX) gold = goldX > 0.0f ? goldX : 0.0f;
  // The sign turns because the terms count gold paid by Y as positive, as in the total victory
  // terms.
  terms.SetScore(CScoreTriple(-gold, 0.0f, 0.0f));
  return terms;
}

CPeaceTerms CWar::BuildMinimalTerms(const CCharacter& x) const {
  const CParties p = PartiesOf(*this, x);
  CPeaceTerms terms(this, &x, p.y);
  if (!p.Complete()) return terms;
  const std::vector<CObjectId> ours = p.xCountry->GetClaimIdsOn(p.yCountry->GetCountryId());
  // One claim is enough; vassals' claims and gold stay out of these terms.
  if (!ours.empty()) {
    terms.AddClaimPressedByFirst(ours.front());
    return terms;
  }
  const std::vector<CObjectId> theirs = p.yCountry->GetClaimIdsOn(p.xCountry->GetCountryId());
  if (!theirs.empty()) terms.AddClaimYieldedBySecond(theirs.front());
  return terms;
}

float CWar::BestValueOn(const CCharacter& x, bool totalVictory, Path& path) const {
  // X's own terms set the value to beat; a vassal's war can raise it but not lower it.
  float v = (totalVictory ? BuildTotalVictoryTerms(x) : BuildMinimalTerms(x)).Evaluate();
  path.push_back(this);
  for (const CObjectId& id : GetVassalWars(x)) {
    const CWar* war = FromId(id);
    // Links read from a file may loop back to a war already weighed above.
    if (!war || std::find(path.begin(), path.end(), war) != path.end()) continue;
    const CCharacter* attacker = war->GetAttacker();
    // GetVassalWars returns wars fought by X's vassals, so if the attacker is not one of them the
    // defender is taken.
    const CCharacter* vassal = attacker && attacker->GetLiege() == &x ? attacker : war->GetDefender();
    // A loyalty of exactly 0.4 is still too low.
    if (!vassal || vassal->GetLoyalty() <= 0.4f) continue;
    // A vassal of loyalty 0.8 whose war is worth 100 brings 100 * 0.8 * 0.5 = 40, which replaces a
    // v of 30. The best value wins; they are not added up. Deeper vassals are weighed again at
    // each level.
    const float w = war->BestValueOn(*vassal, totalVictory, path) * vassal->GetLoyalty() * 0.5f;
    if (w > v) v = w;
  }
  path.pop_back();
  return v;
}

float CWar::GetBestTotalVictoryValue(const CCharacter& x) const {
  Path path;
  return BestValueOn(x, true, path);
}

float CWar::GetBestMinimalTermsValue(const CCharacter& x) const {
  Path path;
  return BestValueOn(x, false, path);
}

void CWar::OfferPeaceTotalVictory(const CCharacter& x) {
  const CParties p = PartiesOf(*this, x);
  if (!p.Complete()) return;
  const CPeaceTerms terms = BuildTotalVictoryTerms(x);
  const float v = terms.Evaluate();
  const int32_t battles = int32_t(BattleCount(*this));
  // The starting values, -1 battles and -999, let the first offer through, since a battle count is
  // not negative. Later a value within 0.01 of the last one, with no new battle, is held back,
  // unless the enemy's country controls no province any more.
  if (std::abs(v - lastOfferValue) < 0.01f && battles == lastOfferBattleCount &&
      p.yCountry->controlledProvinces.Count() > 0)
    return;
  // The war has a single memory of the last offer, shared with OfferBalanced and by both parties,
  // so each remembered offer replaces the one before.
  lastOfferBattleCount = battles;
  lastOfferValue = v;
  AILog("%s offers peace to %s, claiming total victory", p.xCountry->GetName(), p.yCountry->GetName());
  p.xCountry->ProposePeace(terms);
}

void CWar::OfferBalanced(const CCharacter& x, float target, const char* trace) {
  const CParties p = PartiesOf(*this, x);
  if (!p.Complete()) return;
  const CPeaceTerms terms = BuildBalancedTerms(x, target);
  const float v = terms.Evaluate();
  const int32_t battles = int32_t(BattleCount(*this));
  // Unlike total victory, an unchanged balanced offer is held back whatever land the enemy
  // controls.
  if (std::abs(v - lastOfferValue) < 0.01f && battles == lastOfferBattleCount) return;
  lastOfferBattleCount = battles;
  lastOfferValue = v;
  // The trace is used as a format and must take exactly two strings, X's country first.
  AILog(trace, p.xCountry->GetName(), p.yCountry->GetName());
  p.xCountry->ProposePeace(terms);
}

void CWar::OfferPeaceMinorVictory(const CCharacter& x) {
  OfferBalanced(x, MinorVictoryTarget, "%s offers peace to %s, claiming minor victory");
}

void CWar::OfferPeaceAdmitLoss(const CCharacter& x) {
  OfferBalanced(x, -MinorVictoryTarget, "%s offers peace to %s, admitting loss");
}

void CWar::OfferPeaceDraw(const CCharacter& x) {
  const CParties p = PartiesOf(*this, x);
  if (!p.Complete()) return;
  AILog("%s offers peace to %s, claiming draw", p.xCountry->GetName(), p.yCountry->GetName());
  // A draw is offered with terms that hold no claims or gold. It neither consults nor updates the
  // last offer, so each call proposes again.
  p.xCountry->ProposePeace(CPeaceTerms(this, &x, p.y));
}

void FillWarOfferSlots() {
  // The war score weighs what the attacker would take by total victory, without the gold.
  MilitaryHooks().totalVictoryValue = [](const CWar& war) {
    const CCharacter* attacker = war.GetAttacker();
    if (!attacker) return 0.0f;
    // CWar::ScoreOn calls this slot, so the terms built here must not depend on the war score. The
    // balanced terms do ask for it and could recurse without end.
    CPeaceTerms terms = war.BuildTotalVictoryTerms(*attacker);
    terms.SetScore(CScoreTriple());
    return terms.Evaluate();
  };
}
