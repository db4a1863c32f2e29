// The computer's management of its ruler's titles: grants to sons, courtiers and vassal counts,
// revocations, usurpations and the creation of vacant titles.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_log.h"
#include "ai/ai_walks.h"
#include "character/character.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "core/id_scratch.h"
#include "country/country_tag.h"
#include "core/title_tier.h"
#include "map/province.h"

namespace {

// ClaimVacantTitles refuses this id explicitly, because DeJureTitle accepts 1..1422 and so would
// let it through as a candidate.
constexpr uint32_t NoneTitle = 1401;

// A missing title, or one without a tier, answers false, so callers can pass list elements
// unchecked.
bool IsTier(const CTitle* title, bool (CTitleTier::*test)() const) {
  return title && title->GetTier() && (title->GetTier()->*test)();
}

// A son of the ruler who is a grown man at this court without a realm of his own.
bool IsLandlessSon(CCharacter& child, const CCountry& country) {
  return !child.IsFemale() && child.IsAlive() && child.IsAdult() && !child.IsRuler() && child.GetCountry() == &country;
}

// fn answers true to end the walk, false to see the next son. Child ids that resolve to no
// character are passed over.
template <typename Fn>
void ForEachLandlessSon(const CCharacter& ruler, const CCountry& country, Fn fn) {
  for (auto it = ruler.GetChildren().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* child = CCharacter::FromObjectId(it.GetElement()); child && IsLandlessSon(*child, country))
      if (fn(*child)) return;
}

// The levy of the character's country, weighed up by his alliances, against our top realm's levy.
float LevyRatio(const CCharacter& character, const CCountry& us) {
  // Both sides are raised to at least 1, so the ratio is positive and can be divided by, as
  // RevokeTitles does. A character without a country counts as levy 1 at the end. Example: a levy
  // of 4000 with two alliances weighs 4000 * 2.0 = 8000; against our 10000 that gives 0.8.
  const CCountry* country = character.GetCountry();
  float levy = (country ? country->realmLevies : 0.0f) * (1.0f + 0.5f * float(character.allies.Count()));
  if (levy < 1.0f) levy = 1.0f;
  const float ours = us.topRealmLevies < 1.0f ? 1.0f : us.topRealmLevies;
  return levy / ours;
}

float Stewardship(const CCharacter& character) { return float(character.GetAttributes().GetStewardship()); }

// The ruler's vassals that resolve to records, in the list's order, until fn answers true. The walks
// that use it only read, so the list is walked in place.
template <typename Fn>
void ForEachCharacterVassal(const CCharacter& ruler, Fn fn) {
  for (auto it = ruler.GetVassals().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* vassal = CCharacter::FromObjectId(it.GetElement()))
      if (fn(*vassal)) return;
}

}  // namespace

// Asked before GrantCounties in the daily procedure. The minimum of two demesne counties leaves
// the ruler one after a grant. Beyond that, either an efficiency under 0.9 or one landless son is
// reason enough.
bool CAICountry::HasTitleToGrant() {
  const CCharacter* ruler = GetRuler();
  if (!ruler || CountRulerDemesne() < 2) return false;
  if (GetDemesneEfficiency(0.0f) < 0.9f) return true;
  bool son = false;
  ForEachLandlessSon(*ruler, *this, [&](CCharacter&) { return son = true; });
  return son;
}

// Picks the recipient first and the county second, since CanGrantTitle depends on both. At most
// one command is issued per call.
void CAICountry::GrantCounties() {
  CCharacter* ruler = GetRuler();
  if (!ruler) return;
  CCharacter* recipient = nullptr;
  // The first landless son of the ruler's religion wins outright, whatever his abilities;
  // courtiers are scored when there is none.
  ForEachLandlessSon(*ruler, *this, [&](CCharacter& son) {
    if (son.GetReligion() == ruler->GetReligion()) recipient = &son;
    return recipient != nullptr;
  });
  if (!recipient) {
    float best = 0.0f;
    for (CCharacter* courtier : LiveItems(GetCourt())) {
      if (courtier->GetReligion() != ruler->GetReligion() || !courtier->IsAlive() ||
          courtier->HasTrait(TRAIT_FOSTERLING))
        continue;
      // The score must rise above 0 to count, so a courtier with no stewardship or no loyalty is
      // not chosen.
      float s = Stewardship(*courtier) * courtier->GetLoyalty();
      if (ruler->IsFriendOf(*courtier)) s *= 2.0f;
      if (ruler->IsRivalOf(*courtier)) s *= 0.5f;
      const uint32_t held = courtier->GetTitles().Count();
      // Landless courtiers are strongly preferred. Stewardship 10 at loyalty 0.8 scores 8: without
      // a title it becomes 80, with two titles 8 / 20 = 0.4.
      if (held == 0 || !courtier->GetPrimaryTitle())
        s *= 10.0f;
      else
        s /= 10.0f * float(held);
      if (s > best) {
        best = s;
        recipient = courtier;
      }
    }
  }
  if (!recipient) return;

  // The poorest county the rules let us give him, never the capital's.
  CTitle* chosen = nullptr;
  float best = 0.0f;
  for (auto it = ruler->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CTitle* title = it.GetElement();
    // A county title shares its id with its province, which is why it can be compared with the
    // capital and passed to GetProvince below.
    if (!IsTier(title, &CTitleTier::IsCounty) || title->GetId() == capital || !CanGrantTitle(*title, *recipient))
      continue;
    const CProvince* province = GetProvince(int32_t(title->GetId()));
    if (!province) continue;
    // The score falls as the base value rises: 4 gives 20 / 5 = 4, while 9 gives 2. The added 1
    // keeps a base value of 0 from dividing by zero. On a tie the earlier title stays.
    const float score = 20.0f / (province->GetBaseValue() + 1.0f);
    if (score > best) {
      best = score;
      chosen = title;
    }
  }
  if (!chosen) return;
  // A recipient fit to be chaplain gets a bishopric made from the county instead of the county
  // title itself.
  if (recipient->CanBeChaplain()) {
    if (AILogWrites)
      AILog("%s - GRANTS a bishopry out of %s to %s", GetName(), chosen->GetName(), recipient->GetName());
    IssueCreateBishopric(*recipient, *chosen);
  } else {
    if (AILogWrites) AILog("%s - GRANTS the title of %s to %s", GetName(), chosen->GetName(), recipient->GetName());
    IssueGrantTitle(*recipient, *chosen);
  }
}

// Considers the first duchy in the ruler's title list and gives up if that is his primary title,
// so the title he ranks by is not handed away.
void CAICountry::GrantDuchies() {
  CCharacter* ruler = GetRuler();
  if (!ruler) return;
  CTitle* duchy = nullptr;
  for (auto it = ruler->GetTitles().Begin(); !it.IsEnd() && !duchy; it.PostIncrement())
    if (IsTier(it.GetElement(), &CTitleTier::IsDuchy)) duchy = it.GetElement();
  if (!duchy || duchy == ruler->GetPrimaryTitle()) return;

  CCharacter* chosen = nullptr;
  float best = 0.0f;
  for (auto it = GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCountry* vassal = Countries[it.GetElement()];
    CCharacter* lord = vassal ? vassal->GetRuler() : nullptr;
    if (!lord || !vassal->IsCounty() || !lord->IsAlive() || lord->GetReligion() != ruler->GetReligion()) continue;
    const CProvince* seat = vassal->capital != 0 ? vassal->GetCapitalProvince() : nullptr;
    // Level 0 of the home tags names the de jure duchy, so the new duke must have his capital
    // inside the duchy he receives.
    if (!seat || seat->GetHomeTag(0) != duchy->GetId()) continue;
    // The bonuses multiply: stewardship 6 at loyalty 0.5 scores 3, and 75 if that count is both
    // the ruler's child and his friend.
    float s = Stewardship(*lord) * lord->GetLoyalty();
    if (ruler->IsParentOf(*lord)) s *= 5.0f;
    if (ruler->IsFriendOf(*lord)) s *= 5.0f;
    if (ruler->IsRivalOf(*lord)) s *= 0.5f;
    if (s > best) {
      best = s;
      chosen = lord;
    }
  }
  if (!chosen) return;
  if (AILogWrites) AILog("%s - GRANTS the title of %s to %s", GetName(), duchy->GetName(), chosen->GetName());
  IssueGrantTitle(*chosen, *duchy);
}

// True sends the daily procedure on to RevokeTitles. The order matters: a ruler with no county
// left may revoke even at war or among disloyal vassals, while any other needs peace, an
// efficiency of at least 0.9 and contented vassals first.
bool CAICountry::ChooseRevocation() {
  CCharacter* ruler = GetRuler();
  if (!ruler) return false;
  const size_t counties = CountRulerDemesne();
  if (counties == 0) return true;
  if (atWar || GetDemesneEfficiency(0.0f) < 0.9f) return false;
  const CList<uint32_t>& vassalIds = GetVassals();
  // Without vassals the test is skipped, which also avoids dividing by zero. Two vassals at 0.9
  // and 0.6 average 0.75 and stop the revocation.
  if (vassalIds.Count() > 0) {
    float sum = 0.0f;
    for (auto it = vassalIds.Begin(); !it.IsEnd(); it.PostIncrement())
      if (const CCountry* vassal = Countries[it.GetElement()]; vassal && vassal->GetRuler())
        sum += vassal->GetRuler()->GetLoyalty();
    if (sum / float(vassalIds.Count()) < 0.8f) return false;
  }
  // Zero has already returned, so this means exactly one county: too few for HasTitleToGrant to
  // provide for a son.
  if (counties < 2) {
    bool son = false;
    ForEachLandlessSon(*ruler, *this, [&](CCharacter&) { return son = true; });
    if (son) return true;
  }
  bool mayRebel = false;
  ForEachCharacterVassal(*ruler, [&](CCharacter& vassal) { return mayRebel = vassal.MayDeclareWarOnLiege(); });
  return mayRebel;
}

void CAICountry::RevokeTitles() {
  CCharacter* ruler = GetRuler();
  if (!ruler) return;
  CCharacter* chosen = nullptr;
  float best = 0.0f;
  ForEachCharacterVassal(*ruler, [&](CCharacter& v) {
    CCharacter* vassal = &v;
    // Weak and disloyal vassals score highest: ratio 0.5 and loyalty 0.6 give 20 * 0.41 = 8.2, or
    // 82 if he may declare war. Using 1.01 keeps a fully loyal vassal slightly above 0.
    float s = 10.0f / LevyRatio(*vassal, *this) * (1.01f - vassal->GetLoyalty());
    if (vassal->MayDeclareWarOnLiege()) s *= 10.0f;
    // Zero survives the multiplications below and never beats best, so the ruler's own child is
    // spared.
    if (ruler->IsParentOf(*vassal)) s = 0.0f;
    if (ruler->IsRivalOf(*vassal)) s *= 10.0f;
    if (ruler->IsFriendOf(*vassal)) s *= 0.1f;
    // With several vassals a human player's is left alone.
    const CCountry* country = vassal->GetCountry();
    if (ruler->GetVassals().Count() > 1 && !(country && country->IsComputerPlayed())) s = -1.0f;
    if (s > best) {
      best = s;
      chosen = vassal;
    }
    // Answering false keeps the walk going, as every vassal has to be compared.
    return false;
  });
  if (!chosen || chosen->GetTitles().IsEmpty()) return;
  // The last title in the list is tried first, then the primary title if the rules forbid that
  // one.
  CTitle* title = nullptr;
  for (auto it = chosen->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()) title = it.GetElement();
  if (!title || !CanRevokeTitle(*title)) title = chosen->GetPrimaryTitle();
  if (!title || !CanRevokeTitle(*title)) return;
  if (AILogWrites) AILog("%s - REVOKES the title  %s from %s", GetName(), IdToTag(title->GetId()), chosen->GetName());
  ProposeRevokeTitle(*title);
}

// Gathers the titles above the ruler's demesne counties that others hold, then usurps the first
// that the rules and the balance of levies allow, one per call.
void CAICountry::UsurpTitles() {
  CCharacter* ruler = GetRuler();
  if (!ruler || !IsChristianReligion(ruler->GetReligion())) return;
  static std::vector<CTitle*> candidates;  // kept from day to day; the walk is never entered twice at once
  candidates.clear();
  CIdScratch demesne;
  FillRulerDemesne(*demesne);
  for (uint32_t id : *demesne) {
    const CProvince* province = GetProvince(int32_t(id));
    if (!province) continue;
    CTitle* title = nullptr;
    // The kingdom level is tried before the duchy, and each county yields at most one title.
    // DeJureTitle must be tested before Countries is indexed, because it rejects ids out of range.
    for (int32_t level : {1, 0}) {
      const uint32_t deJure = province->GetHomeTag(level);
      if (!title && DeJureTitle(deJure) && Countries[deJure]) title = DeJureTitle(deJure);
    }
    CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
    if (!holder || holder == ruler || holder->GetLiege() == ruler || ruler->HasClaimOn(*title)) continue;
    // Several counties can lie under the same title, so duplicates are dropped.
    if (std::find(candidates.begin(), candidates.end(), title) == candidates.end()) candidates.push_back(title);
  }
  for (CTitle* title : candidates) {
    const CCharacter* holder = title->GetCurrentHolder();
    // A holder up to one and a half times our strength is still taken on: 12000 against 10000 is
    // 1.2 and passes, 15000 is 1.5 and does not.
    if (!holder || !CanUsurpTitle(*ruler, *title) || !(LevyRatio(*holder, *this) < 1.5f)) continue;
    if (AILogWrites) AILog("%s - usurps the title  %s.", GetName(), title->GetName());
    IssueUsurpTitle(*ruler, *title);
    return;
  }
}

// The counterpart of UsurpTitles for titles without a holder. It also stops after one command.
void CAICountry::ClaimVacantTitles() {
  CCharacter* ruler = GetRuler();
  if (!ruler || !IsChristianReligion(ruler->GetReligion())) return;
  std::vector<CTitle*> candidates;
  CIdScratch demesne;
  FillRulerDemesne(*demesne);
  for (uint32_t id : *demesne) {
    const CProvince* province = GetProvince(int32_t(id));
    // Demesne counties whose province belongs to another country give no candidates.
    if (!province || province->GetOwner() != this) continue;
    // Both levels may be added here, the duchy ahead of the kingdom, and the loop below takes the
    // first title that can be created.
    for (int32_t level : {0, 1}) {
      CTitle* title = DeJureTitle(province->GetHomeTag(level));
      if (title && !title->GetCurrentHolder() &&
          std::find(candidates.begin(), candidates.end(), title) == candidates.end())
        candidates.push_back(title);
    }
  }
  for (CTitle* title : candidates) {
    if (title->GetId() == NoneTitle || !CanCreateTitle(*ruler, *title)) continue;
    IssueClaimTitle(*ruler, *title);
    return;
  }
}
