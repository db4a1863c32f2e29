/*
 * Turns requests about characters into the events that carry them out, and only on the host or in
 * single player; elsewhere a request is ignored. Most requests are copied into a new event,
 * readdressed to the character or object they concern, and broadcast or executed at once.
 * Conception, birth, succession, character creation and assassination are checked first, and an
 * assassination is also decided here by random draws. The day event takes another path, to a walk
 * over the living characters. Both entry points are reached through the event hooks, which the
 * last function fills.
 */
#include "events/character_receiver.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "character/character.h"
#include "character/quiet_days.h"
#include "country/character_world.h"
#include "country/country.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/inherit_event.h"
#include "events/posting.h"
#include "events/ruler_events.h"
#include "events/typed_event.h"
#include "map/province.h"
#include "platform/random.h"

// While set, plots of countries not played by the computer skip the draws in Assassinate: they
// succeed and stay undiscovered. Computer-played countries still draw.
bool IntrigueCheatSwitch = false;

namespace {

// The offset counts from the start of the payload, header included, so 20 is the first field after
// the header. A record too short for the handle yields a default CObjectId instead of a read past
// its end.
CObjectId HandleAt(const CQZEvent& event, size_t offset) {
  CObjectId id;
  if (event.GetSize() >= offset + sizeof id) std::memcpy(&id, event.GetPayload() + offset, sizeof id);
  return id;
}

// The request's record again, as a new event of the record's class: the fields after the header as they
// are, due date zero, addressed anew, flags as built.
template <class Event>
std::unique_ptr<Event> Reissue(const CQZEvent& request, const CObjectId& target) {
  // The new event starts from the request's bytes, old header included, so the due date and target
  // have to be overwritten afterwards or it would keep the request's own address.
  auto event = std::make_unique<Event>(CReceivedRecord{request.GetPayload(), request.GetSize()});
  event->copyFlag = std::is_same_v<Event, CInheritEvent> ? 1 : 0;
  CEventHeader& header = event->GetData().header;
  header.dueDate = CDate(0, 0, 0);
  header.target = target;
  return event;
}

template <class Event>
void Broadcast(const CQZEvent& request, const CObjectId& target) {
  BroadcastEvent(Reissue<Event>(request, target));
}

template <class Event>
void ExecuteNow(const CQZEvent& request, const CObjectId& target) {
  ExecuteEventNow(Reissue<Event>(request, target));
}

CCharacter* CharacterAt(const CQZEvent& event, size_t offset) {
  return CCharacter::FromObjectId(HandleAt(event, offset));
}

int32_t EffectiveIntrigue(const CCharacter& character) { return character.GetAttributes().GetIntrigue(); }

void Impregnate(const CQZEvent& request) {
  CCharacter* mother = CharacterAt(request, 20);
  // A request that arrives when the mother is already pregnant is dropped, as is one whose mother
  // has no spouse that can be found.
  if (!mother || !mother->IsAlive() || mother->IsPregnant()) return;
  if (!CCharacter::FromObjectId(mother->GetSpouseId())) return;
  Broadcast<CImpregnationEvent>(request, mother->GetId());
}

void Birth(const CQZEvent& request) {
  CCharacter* mother = CharacterAt(request, 20);
  if (!mother || !mother->IsAlive() || !mother->IsPregnant()) return;
  // Cleared before the birth goes out, so a second request for the same pregnancy stops at the
  // check above.
  mother->ClearPregnancy();
  Broadcast<CBirthEvent>(request, mother->GetId());
}

void NewRuler(const CQZEvent& request) {
  CCharacter* ruler = CharacterAt(request, 20);
  if (!ruler || !ruler->IsAlive()) return;
  const CObjectId country = HandleAt(request, 28);
  BroadcastEvent(std::make_unique<CNewRulerEvent>(country, ruler->GetId(), country));
}

void RandomCousin(const CQZEvent& request) {
  if (request.GetSize() < sizeof(CRandomCousinPayload)) return;
  CRandomCousinPayload data;
  std::memcpy(&data, request.GetPayload(), sizeof data);
  ExecuteEventNow(std::make_unique<CRandomCousinEvent>(data.country, data.character, data.country, data.seed));
}

void CreateCharacter(const CQZEvent& request) {
  if (request.GetSize() < sizeof(CCharacterCreationPayload)) return;
  CCharacterCreationEvent creation(CReceivedRecord{request.GetPayload(), request.GetSize()});
  // The id indexes the live countries, which answer null outside 1..1422.
  const CCountry* country = Countries[creation.GetData().country.id];
  // The event is addressed to the ruler, so a country without one cannot receive a character. A
  // name without a NUL inside its 64 bytes is refused, because readers of a C string would run
  // past the field.
  if (!country || !country->GetRuler() || !creation.HasValidName()) return;
  ExecuteNow<CCharacterCreationEvent>(request, country->GetRuler()->GetId());
}

// The strength of the plot against the target's guard, and the draws that decide it.
void Assassinate(const CQZEvent& request) {
  CCharacter* instigator = CharacterAt(request, 20);
  CCharacter* target = CharacterAt(request, 28);
  if (!instigator || !target) return;
  // An instigator of no live country has no one to pay or to carry out the outcome.
  CCountry* plotters = instigator->GetCountry();
  if (!plotters || !plotters->CanAffordAssassination(*target)) return;
  const CCountry* guards = target->GetCountry();

  float attack = float(EffectiveIntrigue(*instigator));
  // The spymaster helps only when the ruler is the instigator; anyone else plots with their own
  // intrigue alone.
  if (plotters->GetRuler() == instigator)
    if (const CCharacter* spymaster = plotters->GetCourtPosition(Court::Spymaster))
      attack += float(EffectiveIntrigue(*spymaster));
  // Without the target's country or its capital the plot meets no local modifier.
  const CProvince* capital = guards && guards->capital != 0 ? guards->GetCapitalProvince() : nullptr;
  if (capital) attack *= capital->GetModifier().percentageAssasinationSuccess;
  // The factor comes from the data files: a value that is no number counts as the floor, and past the
  // generator's range a greater strength changes no draw.
  if (!(attack >= 2.0f)) attack = 2.0f;
  // Both bounds must be applied before the cast to int32_t in the draw below: converting a float
  // outside the integer's range is undefined, and a strength cut to 0 would make the modulus
  // divide by zero.
  if (attack > float(CRandom::Max + 1)) attack = float(CRandom::Max + 1);

  int32_t defence = EffectiveIntrigue(*target);
  // In a plot within one country the spymaster adds nothing to the defence.
  if (guards && guards != plotters)
    if (const CCharacter* spymaster = guards->GetCourtPosition(Court::Spymaster))
      defence += EffectiveIntrigue(*spymaster);
  // The floor also keeps the guard draw from dividing by zero.
  if (defence < 2) defence = 2;

  const int32_t titles = int32_t(target->GetTitles().Count());

  uint8_t success = 1;
  uint8_t discovered = 0;
  if (!IntrigueCheatSwitch || plotters->IsComputerPlayed()) {
    // Three draws from the game's shared generator, in a fixed order: changing their order or
    // number changes what later draws return. With defence 8, discovery is 8 chances in 20, and
    // from 20 up it is certain.
    CRandom& random = GameRandom();
    discovered = random.Next() % 20 < defence ? 1 : 0;
    const int32_t guard = random.Next() % defence;
    const int32_t strike = random.Next() % int32_t(attack);
    // Each title held raises the bar by one, and a tie goes to the target. With attack 12.6,
    // defence 8 and two titles, strike is 0 to 11 and guard 0 to 7: strike 9 beats guard 6 (9 > 8)
    // but fails against guard 7 (9 > 9).
    success = strike > guard + titles ? 1 : 0;
  }
  // The outcome sent is the one decided here; the success and discovered bytes of the request are
  // not read.
  BroadcastEvent(std::make_unique<CAssassinateEvent>(plotters->GetId(), instigator->GetId(), target->GetId(), success,
                                                     discovered));
}

}  // namespace

int HandleCharacterRequest(CQZEvent& event) {
  if (!EventHooks().IsHostOrSinglePlayer()) return 0;
  const uint32_t type = event.GetType();
  switch (type) {
    case _CQZEVT_CHANGE_COURT_POS_:
      if (const CCharacter* character = CharacterAt(event, 20))
        Broadcast<CCourtPositionEvent>(event, character->GetId());
      return 0;
    case _CQZEVT_INCREASE_STABILITY_:
    case _CQZEVT_PRESTIGE_:
    case _CQZEVT_MARTIAL_:
    case _CQZEVT_DIPLOMACY_:
    case _CQZEVT_INTRIGUE_:
    case _CQZEVT_STEWARDSHIP_:
    case _CQZEVT_HEALTH_:
    case _CQZEVT_FERTILITY_:
    case _CQZEVT_LOYALTY_:
    case 435:
    case _CQZEVT_PIETY_:
    case _CQZEVT_GOLD_:
      // The handle follows the four-byte amount, hence 24 and not 20. It is passed on without
      // being looked up.
      Broadcast<CCharacterValueEvent>(event, HandleAt(event, 24));
      return 0;
    case _CQZEVT_SET_CHAR_RELIGION_:
      Broadcast<CCharacterReligionEvent>(event, HandleAt(event, 24));
      return 0;
    case _CQZEVT_ADD_TRAIT_:
    case _CQZEVT_REMOVE_TRAIT_:
      Broadcast<CTraitEvent>(event, HandleAt(event, 24));
      return 0;
    case 380:
    case 381:
    case 382:
    case 383:
      ExecuteNow<CCharacterEvent4>(event, HandleAt(event, 20));
      return 0;
    case _CQZEVT_IMPREGNATION_:
      Impregnate(event);
      return 0;
    case _CQZEVT_BIRTH_:
      Birth(event);
      return 0;
    case _CQZEVT_DEATH_:
      // Looked up first, so a death for a handle that no longer finds a character is dropped.
      if (const CCharacter* character = CharacterAt(event, 20)) Broadcast<CDeathEvent>(event, character->GetId());
      return 0;
    case _CQZEVT_INDEPENDENCE_:
    case _CQZEVT_MISSCARRIGE_:
    case _CQZEVT_DEATH_CHILDBIRTH_:
    case _CQZEVT_LEAVE_COURT_:
      Broadcast<CCharacterIdEvent>(event, HandleAt(event, 20));
      return 0;
    case _CQZEVT_ASSASSINATE_:
      Assassinate(event);
      return 0;
    case _CQZEVT_NEW_RULER_:
      NewRuler(event);
      return 0;
    case _CQZEVT_INHERIT_:
      // To the heir, who takes the share.
      Broadcast<CInheritEvent>(event, HandleAt(event, 20));
      return 0;
    case _CQZEVT_CREATE_RANDOM_COUSIN_:
      RandomCousin(event);
      return 0;
    case _CQZEVT_CHARACTER_CREATION_:
      CreateCharacter(event);
      return 0;
    case _CQZEVT_CREATECLAIM_:
      Broadcast<CCreateClaimEvent>(event, HandleAt(event, 20));
      return 0;
    case _CQZEVT_LOSECLAIM_:
      Broadcast<CLoseClaimEvent>(event, HandleAt(event, 20));
      return 0;
    case _CQZEVT_SETPAPALCONTROLLER_:
      // The record still names the chosen character at 20; only the address is the papacy's.
      Broadcast<CCharacterIdEvent>(event, PapacyId);
      return 0;
    case _CQZEVT_SET_PEACE_:
      Broadcast<CSetPeaceEvent>(event, HandleAt(event, 20));
      return 0;
    default:
      return 0;
  }
}

int DeliverDayToCharacters(CQZEvent& event) {
  // The hook may be unset, and then the day reaches no character.
  const auto& table = EventHooks().livingCharacters;
  if (!table) return 0;
  QuietDays().Walk(table(), EventHooks().Today().ToDayNumber(), event);
  return 0;
}

void FillCharacterReceiverSlots() {
  CEventHooks& hooks = EventHooks();
  hooks.characterReceiver = HandleCharacterRequest;
  hooks.characters = [](CQZEvent& event) { DeliverDayToCharacters(event); };
}
