// The consequences of an assassination attempt, carried out by the plotter's country on every machine
// once the host's character receiver has decided its outcome.

#include <cstdint>
#include <memory>
#include <string>

#include "character/character.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/text_database.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/payload_fields.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"

namespace {

namespace Message {
// Carries out an attempt whose outcome arrives already decided in the event. Exposure brings the
// lasting damage: soured relations, badboy, a broken alliance, and claims and lost friendships
// between rulers. The plotter pays the cost either way, and then one message goes out, worded for
// whoever is playing here. Scores and relations change on every machine, while the trait and the
// death are ordered by the host alone, so neither is ordered once per machine.
constexpr uint32_t OurPlot = 94, PlotAgainstUs = 95, PlotAgainstOthers = 96;
}

// Blood ties are tested in both directions. A fosterling counts as kin only while in the plotter's
// own country.
bool AreKin(const CCharacter& plotter, const CCharacter& victim) {
  if (plotter.IsSiblingOf(victim) || plotter.IsParentOf(victim) || victim.IsParentOf(plotter)) return true;
  if (victim.GetId() == plotter.GetSpouseId()) return true;
  return plotter.GetCountry() == victim.GetCountry() && victim.HasTrait(TRAIT_FOSTERLING);
}

// The first index is success and the second exposure: a hidden success (1, 0) gives ASS_1, an
// exposed failure (0, 1) gives ASS_4. A byte above 1 would index past the table, so it gives null
// and the outcome text stays empty.
const char* OutcomeKey(uint8_t success, uint8_t exposed) {
  if (success > 1 || exposed > 1) return nullptr;
  static constexpr const char* Keys[2][2] = {{"ASS_2", "ASS_4"}, {"ASS_1", "ASS_3"}};
  return Keys[success][exposed];
}

bool ListsVassal(CCountry& lord, uint32_t vassal) { return lord.GetVassals().Contains(vassal); }

}  // namespace

int CCountry::OnAssassinate(CQZEvent& event) {
  CObjectId plotterId, victimId;
  uint8_t success = 0, exposed = 0;
  if (!ReadPayloadField(event, 20, plotterId) || !ReadPayloadField(event, 28, victimId) ||
      !ReadPayloadField(event, 36, success) || !ReadPayloadField(event, 37, exposed))
    return 0;
  CCharacter* plotter = CCharacter::FromObjectId(plotterId);
  CCharacter* victim = CCharacter::FromObjectId(victimId);
  CCountry* plotters = plotter ? plotter->GetCountry() : nullptr;
  CCountry* victims = victim ? victim->GetCountry() : nullptr;
  // Characters or countries gone since the host decided: nothing to carry out.
  if (!plotters || !victims) return 0;
  const bool host = EventHooks().IsHostOrSinglePlayer();

  // Failed and hidden attempts count too.
  ++assassinationAttempts;
  if (exposed) {
    victims->AddRelation(plotters->GetCountryId(), -50.0f);
    if (victims != this) victims->lastPlotterCountry = GetCountryId();
    if (victim->GetLiege() == plotter && ListsVassal(*plotters, victims->GetCountryId()))
      if (CCharacter* vassal = victims->GetRuler()) vassal->AddLoyalty(-0.5f);
    // Exposure costs 2 badboy for a titled victim and 1 for an untitled one, whether or not the
    // victim dies.
    plotters->badboy += victim->GetTitles().IsEmpty() ? 1.0f : 2.0f;
    if (CRelation* alliance = plotter->GetAllianceWith(*victim)) alliance->End();
  }
  // The floor keeps badboy from going negative: 0.4 becomes 0, not -0.6. A murder inside one
  // country brings no relief.
  if (success && victims != plotters) victims->badboy = std::max(0.0f, victims->badboy - 1.0f);
  if (host && exposed && AreKin(*plotter, *victim))
    SendEvent(std::make_unique<CTraitEvent>(_CQZEVT_ADD_TRAIT_, CharacterReceiverId, TRAIT_KINSLAYER, plotter->GetId()));
  if (exposed && victim->IsRuler() && plotter->IsRuler()) {
    // Stays null when the victim already has a claim on each of the plotter's titles, and then no
    // claim is posted.
    CTitle* unclaimed = nullptr;
    for (auto it = plotter->GetTitles().Begin(); !it.IsEnd() && !unclaimed; it.PostIncrement())
      if (!victim->HasClaimOn(*it.GetElement())) unclaimed = it.GetElement();
    if (victim->IsFriendOf(*plotter)) victim->EndFriendship(*plotter);
    CCharacter* wronged = victims->GetRuler();
    if (wronged && wronged != victim && wronged->IsFriendOf(*plotter)) wronged->EndFriendship(*plotter);
    if (unclaimed && wronged) wronged->PostCreateClaim(unclaimed->GetId());
  }

  const char* key = OutcomeKey(success, exposed);
  const std::string outcome = key ? TextDatabase().GetText(key) : "";
  // A hidden plotter's name is replaced by the ASS_5 text, so the messages to others do not give
  // him away.
  const std::string shown = exposed ? plotters->GetName() : TextDatabase().GetText("ASS_5");
  if (ICharacterWorld* world = CharacterWorld()) {
    const CScoreTriple cost = world->GetAssassinationCost(*victim, exposed != 0);
    plotter->AddScore(CScoreTriple(-cost.GetGold(), -cost.GetPrestige(), -cost.GetPiety()));
  }
  if (const auto& send = CountryHandlerHooks().sendMessage) {
    const std::string name = victim->FormatFullName();
    const uint32_t about = victims->GetCountryId();
    const auto& local = EventHooks().localCountry;
    const CCountry* realm = victim->GetRealmCountry();
    if (IsHuman())
      send(Message::OurPlot, about, "", name.c_str(), outcome.c_str(), nullptr, 0);
    else if (realm && local && realm->GetCountryId() == local())
      send(Message::PlotAgainstUs, about, "", shown.c_str(), name.c_str(), outcome.c_str(), 0);
    else
      send(Message::PlotAgainstOthers, about, "", shown.c_str(), name.c_str(), outcome.c_str(), 0);
  }
  // Comes last because the steps above still read the victim's titles, country, realm and name.
  if (host && success) victim->RequestDeath();
  return 0;
}
