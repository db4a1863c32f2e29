// The commands that change one character: his attributes and score, traits, religion, claims, liege
// links, place at court and peace with another ruler; and what his assassination costs.
// Values come from the network or scripts: an id out of range or a value that is not finite changes
// nothing.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/character_life.h"
#include "character/claim.h"
#include "character/realm_epoch.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/culture.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "country/country_handler_hooks.h"
#include "country/globals.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "military/division.h"
#include "military/peace_terms.h"
#include "military/war.h"
#include "military/war_list.h"

namespace {

// Handlers here copy a fixed-size record out of the event, test its ids and numbers, and only then
// write to the character, so a refused event leaves him as he was. They return 0 whether or not
// anything changed. Trait changes are also reported through the message hook, which may be empty.
// Leaving court and making peace reach beyond the character into his country, division and wars,
// and there the order of the steps matters.
constexpr uint32_t AddTraitMessage = 38;     // ADDTRAITPLAYER
constexpr uint32_t RemoveTraitMessage = 39;  // REMOVETRAITPLAYER
constexpr uint32_t MaxTitleId = 1422;
constexpr int PeaceSound = 22;
constexpr uint32_t ReligionCount = 5;

template <class Record>
bool ReadPayload(const CQZEvent& event, Record& out) {
  // A longer payload passes and its extra bytes are ignored; a shorter one leaves the record
  // unread, so callers must test the result before using it.
  if (event.GetSize() < sizeof(Record)) return false;
  std::memcpy(&out, event.GetPayload(), sizeof(Record));
  return true;
}

// Cut toward zero, held to the 32-bit range first.
int32_t ToAttributeStep(float v) {
  // Converting an out-of-range float to an integer is undefined, so the limits are tested as
  // doubles, which hold both exactly: 2.9 gives 2, -2.9 gives -2, 3e9 gives 2147483647. NaN would
  // pass both tests, so the caller must keep it out.
  const double cut = std::trunc(double(v));
  if (cut >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (cut <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return int32_t(cut);
}

void SendTraitMessage(uint32_t type, const CCharacter& c, uint32_t traitId) {
  const auto& send = CharacterHooks().sendMessage2;
  if (!send) return;
  const CTrait* trait = GetTrait(traitId);
  send(type, c.GetCountryIndex(), "", CharacterLabel(&c).c_str(), trait ? trait->GetNameText() : "");
}

// False as well when the hook for the local country is empty.
bool IsLocalPlayersRealCountry(const CCharacter& c) {
  const uint32_t id = c.GetCountryIndex();
  const auto& local = EventHooks().localCountry;
  return IsRealCountry(id) && local && local() == id;
}

}  // namespace

int CCharacter::OnScoreChange(CQZEvent& event) {
  CCharacterValuePayload payload;
  if (!ReadPayload(event, payload) || !std::isfinite(payload.amount)) return 0;
  const float v = payload.amount;
  const uint32_t type = event.GetType();
  switch (type) {
    case _CQZEVT_INCREASE_STABILITY_:
      // Stability belongs to the country, so the change is dropped for a character without one.
      if (CCountry* country = GetCountry()) country->AddStability(v);
      break;
    case _CQZEVT_PRESTIGE_: AddScore(CScoreTriple(0.0f, v, 0.0f)); break;
    case _CQZEVT_PIETY_: AddScore(CScoreTriple(0.0f, 0.0f, v)); break;
    case _CQZEVT_GOLD_: AddScore(CScoreTriple(v, 0.0f, 0.0f)); break;
    case _CQZEVT_MARTIAL_:
    case _CQZEVT_DIPLOMACY_:
    case _CQZEVT_INTRIGUE_:
    case _CQZEVT_STEWARDSHIP_:
    case _CQZEVT_HEALTH_:
    case _CQZEVT_FERTILITY_: {
      // Indexed by distance from _CQZEVT_MARTIAL_: the six event numbers must stay consecutive and
      // in the order of this table.
      void (CAttributes::*add[])(int32_t) = {&CAttributes::AddMartial,     &CAttributes::AddDiplomacy,
                                             &CAttributes::AddIntrigue,    &CAttributes::AddStewardship,
                                             &CAttributes::AddHealth,      &CAttributes::AddFertility};
      (baseAttributes.*add[type - _CQZEVT_MARTIAL_])(ToAttributeStep(v));
      // The step went into the base values, so the values derived from them must be worked out
      // again.
      RecomputeAttributes();
      break;
    }
    case _CQZEVT_LOYALTY_: AddLoyalty(v); break;
    case 435:  // the country's reputation
      // Held at zero from below: a reputation of 2 changed by -5 becomes 0, not -3.
      if (CCountry* country = GetCountry()) country->badboy = std::max(0.0f, country->badboy + v);
      break;
    default: break;
  }
  return 0;
}

int CCharacter::OnAddTrait(CQZEvent& event) {
  CTraitPayload payload;
  if (!ReadPayload(event, payload) || payload.traitId >= TraitCount) return 0;
  const uint32_t t = payload.traitId;
  // Traits opposed to the new one go first, so that he does not hold both.
  if (const CTrait* trait = GetTrait(t))
    for (uint32_t i = 0; i < TraitCount; ++i)
      if (traits.Has(i) && trait->antithesis.Has(i)) {
        LoseTrait(i);
        SendTraitMessage(RemoveTraitMessage, *this, i);
      }
  GainTrait(t);
  if (IsLocalPlayersRealCountry(*this)) SendTraitMessage(AddTraitMessage, *this, t);
  return 0;
}

int CCharacter::OnRemoveTrait(CQZEvent& event) {
  CTraitPayload payload;
  if (!ReadPayload(event, payload) || payload.traitId >= TraitCount) return 0;
  LoseTrait(payload.traitId);
  if (IsLocalPlayersRealCountry(*this)) SendTraitMessage(RemoveTraitMessage, *this, payload.traitId);
  return 0;
}

int CCharacter::OnSetReligion(CQZEvent& event) {
  CCharacterReligionPayload payload;
  if (!ReadPayload(event, payload) || payload.religion >= ReligionCount) return 0;
  // The three faith traits go only when the religion really differs; an event naming his present
  // religion leaves them in place.
  if (payload.religion != religion)
    for (uint32_t trait : {TRAIT_SUNNI, TRAIT_SHIITE, TRAIT_HERETIC}) LoseTrait(trait);
  religion = payload.religion;
  FaithChanged();
  return 0;
}

int CCharacter::OnCreateClaim(CQZEvent& event) {
  CCreateClaimPayload payload;
  if (!ReadPayload(event, payload) || payload.titleId == 0 || payload.titleId > MaxTitleId) return 0;
  const CTitle* title = CTitle::Get(payload.titleId);
  // A second claim on the same title is refused.
  if (!title || HasClaimOn(*title)) return 0;
  // A handle already in use is another object's: no claim takes it over. Nor does one of a kind the
  // database does not hold, which no lookup would answer.
  if (!IsDatabaseKind(payload.claim.kind) || ResolveObjectId(payload.claim) || FindDynamicObject(payload.claim))
    return 0;
  auto* claim = new CClaim(payload.titleId, GetId(), EventHooks().Today());
  // The handle comes with the event. Until registration succeeds nothing else owns the new claim,
  // so a failure must delete it here.
  if (!claim->Register(payload.claim)) {
    delete claim;
    return 0;
  }
  claim->Attach();
  return 0;
}

int CCharacter::OnLoseClaim(CQZEvent& event) {
  CHandlePairPayload payload;
  if (!ReadPayload(event, payload)) return 0;
  CClaim* claim = CClaim::FromObjectId(payload.second);
  const CTitle* title = claim ? claim->GetTitle() : nullptr;
  if (!title || !HasClaimOn(*title)) return 0;
  // Detaching needs the live object, so it comes before the delete.
  claim->Detach();
  delete claim;
  return 0;
}

int CCharacter::OnIndependence() {
  // Cuts the liege link of each title he holds, not just the primary one; the titles stay his.
  for (auto it = titles.Begin(); !it.IsEnd(); it.PostIncrement())
    if (CTitle* title = it.GetElement()) title->SetLiegeTitle(nullptr);
  return 0;
}

int CCharacter::OnLeaveCourt() {
  CCountry* country = GetCountry();
  // A realm is never ruled from NONE.
  if (country && country->GetRuler() == this) return 0;
  if (!IsPlaceholder() && !commandedDivision.IsNull()) {
    // The handle may name no division, in which case the cast gives null; his own command is
    // cleared either way.
    if (auto* division = dynamic_cast<CDivision*>(FindDynamicObject(commandedDivision))) division->SetLeader(nullptr);
    ClearCommandedUnit();
  }
  // The seat is emptied only if the country also names him as its holder, so another man in the
  // same post keeps it.
  if (country && courtPosition >= Court::Chancellor && courtPosition <= Court::Chaplain &&
      country->GetCourtPosition(courtPosition) == this)
    country->SetCourtPosition(courtPosition, nullptr);
  courtPosition = Court::Courtier;
  if (country) country->RemoveCharacter(this);
  SetCountry(Countries[NoneCountryId]);
  return 0;
}

int CCharacter::OnSetPeace(CQZEvent& event) {
  CHandlePairPayload payload;
  if (!ReadPayload(event, payload)) return 0;
  CCharacter* other = FromObjectId(payload.second);
  if (!other) return 0;
  CWar* found = nullptr;
  // The match is only remembered here and taken off after the loop; if several fit, the last one
  // counts.
  for (CWar* war : GetWars())
    if (war && war->GetOpponent(this) == other) found = war;
  if (!found) return 0;
  GetWarList().TakeOff(found);
  warOpponents.Remove(other);

  CCountry* ours = GetCountry();
  CCountry* theirs = other->GetCountry();
  // The war itself is already over by now; the rest needs two real countries, since their ids
  // index the atWarWith tables.
  if (!ours || !theirs || !IsRealCountry(ours->GetCountryId()) || !IsRealCountry(theirs->GetCountryId())) return 0;
  ours->atWarWith[theirs->GetCountryId()] = 0;
  theirs->atWarWith[ours->GetCountryId()] = 0;
  ours->DisbandAllHosts(1);
  theirs->DisbandAllHosts(1);
  if (ours->IsHuman() || theirs->IsHuman()) PlayCountrySound(PeaceSound);
  EndWarsBetween(*this, *other);
  // The map and war flags are refreshed last, once the wars between the two have ended.
  ReapplyMapMode();
  CMapCamera::InvalidateMap();
  Globals().RebuildWarFlags();
  return 0;
}

// Example: a duchy's ruler with a primary title of weight 2, three titles, no court post and
// martial 5 costs 10 + 10 + 6 + 25 + 20 = 71 gold, if his father is not the ruler.
CScoreTriple CCharacter::GetAssassinationCost(bool withPrestigeAndPiety) const {
  float g = 10.0f;
  if (const CTitle* primary = GetPrimaryTitle()) {
    g = 10.0f + 5.0f * float(primary->GetTierWeight());
  } else if (const CCharacter* spouse = FromObjectId(GetSpouseId())) {
    if (const CTitle* theirs = spouse->GetPrimaryTitle()) g = 10.0f + 5.0f * float(theirs->GetTierWeight());
  }
  g += 2.0f * float(titles.Count());
  const CCountry* country = GetCountry();
  // Scales only the surcharges for the ruler's child, the ruler and a court post; a child of the
  // ruler adds 50 in a duchy or kingdom, otherwise 10.
  const float m = country && (country->IsDuchy() || country->IsKingdom()) ? 5.0f : 1.0f;
  const CCharacter* dad = FromObjectId(father);
  if (dad && country && country->GetRuler() == dad) g += 10.0f * m;
  if (country && country->GetRuler() == this) g += 5.0f * m;
  if (courtPosition != Court::Courtier) g += 20.0f * m;
  g += 4.0f * float(GetAttributes().GetMartial());
  return withPrestigeAndPiety ? CScoreTriple(g, 100.0f, 100.0f) : CScoreTriple(g, 0.0f, 0.0f);
}
