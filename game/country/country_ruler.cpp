// A country's handlers that change who or what it is: a tag change into another id, a new ruler, and a
// random cousin of the ruler.

#include <algorithm>
#include <memory>
#include <vector>

#include "character/character.h"
#include "character/character_creation.h"
#include "character/realm_epoch.h"
#include "character/title.h"
#include "core/logs.h"
#include "core/switches.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/country_tag.h"
#include "country/payload_fields.h"
#include "events/annexation_event.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "events/title_receiver.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/diplomatic_request.h"
#include "military/unit.h"

namespace {

// Upper end, inclusive, of the province scan that renames the country in running combats.
constexpr uint32_t LastMapProvince = 1003;
constexpr uint32_t PapalCountryId = 1323;                  // PAPA
constexpr uint32_t KnightOrderIds[] = {1349, 1365, 1400};  // HOSP, TEUT, TEMP
constexpr uint32_t Ecclesiastical = 2;
constexpr uint32_t KnightOrder = 3;

// Asked before steps that one machine must do for all, such as changing the receiver's requests or
// broadcasting an annexation.
bool IsHost() { return EventHooks().IsHostOrSinglePlayer(); }

}  // namespace

// Moves this living country object to another id. The object stays the same, so pointers to it
// remain good, but everything that stores the id as a number has to be rewritten, in the order of
// the steps below.
int CCountry::OnChangeTag(CQZEvent& event) {
  uint32_t newId = 0;
  if (!ReadPayloadField(event, 20, newId)) return 3;
  // Kept in a local because SetId further down changes what GetCountryId returns, while the later
  // steps still need the old id.
  const uint32_t oldId = GetCountryId();
  // Id 0 is no country, and the upper bound protects the tables indexed by id.
  if (newId == 0 || newId >= CountryTagCount || newId == oldId) return 3;
  // Two countries under one id would leave one of them unreachable.
  if (Countries[newId]) {
    DebugTrace("Tag change of %s refused: %s is held by another country.\n", tag, IdToTag(newId));
    return 3;
  }
  const CEventHooks& eventHooks = EventHooks();
  if (!AskFlag(eventHooks.gameStarted))
    CriticalError("Illegal tag-change before game has started.  (%s is changing tag to  %s)", tag, IdToTag(newId));

  // 2. The people of the country, and the ruler in any case.
  if (CCharacterList* all = AllCharacters())
    for (auto it = all->characters.Begin(); !it.IsEnd(); it.PostIncrement())
      if (it.GetElement()->GetCountryIndex() == oldId) it.GetElement()->SetCountryIndex(newId);
  // Covers a ruler who is missing from the character list, or the case where there is no list at
  // all.
  if (ruler_) ruler_->SetCountryIndex(newId);

  // 3.-5. Who plays it, its tier, its place in the table, its id and tag.
  std::swap(PlayerType[oldId], PlayerType[newId]);
  // The tier follows the first title in the ruler's list and is set only when its level differs.
  // Without a world, a ruler or a title the old tier stays.
  if (const ICharacterWorld* world = CharacterWorld(); world && ruler_) {
    const std::vector<CTitle*> titles = world->GetTitleList(*ruler_);
    const CTitleTier* first = titles.empty() ? nullptr : world->GetTitleTier(*titles.front());
    if (first && (!tier_ || first->GetLevel() != tier_->GetLevel()))
      SetTier(first->IsKingdom() ? GetKingdomTier() : (first->IsDuchy() ? GetDuchyTier() : GetCountyTier()));
  }
  // The new slot is filled before the old one is emptied. Both must be done before the loop over
  // all countries, which finds this country under its new id.
  Countries.Set(newId, this);
  Countries.Set(oldId, nullptr);
  SetId(CObjectId(ObjectKind::Country, newId));
  SetTag(IdToTag(newId));

  // From here on the country answers to the new id, so the hooks that take the country see the
  // finished change.
  const CCountryHandlerHooks& hooks = CountryHandlerHooks();
  if (IsHuman() && hooks.controlChanged) hooks.controlChanged(*this);
  for (auto it = units_.Begin(); !it.IsEnd(); it.PostIncrement()) it.GetElement()->SetOwner(this);
  if (hooks.replaceReportCountry) hooks.replaceReportCountry(oldId, newId);

  // 9. Events still waiting carry the new id.
  CountryRemap() = {CObjectId(ObjectKind::Country, oldId), CObjectId(ObjectKind::Country, newId)};
  // The callback is given only the event, so the pair of old and new id has to be stored before
  // this pass.
  GetScheduler().ForEach(RemapEventCountryIds);

  ReloadAiFile();
  if (IsHuman() && hooks.forgetCachedRuler) hooks.forgetCachedRuler();

  // 12. Every country follows: requests, wars, relations and vassals. The requests waiting at the
  // receiver are one list for all countries: one pass over it is enough.
  if (IsHost())
    if (CTitleReceiver* receiver = GetTitleReceiver()) receiver->ReplaceCountry(oldId, newId);
  // This country is visited too, now under newId, so its own pending requests are rewritten in the
  // same loop.
  for (uint32_t id = 1; id < CountryTagCount; ++id) {
    CCountry* country = Countries[id];
    if (!country) continue;
    for (auto it = country->pendingRequests_.Begin(); !it.IsEnd(); it.PostIncrement())
      it.GetElement()->ReplaceCountry(oldId, newId);
    if (country->IsComputerPlayed() && hooks.replaceReceivedRequests)
      hooks.replaceReceivedRequests(*country, oldId, newId);
    if (country->atWarWith[oldId]) {
      country->atWarWith[newId] = 1;
      atWarWith[id] = 1;
    }
    // The old relation must be copied before the next line clears it.
    country->SetRelation(newId, country->GetRelation(oldId));
    country->SetRelation(oldId, 0.0f);
    // Needs the table already changed, since vassals are listed by country id.
    country->RebuildVassals();
  }

  RebuildCounterImage();
  for (uint32_t id = 1; id <= LastMapProvince; ++id) {
    const CProvince* province = GetProvince(int32_t(id));
    const CList<CCombat*>* combats = province ? province->GetCombats() : nullptr;
    if (!combats) continue;
    // Combats are reached through the provinces they are fought in, as there is no list of them
    // here.
    for (auto it = combats->Begin(); !it.IsEnd(); it.PostIncrement()) it.GetElement()->ReplaceCountry(oldId, newId);
  }

  // Only these ids force a government; under any other new id the present one stays.
  if (newId == PapalCountryId) government = Ecclesiastical;
  if (std::find(std::begin(KnightOrderIds), std::end(KnightOrderIds), newId) != std::end(KnightOrderIds))
    government = KnightOrder;
  // Both capitals are cleared before the choice, so ChooseCapital starts without the old ones.
  capital = 0;
  actingCapital = 0;
  CapitalChanged();
  ChooseCapital();
  return 3;
}

// The order matters: loyalties are worked out while the old ruler is still in place, then the new
// ruler's former realm is looked up, and only then do the ruler and his country change.
int CCountry::OnNewRuler(CQZEvent& event) {
  CObjectId handle;
  // The result of the read is not tested here; the check on next below covers a handle that leads
  // to no character.
  ReadPayloadField(event, 20, handle);
  CCharacter* next = CCharacter::FromObjectId(handle);
  CCharacter* old = ruler_;
  if (!old || !next) {
    if (DebugSwitch()) LogDebug("ERROR: new ruler without correct data.\r\n");
    return 3;
  }
  // The successor inherits the lower of the old ruler's loyalty and his own opinion of the liege:
  // 0.6 and 0.4 give 0.4.
  if (!IsIndependent())
    if (const CCharacter* liege = old->GetLiege())
      next->SetLoyalty(std::min(old->GetLoyalty(), next->GetOpinionOf(*liege)));
  // Copied so that the loop below does not depend on the live vassal list.
  std::vector<uint32_t> vassalIds;
  for (auto it = GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) vassalIds.push_back(it.GetElement());
  for (uint32_t id : vassalIds)
    if (CCountry* vassal = Countries[id])
      if (CCharacter* ruler = vassal->GetRuler())
        ruler->SetLoyalty(std::min(ruler->GetLoyalty(), next->GetOpinionOf(*ruler)));
  // A ruler of another realm brings it along: it is dissolved into this one.
  if (const CCountry* former = next->GetCountry(); former && former != this && next->IsRuler() && IsHost())
    BroadcastEvent(std::make_unique<CAnnexationEvent>(GetId(), GetCountryId(), former->GetCountryId(), 0));
  // Must follow the annexation check, which compares the new ruler's present country with this
  // one.
  SetRuler(next);
  next->SetCountry(this);
  const CCountryHandlerHooks& hooks = CountryHandlerHooks();
  // A new ruler in the papal country also brings on the choice of a pope, provided both hooks are
  // set.
  if (hooks.papalCountry && hooks.papalCountry() == this && hooks.chooseNewPope) hooks.chooseNewPope();
  return 3;
}

// Both the new character's id and the seed come from the payload; nothing random is drawn in this
// handler. A null handle or a country without a ruler creates nobody.
int CCountry::OnCreateRandomCousin(CQZEvent& event) {
  CObjectId handle;
  uint32_t seed = 0;
  if (!ReadPayloadField(event, 20, handle) || !ReadPayloadField(event, 36, seed)) return 3;
  if (ruler_ && !handle.IsNull()) CreateRandomCharacter(*ruler_, handle, seed);
  return 3;
}
