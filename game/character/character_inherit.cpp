// The heir's side of a succession: the share a dead character left him arrives as _CQZEVT_INHERIT_
// and is handed over on every machine.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/character_life.h"
#include "character/character_summary.h"
#include "character/claim.h"
#include "character/title.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"
#include "military/war.h"

namespace {

// The title (and country) of the papacy.
constexpr uint32_t PapacyTitleId = 1323;
// The scripted event each vassal of the dead character meets on the deciding side.
constexpr uint32_t VassalSuccessionEvent = 1096;
constexpr float BadboyKept = 0.3333333f;

bool HoldsPapacy(const CList<CObjectId>& titles) {
  for (auto it = titles.Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CTitle* title = CTitle::FromObjectId(it.GetElement()); title && title->GetId() == PapacyTitleId)
      return true;
  return false;
}

void Announce(const CCharacter& heir, const CCharacter* dead, const CCharacterSummary& share) {
  const CCountry* country = heir.GetCountry();
  const auto& send = CharacterHooks().sendMessage3;
  if (!country || !country->IsHuman() || !send) return;
  const std::string text = dead ? share.FormatText(*dead) : std::string();
  send(MessageCharInheritPlayer, country->GetCountryId(), "", CharacterLabel(&heir).c_str(),
       CharacterLabel(dead).c_str(), text.c_str());
}

// A pope's heir who serves another ruler than the pope gives that liege all he holds.
void PassPapacy(CCharacter& heir, const CCharacter* dead) {
  if (const auto& send = CharacterHooks().sendMessage2)
    send(MessageNewPope, PapacyTitleId, "", CharacterLabel(dead).c_str(), CharacterLabel(&heir).c_str());
  CCharacter* liege = heir.GetLiege();
  const auto& pope = CountryHooks().pope;
  if (!liege || liege == (pope ? pope() : nullptr)) return;
  std::vector<CTitle*> held;
  for (auto it = heir.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement()) held.push_back(it.GetElement());
  for (CTitle* title : held) title->SetHolder(liege);
}

// The realm of a greater inherited title brings its laws and form of government, and a third of the
// heir's ill repute is forgiven.
void TakeOverRealm(CCountry& own, const CTitle& highest) {
  const CCharacter* holder = highest.GetCurrentHolder();
  if (const CCountry* realm = holder ? holder->GetCountry() : nullptr) {
    own.LawSet() = realm->GetLaws();
    std::copy(std::begin(realm->lawDates), std::end(realm->lawDates), std::begin(own.lawDates));
    own.SetFormOfGovernment(realm->GetFormOfGovernment());
  }
  own.badboy = std::max(0.0f, own.badboy - own.badboy * BadboyKept);
}

// A country under the highest free id for an heir who rules none; null when every id is taken.
CCountry* FoundCountry(CCharacter& heir, uint32_t government) {
  for (uint32_t id = 1421; id >= 1; --id) {
    if (Countries[id]) continue;
    CreateCountry(id);
    CCountry* country = Countries[id];
    if (!country) return nullptr;
    heir.SetCountry(country);
    country->SetRuler(&heir);
    country->SetFormOfGovernment(government);
    return country;
  }
  return nullptr;
}

bool SameParties(const CWar& a, const CWar& b) {
  return (a.attacker == b.attacker && a.defender == b.defender) ||
         (a.attacker == b.defender && a.defender == b.attacker);
}

// Two wars of the heir between the same two rulers become one; a war absorbed takes no further part.
void MergeWars(const CCharacter& heir) {
  std::vector<CObjectId> wars;
  for (const CWar* war : heir.GetWars()) wars.push_back(war->GetId());
  std::vector<bool> gone(wars.size(), false);
  for (size_t i = 0; i < wars.size(); ++i) {
    for (size_t j = i + 1; j < wars.size() && !gone[i]; ++j) {
      CWar* earlier = gone[j] ? nullptr : CWar::FromId(wars[i]);
      CWar* later = earlier ? CWar::FromId(wars[j]) : nullptr;
      if (!later || !SameParties(*earlier, *later)) continue;
      earlier->Merge(*later);
      if (!CWar::FromId(wars[i])) gone[i] = true;
      if (!CWar::FromId(wars[j])) gone[j] = true;
    }
  }
}

}  // namespace

int CCharacter::OnInherit(CQZEvent& event) {
  const CCharacterSummary share(event);
  CObjectId testator;
  if (event.GetSize() >= 36) std::memcpy(&testator, event.GetPayload() + 28, sizeof testator);
  CCharacter* dead = FromObjectId(testator);
  const bool host = EventHooks().IsHostOrSinglePlayer();

  Announce(*this, dead, share);
  const bool ruler = IsRuler();
  const bool papacy = HoldsPapacy(share.GetTitles());
  if (papacy) PassPapacy(*this, dead);

  bool county = false;
  const CTitle* highest = nullptr;
  for (auto it = share.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CTitle* title = CTitle::FromObjectId(it.GetElement());
    if (!title) continue;
    county = county || title->GetTierWeight() == 1;
    if (!highest || title->GetTierWeight() > highest->GetTierWeight()) highest = title;
  }

  if (CTitle* primary = GetPrimaryTitle();
      primary && ruler && county && highest && highest->GetTierWeight() > primary->GetTierWeight())
    TakeOverRealm(*GetCountry(), *highest);
  if (!ruler && county) FoundCountry(*this, share.GetFormOfGovernment());

  for (auto it = share.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CTitle* title = CTitle::FromObjectId(it.GetElement())) title->SetHolder(this);
  for (auto it = share.GetWars().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CWar* war = CWar::FromId(it.GetElement())) war->ReplaceParty(dead, this);
  MergeWars(*this);

  if (host && dead) {
    if (const auto& trigger = CharacterHooks().triggerCharacterEvent) {
      for (auto it = dead->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement())
        if (CCharacter* vassal = FromObjectId(it.GetElement())) trigger(VassalSuccessionEvent, *vassal);
    }
  }

  for (auto it = share.GetClaims().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CClaim* claim = CClaim::FromObjectId(it.GetElement())) claim->SetClaimant(this);
  AddScore(share.GetScore());
  // The host took the gold out of the dead when it divided his estate; the other machines take each
  // share out as it reaches its heir, so that every machine keeps the same dead man's purse.
  if (!host && dead) dead->AddScore(CScoreTriple(-share.GetScore().GetGold(), 0.0f, 0.0f));

  if (host && papacy)
    if (const auto& choose = CharacterHooks().chooseNewPope) choose();
  return 0;
}
