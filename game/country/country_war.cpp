// A country's handlers for setting up a war, carrying out diplomatic settlements, changing relations
// and annexing another country.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "character/character.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/payload_fields.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/title_command_events.h"
#include "events/value_event.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/war.h"
#include "military/war_list.h"
#include "platform/random.h"

namespace {

// These three are added to the relation, not set: a war that breaks both a truce and an alliance
// costs 170 in all.
constexpr float WarRelation = -100.0f;
constexpr float BrokenTruceRelation = -50.0f;
constexpr float BrokenAllianceRelation = -20.0f;
constexpr float PrestigePerDivision = 50.0f;
constexpr uint32_t MobilizeLevel = 3;
// Highest province a settlement may name; zero and negative entries count as empty.
constexpr uint32_t LastMapProvince = 1003;

// Kinds and sub-kinds of DIPLOMATIC_EVENT this country carries out.
constexpr uint32_t AbsorptionKind = 14;
constexpr uint32_t SettlementKind = 21;
constexpr uint32_t SettlementSubKind = 2;
// Six lists of five 4-byte entries fill bytes 40 to 159. Entry 2 of list 3 lies at 40 + 17 * 4 =
// 108.
constexpr size_t SettlementListsOffset = 40;
constexpr int SettlementLists = 6;
constexpr int SettlementEntries = 5;

bool IsHost() { return EventHooks().IsHostOrSinglePlayer(); }

void SendMessage(uint32_t type, uint32_t country, const char* first, const char* second, const char* third,
                 uint32_t gotoProvince) {
  const auto& send = CountryHandlerHooks().sendMessage;
  if (send) send(type, country, first, second, third, nullptr, gotoProvince);
}

// The character claims every one of the holder's titles he has no claim on yet.
void ClaimAllTitles(CCharacter& claimant, const CCharacter& holder) {
  // The ids are gathered first, so the walk over the titles is finished before any claim is
  // posted.
  std::vector<uint32_t> titles;
  for (auto it = holder.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
    if (!claimant.HasClaimOn(*it.GetElement())) titles.push_back(it.GetElement()->GetId());
  for (uint32_t title : titles) claimant.PostCreateClaim(title);
}

// Null both without a liege and with a liege who rules no country.
CCountry* CountryOfLiege(const CCharacter& character) {
  const CCharacter* liege = character.GetLiege();
  return liege ? liege->GetCountry() : nullptr;
}

void RunCountryValueEvent(uint32_t type, const CCountry& country, uint32_t value) {
  auto event = std::make_unique<CValueEvent>(type, country.GetId());
  // The meaning of the value depends on the event type: OnDiplomaticEvent passes a province or a
  // technology.
  event->GetData().value = value;
  RunEvent(std::move(event));
}

}  // namespace

// Both sides come from the payload, so the result does not depend on which country handles the
// event. The steps build on one another: ties are broken first, and lieges and allies are told
// last, when the war already stands.
int CCountry::OnExecSetupWar(CQZEvent& event) {
  CWarSetupPayload data{};
  // The event must reach as far as secondKind. A longer one is cut to the structure, and fields a
  // shorter one lacks stay zero.
  if (event.GetSize() < offsetof(CWarSetupPayload, secondKind) + 1) return 3;
  std::memcpy(&data, event.GetPayload(), std::min<size_t>(event.GetSize(), sizeof data));
  CCountry* a = Countries[data.attacker];
  CCountry* d = Countries[data.defender];
  CCharacter* ra = a ? a->GetRuler() : nullptr;
  CCharacter* rd = d ? d->GetRuler() : nullptr;
  if (!ra || !rd) return 3;
  // A handle already taken would clash in the object database: such a war is a copy of one set up.
  if (data.war.IsNull() || ResolveObjectId(data.war)) return 3;
  const uint32_t attackerId = a->GetCountryId();
  const uint32_t defenderId = d->GetCountryId();

  // 1. The relation and the ties the war breaks.
  a->AddRelation(defenderId, WarRelation);
  if (CRelation* truce = ra->GetTruceWith(*rd)) {
    a->AddRelation(defenderId, BrokenTruceRelation);
    // The price is worked out while the truce still stands, and each part is negated: a cost of
    // 100 prestige becomes -100.
    const CScoreTriple cost = ra->GetTruceBreakCost(*rd);
    ra->AddScore(CScoreTriple(-cost.GetGold(), -cost.GetPrestige(), -cost.GetPiety()));
    truce->End();
  }
  if (CRelation* alliance = ra->GetAllianceWith(*rd)) {
    a->AddRelation(defenderId, BrokenAllianceRelation);
    alliance->End();
  }
  if (ra->IsFriendOf(*rd)) ra->EndFriendship(*rd);

  // 2. The war.
  auto war = std::make_unique<CWar>(ra->GetId(), rd->GetId());
  // The first kind wins when both are set: 1 for it, 2 for the second alone, 0 for neither.
  war->type = data.firstKind ? 1 : (data.secondKind ? 2 : 0);
  // Registering under the event's handle is what lets the check above recognise a second copy. It
  // must come before the move, which leaves the pointer empty.
  war->Register(data.war);
  GetWarList().Add(std::move(war));

  // 3. A war inside one realm.
  CCountry* realm = ra->GetRealmCountry();
  if (realm && realm == rd->GetRealmCountry()) {
    // Set when one ruler is the direct liege of the other, whichever of them attacks; two vassals
    // of the same lord give null.
    CCharacter* vassal = rd->GetLiege() == ra ? rd : (ra->GetLiege() == rd ? ra : nullptr);
    CCharacter* king = realm->GetRuler();
    // A realm ruler who is not himself a party gains claims on the attacker's titles.
    if (king && king != ra && king != rd && IsHost()) ClaimAllTitles(*king, *ra);
    if (vassal) {
      CCharacter* liege = vassal->GetLiege();
      if (vassal == rd) {
        // The liege attacks his own vassal: every vassal ruler of the realm loses half the vassal's loyalty.
        const float loyalty = vassal->GetLoyalty();
        if (CCountry* liegeCountry = liege ? liege->GetCountry() : nullptr) {
          // The ids are copied and looked up again one by one, so changes to the liege's list
          // cannot upset the loop.
          std::vector<uint32_t> vassalCountries;
          const CList<uint32_t>& list = liegeCountry->GetVassals();
          for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) vassalCountries.push_back(it.GetElement());
          for (uint32_t id : vassalCountries)
            if (CCountry* country = Countries[id]; country && country->GetRuler())
              country->GetRuler()->AddLoyalty(-0.5f * loyalty);
        }
      }
      // The claims are posted by the host, but the tie is cut on every machine that runs this
      // handler.
      if (liege && IsHost()) ClaimAllTitles(*liege, *vassal);
      vassal->SetLiege(nullptr);
    }
  }

  // 4. War flags and enemies.
  a->atWar = 1;
  d->atWar = 1;
  // Enemies are marked on both sides, in the countries by id and in the rulers by pointer; code
  // that ends a war has to undo both.
  a->atWarWith[defenderId] = 1;
  d->atWarWith[attackerId] = 1;
  ra->warOpponents.AddTail(rd);
  rd->warOpponents.AddTail(ra);

  // 5. Messages.
  if (d->IsHuman()) {
    // Only this machine draws: the presentation's generator keeps the shared one in step.
    char key[32];
    // Picks one of four texts: a draw of 7 gives 7 % 4 + 1 = 4.
    std::snprintf(key, sizeof key, "MESS_BADWORDS%d", PresentationRandom().Next() % 4 + 1);
    // This case is tested first, so when both sides are human it is the defender's message that is
    // sent.
    SendMessage(CountryMessage::DeclaredWar, attackerId, TextDatabase().GetText(key), a->GetName(), nullptr,
                a->capital);
    PlayCountrySound(CountrySound::DeclarationOfWar);
  } else if (a->IsHuman()) {
    // The formatted name is a temporary that lives until the call returns, so the receiver must
    // not keep the pointer.
    SendMessage(CountryMessage::WeDeclaredWar, attackerId, "", rd->FormatDisplayName().c_str(), nullptr, 0);
    PlayCountrySound(CountrySound::DeclarationOfWar);
  } else {
    SendMessage(CountryMessage::DeclaredWarOther, attackerId, a->GetName(), a->GetName(), d->GetName(), a->capital);
  }

  // 6. A war of type 2 within one faith costs for the divisions already standing in the defender's lands.
  if (!data.firstKind && data.secondKind && !ra->IsOfOtherFaith(*rd)) {
    int32_t divisions = 0;
    for (auto it = a->GetUnits().Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CUnit* unit = it.GetElement();
      const CProvince* here = unit->GetLocation();
      if (here && here->IsRuledBy(rd)) divisions += unit->GetDivisionCount();
    }
    // With 4 divisions in the defender's lands, badboy rises by 4 and the attacker loses 200
    // prestige.
    a->badboy = std::max(0.0f, a->badboy + float(divisions));
    ra->AddScore(CScoreTriple(0.0f, -PrestigePerDivision * float(divisions), 0.0f));
  }

  // 7. Mobilisation.
  if (const auto& mobilize = CountryHandlerHooks().mobilizeHost; mobilize) {
    // Human players are left to mobilise for themselves.
    if (a->IsComputerPlayed()) mobilize(*a, MobilizeLevel);
    if (d->IsComputerPlayed()) mobilize(*d, MobilizeLevel);
  }

  // 8. Lieges and allies hear of it.
  if (!d->IsIndependent())
    if (CCountry* liege = CountryOfLiege(*rd)) liege->OnVassalWar(d, a);
  // The vassal comes first in the call and its opponent second. A tie cut in step 3 is gone by
  // now, so that liege is not called on behalf of the vassal he is fighting.
  if (!a->IsIndependent())
    if (CCountry* liege = CountryOfLiege(*ra)) liege->OnVassalWar(a, d);
  // Copied, because the countries told of the war may change the alliances while the loop runs.
  std::vector<CCharacter*> allies;
  for (auto it = rd->allies.Begin(); !it.IsEnd(); it.PostIncrement()) allies.push_back(it.GetElement());
  for (CCharacter* ally : allies)
    if (CCountry* country = ally->GetCountry()) country->OnVassalWarAlt(d, a);
  // The defender's allies are always told; the attacker's are left out of a war with the second
  // kind set.
  if (!data.secondKind) {
    allies.clear();
    for (auto it = ra->allies.Begin(); !it.IsEnd(); it.PostIncrement()) allies.push_back(it.GetElement());
    for (CCharacter* ally : allies)
      if (CCountry* country = ally->GetCountry()) country->OnVassalWarAlt(a, d);
  }
  return 3;
}

// These three events are accepted without effect; the war itself is set up in OnExecSetupWar.
int CCountry::OnWeDeclareWar(CQZEvent&) { return 3; }
int CCountry::OnTheyDeclareWar(CQZEvent&) { return 3; }
int CCountry::OnJoinWar(CQZEvent&) { return 3; }

int CCountry::OnDiplomaticEvent(CQZEvent& event) {
  uint32_t kind = 0;
  uint32_t subKind = 0;
  uint32_t otherId = 0;
  if (!ReadPayloadField(event, 20, kind) || !ReadPayloadField(event, 24, subKind) ||
      !ReadPayloadField(event, 28, otherId))
    return 3;
  CCountry* other = Countries[otherId];
  if (!other) return 3;

  if (kind == AbsorptionKind) {
    // Freed only once this handler has returned (CCountryHandlerScope).
    other->RebuildNeighbours();
    other->DissolveInto(GetCountryId(), 0);
    return 3;
  }

  if (kind == SettlementKind && subKind == SettlementSubKind) {
    // Zeroed first: an entry beyond the end of a short payload stays 0 and is skipped like an
    // empty one.
    int32_t lists[SettlementLists][SettlementEntries] = {};
    for (int list = 0; list < SettlementLists; ++list)
      for (int i = 0; i < SettlementEntries; ++i)
        ReadPayloadField(event, SettlementListsOffset + size_t(list * SettlementEntries + i) * 4, lists[list][i]);
    // Provinces index the map: one outside it spoils the whole settlement.
    for (int list = 0; list < 4; ++list)
      for (int i = 0; i < SettlementEntries; ++i)
        if (lists[list][i] > int32_t(LastMapProvince)) return 3;
    // Even lists favour this country and odd ones the other: 0 and 1 change a province's owner, 2
    // and 3 mark a province as ceded, 4 and 5 give a technology. The last two hold no provinces,
    // so the range check leaves them out.
    for (int i = 0; i < SettlementEntries; ++i) {
      if (lists[0][i] > 0) RunCountryValueEvent(_CQZEVT_PROVCHANGEOWNER_, *this, uint32_t(lists[0][i]));
      if (lists[1][i] > 0) RunCountryValueEvent(_CQZEVT_PROVCHANGEOWNER_, *other, uint32_t(lists[1][i]));
      if (lists[4][i] > 0) RunCountryValueEvent(_CQZEVT_GAIN_TECH_, *this, uint32_t(lists[4][i]));
      if (lists[5][i] > 0) RunCountryValueEvent(_CQZEVT_GAIN_TECH_, *other, uint32_t(lists[5][i]));
      if (lists[2][i] > 0)
        if (CProvince* p = GetProvince(lists[2][i])) p->SetCededTo(GetCountryId());
      if (lists[3][i] > 0)
        if (CProvince* p = GetProvince(lists[3][i])) p->SetCededTo(other->GetCountryId());
    }
    // A settlement may have dissolved one of the two.
    other = Countries[otherId];
  }

  RebuildNeighbours();
  // The other country is looked up again after a settlement, so it may be null here.
  if (other) other->RebuildNeighbours();
  if ((other && other->IsHuman()) || IsHuman()) PostRefreshWindows();
  return 3;
}

int CCountry::OnExecRelation(CQZEvent& event) {
  float change = 0.0f;
  uint32_t countryId = 0;
  if (!ReadPayloadField(event, 20, change) || !ReadPayloadField(event, 28, countryId)) return 3;
  // A value that is not a number would stick in the relation, since adding to it never makes it a
  // number again.
  if (!std::isfinite(change)) return 3;
  // A change towards a country that does not exist is dropped.
  if (Countries[countryId]) AddRelation(countryId, change);
  return 3;
}

int CCountry::AnnexCountry(uint32_t absorbingId, uint32_t dissolvedId, uint8_t backdate) {
  CCountry* absorbing = Countries[absorbingId];
  if (!absorbing) return 3;
  absorbing->DissolveInto(dissolvedId, backdate);
  ReapplyMapMode();
  // The country is used again after DissolveInto, so its object must not be freed before this
  // point.
  absorbing->GetUnits().UpdateFlags();
  if (const auto& refresh = CountryHandlerHooks().refreshView; refresh) refresh();
  CMapView::InvalidateMap();
  return 3;
}
