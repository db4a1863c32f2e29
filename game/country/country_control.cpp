// A country's handlers for provinces changing control, battles won and lost and sieges won outright:
// crusade rewards, claims on conquered land of another faith and the Mongol hordes taking counties.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "character/character.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "core/score_triple.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "country/payload_fields.h"
#include "events/event_hooks.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/military_hooks.h"
#include "military/unit.h"

namespace {

// Handles what follows when this country gains control of a province or wins a battle or siege
// there. A control change runs in a fixed order: crusade scores and messages are settled while the
// old controller is still in place, then control moves, and last comes the title, which yields a
// claim between faiths or passes outright when a horde is involved. Claims are posted on the host
// only. Messages, sounds and unit hand-overs go through hooks.
constexpr uint32_t RebelId = 1422;

// Without an installed hook the message is silently dropped, so callers need no check of their
// own.
void Send(uint32_t type, uint32_t country, const char* first, const char* second, const char* third, const char* fourth,
          uint32_t gotoProvince) {
  if (const auto& send = CountryHandlerHooks().sendMessage) send(type, country, first, second, third, fourth, gotoProvince);
}

bool IsChristian(uint32_t religion) { return religion == RELIGION_CATHOLIC || religion == RELIGION_ORTHODOX; }

// The crusade's weight of the province while a crusade is under way; 0 without one.
float CrusadeWeight(uint32_t province) {
  // An unset hook also gives 0, which the caller takes to mean that no crusade score is due.
  const auto& active = CountryHooks().crusadeActive;
  const auto& weight = MilitaryHooks().crusadeTargetWeight;
  return active && active() && weight ? weight(province) : 0.0f;
}

// Every unit of the country passes to another: listed there, owned by it, and taken over by its
// computer player or let go by the old one's agent.
void HandUnitsTo(CCountry& from, CCountry& to) {
  const CCountryHandlerHooks& hooks = CountryHandlerHooks();
  // Copied first, because the loop below removes units from the very list this walk goes through.
  std::vector<CUnit*> units;
  for (auto it = from.GetUnits().Begin(); !it.IsEnd(); it.PostIncrement()) units.push_back(it.GetElement());
  for (CUnit* unit : units) {
    from.GetUnits().Remove(unit);
    unit->SetOwner(&to);
    to.GetUnits().AddTail(unit);
    if (to.IsComputerPlayed()) {
      if (hooks.adoptUnit) hooks.adoptUnit(to, *unit);
    } else {
      // The old agent must let go before the pointer is cleared on the next line, as the call
      // needs it. Clearing happens even when nothing was released, so a human's new unit keeps no
      // agent.
      if (from.IsComputerPlayed() && unit->GetAgent() && hooks.releaseUnit) hooks.releaseUnit(*unit->GetAgent(), *unit);
      unit->SetAgent(nullptr);
    }
  }
}

// The Mongol conquest: the taker holds the county, in a country of his own unless he rules one.
void TakeCountyForHorde(CCountry& horde, CProvince& province, CTitle& county, CCharacter& taker) {
  province.RemoveCurrentLevy();
  CTitle* primary = taker.GetPrimaryTitle();
  // Read before a country is made for the taker and the county moves, so it reflects the title he
  // held until now. Without a primary title it falls back to CTitle::Get(0).
  CTitle* futureLiege = primary ? primary->GetHolderLiegeTitle() : CTitle::Get(0);
  bool ownCountry = false;
  CCountry* home = taker.GetCountry();
  if (!home || home->GetRuler() != &taker) {
    // No free id: he takes the county where he serves.
    if (CCountry* made = CreateCountryForHolder({&county}, &taker, 0)) {
      taker.SetCountry(made);
      ownCountry = true;
    }
  }
  CCharacter* holder = county.GetCurrentHolder();
  // If the taker already holds the county, the claims, the new holder and the new liege below are
  // all skipped.
  if (holder == &taker) return;
  const CEventHooks& events = EventHooks();
  if (holder) {
    CCountry* held = holder->GetCountry();
    // A dependent country down to one county is about to lose its last, so its units pass to the
    // top liege. The count has to be taken before SetHolder, while the county is still included.
    if (held && held->CountRulerDemesne() == 1 && !held->IsIndependent())
      if (CCountry* top = held->GetTopLiege(); top && top != held) HandUnitsTo(*held, *top);
    if (held && held->IsHuman() && held->GetRuler() == holder)
      Send(CountryMessage::TitleStolen, county.GetId(), "", taker.FormatDisplayName().c_str(), county.FormatHolderTitle(&taker).c_str(), nullptr, 0);
    if (events.IsHostOrSinglePlayer()) {
      // The walk up the lieges stops at one met before.
      std::vector<CCharacter*> seen;
      for (CCharacter* c = holder; c && std::find(seen.begin(), seen.end(), c) == seen.end(); c = c->GetLiege()) {
        seen.push_back(c);
        // The dispossessed holder and each liege above him get a claim, unless they have one
        // already.
        if (!c->HasClaimOn(county)) c->PostCreateClaim(county.GetId());
      }
    }
  }
  county.SetHolder(&taker);
  // A taker given a country of his own is placed under the khan's primary title, or under none if
  // the horde has no ruler, and the horde gains 1 badboy. Otherwise the county follows the liege
  // noted at the start.
  if (ownCountry) {
    CCharacter* khan = horde.GetRuler();
    county.SetLiegeTitle(khan ? khan->GetPrimaryTitle() : nullptr);
    horde.badboy = std::max(horde.badboy + 1.0f, 0.0f);
  } else {
    county.SetLiegeTitle(futureLiege);
  }
}

}  // namespace

// Runs on the country gaining control. The province is required, but the taker may be missing, and
// the ruler then stands in for him.
int CCountry::OnProvChangeControl(CQZEvent& event) {
  CProvince* province = ProvinceAt(event, 20);
  if (!province) return 3;
  CObjectId handle;
  CCharacter* taker = ReadPayloadField(event, 24, handle) ? CCharacter::FromObjectId(handle) : nullptr;
  const ICharacterWorld* world = CharacterWorld();
  CCharacter* ruler = GetRuler();
  const uint32_t provinceId = province->GetId();
  const uint32_t id = GetCountryId();
  const CEventHooks& events = EventHooks();

  CCountry* old = province->GetController();
  if (old && old != this) {
    CCharacter* loser = old->GetRuler();
    if (loser && ruler && world) {
      const uint32_t winnerFaith = world->GetReligion(*ruler);
      const uint32_t loserFaith = world->GetReligion(*loser);
      const float weight = CrusadeWeight(provinceId);
      // Only a catholic winner over a non-Christian loser is rewarded. With weight 2 and the
      // crusader trait, (0, 10, 20) grows to (0, 50, 100) and then (0, 100, 200), and a taker
      // other than the ruler gets a tenth, (0, 10, 20).
      if (weight != 0.0f && !IsChristian(loserFaith) && winnerFaith == RELIGION_CATHOLIC) {
        CScoreTriple reward(0, 10, 20);
        if (ruler->HasTrait(TRAIT_CRUSADER)) reward = reward.Scaled(5.0f);
        reward = reward.Scaled(weight);
        ruler->AddScore(reward);
        if (taker && taker != ruler) taker->AddScore(reward.Scaled(0.1f));
      } else if (weight != 0.0f && !IsChristian(winnerFaith) && loserFaith == RELIGION_CATHOLIC) {
        // The mirror case: a catholic who loses to a non-Christian pays the same amounts, again
        // five times over with the crusader trait.
        CScoreTriple loss(0, -10, -20);
        if (loser->HasTrait(TRAIT_CRUSADER)) loss = loss.Scaled(5.0f);
        loser->AddScore(loss.Scaled(weight));
      }
    }

    CCountry* next = this;
    const std::string oldName = old->GetName();
    // Rebels who drive out an occupier do not keep the province: control goes back to its owner.
    if (id == RebelId && province->GetOwner() != old) {
      next = province->GetOwner();
      if (old->IsHuman())
        Send(CountryMessage::ProvinceOccupied, old->GetCountryId(), "", province->GetName(), GetName(), nullptr, provinceId);
    } else if (old->IsHuman()) {
      PlayCountrySound(CountrySound::SiegeLost);
      Send(CountryMessage::ProvinceOccupied, old->GetCountryId(), "", province->GetName(), GetName(), nullptr, provinceId);
    } else if (IsHuman()) {
      PlayCountrySound(CountrySound::SiegeWon);
      Send(CountryMessage::ProvinceLiberated, id, "", province->GetName(), oldName.c_str(), nullptr, provinceId);
    }
    province->SetController(next);
    RefreshMapMode();
    if (events.IsHostOrSinglePlayer())
      if (const auto& taken = CountryHandlerHooks().provinceTaken) taken(*old, *province);
  }

  CCountry* owner = province->GetOwner();
  // A horde on either side counts, so land won back from a horde also changes holder at once
  // instead of yielding a claim.
  const bool mongol = IsMongol() || (owner && owner->IsMongol());
  CCharacter* acting = taker;
  // A horde's commander keeps the conquest whatever his faith: he is the one who takes the county.
  if (!acting || acting->IsPlaceholder() || !IsRealCountry(acting->GetCountryIndex()) ||
      (!IsMongol() && ruler && acting->GetReligion() != ruler->GetReligion()))
    acting = ruler;
  CTitle* county = province->GetCountyTitle();
  // Control has already moved by now, so the former controller comes from the value saved earlier,
  // not from the province.
  CCountry* controllerAtStart = old;
  CCharacter* oldRuler = controllerAtStart ? controllerAtStart->GetRuler() : nullptr;

  if (oldRuler && !mongol) {
    if (ruler && county && world && world->IsOfOtherFaith(*ruler, *oldRuler) && !ruler->HasClaimOn(*county) &&
        events.IsHostOrSinglePlayer())
      ruler->PostCreateClaim(county->GetId());
  } else if (mongol && IsRealCountry(id) && acting && county) {
    TakeCountyForHorde(*this, *province, *county, *acting);
  }
  CMapView::InvalidateMap();
  return 3;
}

int CCountry::OnProvBattleWon(CQZEvent& event) {
  CProvince* province = ProvinceAt(event, 20);
  uint16_t count = 0;
  if (!province || !ReadPayloadField(event, 24, count)) return 3;
  // The losers as far as the payload holds them, then the combat's handle.
  std::vector<CCountry*> losers;
  uint32_t loser = 0;
  // Loser ids start at 28, four bytes each, and the combat's handle follows them: three losers lie
  // at 28, 32 and 36, the handle at 40. An out-of-range id is kept as null so the count still
  // matches. If the payload ends early, the handle is not read and the battle text stays empty.
  size_t at = 28;
  for (uint16_t i = 0; i < count && ReadPayloadField(event, at, loser); ++i, at += 4)
    losers.push_back(loser < CountryTagCount ? Countries[loser] : nullptr);
  CObjectId combatId;
  std::string battle;
  if (losers.size() == count && ReadPayloadField(event, at, combatId))
    if (CCombat* combat = CCombat::Find(combatId)) battle = combat->GetLossesText();

  const uint32_t id = GetCountryId();
  const uint32_t provinceId = province->GetId();
  for (CCountry* beaten : losers)
    if (beaten && beaten->IsHuman()) {
      Send(CountryMessage::BattleLost, id, "", GetName(), province->GetName(), battle.c_str(), provinceId);
      PlayCountrySound(CountrySound::BattleLost);
    }
  // The winner's message names the first loser only, so without one it is left out. Human losers
  // have already been told above.
  if (losers.empty() || !losers.front()) return 3;
  if (IsHuman()) {
    Send(CountryMessage::BattleWon, id, "", losers.front()->GetName(), province->GetName(), battle.c_str(), provinceId);
    PlayCountrySound(CountrySound::BattleWon);
  } else {
    Send(CountryMessage::BattleWonOther, id, GetName(), losers.front()->GetName(), province->GetName(), battle.c_str(),
         provinceId);
  }
  return 3;
}

int CCountry::OnWinSiege(CQZEvent& event) {
  // Control does not change here; the progress is credited to this country and its ruler, and an
  // unknown province is ignored.
  if (CProvince* province = ProvinceAt(event, 20)) province->AddSiegeProgress(1.0f, this, GetRuler());
  return 3;
}

// These events change nothing in the country, but return the same 3 as the handlers above.
int CCountry::OnProvChangeOwner(CQZEvent&) { return 3; }
int CCountry::OnProvSiegeWon(CQZEvent&) { return 3; }
int CCountry::OnProvBattleLost(CQZEvent&) { return 3; }
int CCountry::OnProvSiegeLost(CQZEvent&) { return 3; }
