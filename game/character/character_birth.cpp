// Pregnancy and birth: the deciding side rolls conception and the course of each pregnancy and posts
// the outcome; every machine carries out the events through the mother's handlers.

#include "character/character_birth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "character/character.h"
#include "character/character_creation.h"
#include "character/character_death.h"
#include "character/character_hooks.h"
#include "character/quiet_days.h"
#include "core/culture.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/country.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/typed_event.h"
#include "map/province.h"
#include "platform/random.h"

namespace {

// Gives 0 to n - 1 from the shared game generator; n must not be 0. Every call moves that
// generator on, so adding, dropping or reordering a draw changes the results that follow it.
uint32_t Draw(uint32_t n) { return uint32_t(GameRandom().Next()) % n; }

CCharacter* Resolve(const CObjectId& id) { return CCharacter::FromObjectId(id); }

// Copies the record out of the raw payload, so the payload needs no particular alignment. A
// payload shorter than the record answers false and leaves out untouched; a longer one passes and
// its tail is ignored.
template <class Record>
bool ReadRecord(const CQZEvent& event, Record& out) {
  if (event.GetSize() < sizeof(Record)) return false;
  std::memcpy(&out, event.GetPayload(), sizeof(Record));
  return true;
}

uint32_t CountryIdOf(const CCharacter& character) { return character.GetCountryIndex(); }

void SendMessage1(uint32_t type, const CCharacter& about, const char* text) {
  if (const auto& send = CharacterHooks().sendMessage1) send(type, CountryIdOf(about), "", text);
}

// Her country is the local player's.
bool IsLocalPlayers(const CCharacter& character) {
  const CCountry* country = character.GetCountry();
  return country && country->IsHuman();
}

}  // namespace

double ConceptionChance(float f) {
  // f takes few distinct values (whole fertilities, the age factors, the cap), so the answers are kept by
  // f in a small table and pow runs only for a value not seen lately.
  struct CKept {
    float f = 0.0f;  // an empty slot holds the right answer for 0
    double p = 0.0;
  };
  static CKept kept[64];
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  // The multiplication spreads the float's bits and the shift keeps the top six of 32, an index
  // from 0 to 63: the shift and the size of the table must change together.
  CKept& slot = kept[(bits * 0x9E3779B1u) >> 26];
  // Different values can share a slot, so the stored f decides whether the answer fits. On a
  // mismatch the slot is overwritten, which costs only time.
  if (slot.f != f) {
    const double f4 = double(f) * f * f * f;
    slot.f = f;
    // f = 10 gives 10000 / 900000 = 0.0111 and a p of about 0.0077 a day; f = 5 gives about
    // 0.0005.
    slot.p = 1.0 - std::pow(0.5, f4 / 900000.0);
  }
  return slot.p;
}

uint32_t GetMessageAudience(const CCharacter& character) {
  const auto& localId = EventHooks().localCountry;
  CCountry* local = localId ? Countries[localId()] : nullptr;
  if (!local) return 2;
  if (const CCharacter* ruler = local->GetRuler()) {
    if (ruler == &character) return 0;
    if (Resolve(ruler->GetSpouseId()) == &character) return 0;
  }
  CCountry* own = character.GetCountry();
  CCountry* ownTop = own ? own->GetTopLiege() : nullptr;
  return ownTop && ownTop == local->GetTopLiege() ? 1 : 2;
}

void RollConception(CCharacter& woman, const CDate& today) {
  // 1. - 3.
  if (!woman.IsFemale() || woman.IsPregnant()) return;
  const int32_t age = woman.GetAgeOn(today.ToDayNumber());
  if (age <= 15 || age > 45) return;
  const CCharacter* spouse = woman.GetSpouse();
  if (!spouse) return;
  // 4. A month since the last child; one that does not resolve counts as absent.
  const CList<CObjectId>& children = woman.GetChildren();
  if (const CDate* lastBirth = woman.GetLastChildBirth()) {
    // The difference counts in whole months: 20 days give 0 and stop the roll, a month or more
    // lets it go on.
    const CDate since = today.Difference(*lastBirth);
    if (int32_t(since.year) * CDate::MonthsPerYear + since.month < 1) return;
  }
  // 5. - 8.
  float f = float(woman.GetBaseAttributes().GetFertility());
  // The factors multiply up: at 42 all four apply, 0.9 * 0.85 * 0.8 * 0.5 = 0.306, so a fertility
  // of 8 counts as about 2.4.
  if (age > 25) f *= 0.9f;
  if (age > 30) f *= 0.85f;
  if (age > 35) f *= 0.8f;
  if (age > 40) f *= 0.5f;
  const CAttributes husband = spouse->GetAttributes();
  f = std::min(f, float(husband.GetFertility()));
  if (f < 0.001f) return;
  if (f > 0.5f) {
    // The bonus comes after the husband's limit, so it can lift f above his fertility. With two
    // children it is +3, with seven it is -2; the cast keeps the subtraction signed.
    if (age < 30) f += float(5 - int32_t(children.Count()));
    if (f > 10.0f) f = 10.0f;
  }
  // 9. The chance a day of an event whose median wait is 900000 / f^4 days.
  const double p = ConceptionChance(f);
  // 10.
  const double u = double(GameRandom().Next()) / 32767.0;
  if (u >= p) return;
  // Nothing on her changes here: OnImpregnation sets the date and the father from this record.
  SendEvent(std::make_unique<CImpregnationEvent>(CharacterReceiverId, woman.GetId(), spouse->GetId(), today));
}

void AdvancePregnancy(CCharacter& woman, const CDate& today) {
  if (!woman.IsFemale() || !woman.IsPregnant()) return;
  const int32_t d = today.ToDayNumber() - woman.impregnationDate.ToDayNumber();
  const double r1 = double(Draw(10000)) * 0.0001;
  // The tests share one r1: days 241 to 265 end the pregnancy with a chance of about 1 in 100
  // each, days 266 to 275 with 15 in 100, and day 276 surely.
  const bool due = (d > 240 && r1 < 0.01) || (d > 265 && r1 < 0.15) || d > 275;
  // Drawn on every day of the pregnancy, due or not.
  const uint32_t r2 = Draw(100) + woman.GetChildren().Count();
  const int32_t h = woman.GetAttributes().GetHealth() + 85;
  if (!due) return;
  // With health 5 and three children h is 90 and r2 runs from 3 to 102, so the draws 88 to 99
  // fail, 12 in 100. One more child or one point of health less adds 1 in 100.
  if (int32_t(r2) <= h) {
    const CCharacter* father = Resolve(woman.childsFather);
    PostBirth(woman, father ? father->GetId() : NullObjectId);
    return;
  }
  if (Draw(2) == 0)
    woman.RequestDeathInChildbirth();
  else
    SendEvent(std::make_unique<CCharacterIdEvent>(_CQZEVT_MISSCARRIGE_, CharacterReceiverId, woman.GetId()));
}

void PostBirth(CCharacter& mother, const CObjectId& fatherId) {
  const CCharacter* father = Resolve(fatherId);
  // 1.
  const uint32_t health = 5 + Draw(5);
  const uint32_t fertility = 2 + Draw(8);
  // 2. The sex is drawn even when the women are too few and it must be a girl.
  uint32_t female = Draw(2) == 0 ? 1 : 0;
  const CCharacterHooks& hooks = CharacterHooks();
  const uint32_t living = hooks.livingCount ? hooks.livingCount() : 0;
  const uint32_t women = hooks.livingWomenCount ? hooks.livingWomenCount() : 0;
  // Whole-number division: 101 living give 30, so 29 women force a girl and 30 do not. Without the
  // hooks both counts are 0 and nothing is forced.
  if (women < living * 30 / 100) female = 1;
  // 3. - 4. Without a father, the mother's faith and culture.
  const CCharacter& parent = father ? *father : mother;
  const uint32_t religion = parent.GetReligion();
  const uint32_t fatherCulture = parent.GetCulture();
  uint32_t culture = fatherCulture;
  const uint32_t r = Draw(100);
  // One roll decides: 10 in 100 take the mother's culture, the next 10 that of the capital
  // province, but only if IsEasternCulture answers alike for it and the father's culture. The rest
  // keep the father's.
  if (r < 10) {
    culture = mother.GetCulture();
  } else if (r < 20) {
    const CCountry* country = mother.GetCountry();
    if (const CProvince* capital = country ? country->GetCapitalProvince() : nullptr) {
      const int32_t local = capital->GetCulture();
      if (IsEasternCulture(local) == IsEasternCulture(int32_t(fatherCulture))) culture = uint32_t(local);
    }
  }
  if (culture == 0) culture = fatherCulture;
  // 5. - 6.
  auto event = std::make_unique<CBirthEvent>(CharacterReceiverId);
  CBirthPayload& record = event->GetData();
  // The handle is chosen here and travels in the record, so the child is registered under the same
  // one wherever OnBirth runs.
  NewDynamicId(record.child);
  record.mother = mother.GetId();
  record.father = father ? father->GetId() : NullObjectId;
  record.home = mother.GetHome();
  record.date = EventHooks().Today();
  record.attributes[CAttributes::Health] = float(health);
  record.attributes[CAttributes::Fertility] = float(fertility);
  record.female = female;
  record.religion = religion;
  record.culture = culture;
  SendEvent(std::move(event));
}

int CCharacter::OnImpregnation(CQZEvent& event) {
  CImpregnationPayload record;
  // An impregnation that arrives while she is already pregnant is dropped, so the first date and
  // father stand.
  if (!ReadRecord(event, record) || IsPregnant()) return 0;
  impregnationDate = record.date;
  WakeCharacterDay(*this);
  childsFather = record.father;
  if (const auto& send = CharacterHooks().sendMessage2) {
    const CCharacter* father = Resolve(record.father);
    send(BirthMessage::PregnantPlayer + GetMessageAudience(*this), countryIndex, "", father ? father->GetName() : "",
         GetName());
  }
  return 0;
}

int CCharacter::OnBirth(CQZEvent& event) {
  ClearPregnancy();
  if (!Resolve(childsFather)) return 0;
  // A damaged record makes nobody; the pregnancy has ended all the same.
  CBirthPayload record;
  CCharacterList* all = AllCharacters();
  if (!BirthRecordIsValid(event) || !ReadRecord(event, record) || !all) return 0;
  auto made = std::make_unique<CCharacter>();
  // The handle must be in place before InitNewborn, which works the birth defects out of it.
  made->Register(record.child);
  InitNewborn(*made, event);
  CCharacter* child = made.release();
  all->Add(child);
  CCharacter* mother = Resolve(child->GetMotherId());
  CCharacter* father = Resolve(child->GetFatherId());
  // Listed only after InitNewborn, whose name search runs through the children the father already
  // has.
  if (mother) mother->ListChild(child->GetId());
  if (father) father->ListChild(child->GetId());
  if (const auto& send = CharacterHooks().sendMessage5) {
    const CTextDatabase& texts = TextDatabase();
    send(BirthMessage::BirthPlayer + GetMessageAudience(*this), countryIndex, "", father ? father->GetName() : "",
         mother ? mother->GetName() : "", texts.GetText(child->IsFemale() ? "FEMALE_CHILD" : "MALE_CHILD"),
         texts.GetText(child->IsFemale() ? "FEMALE_PRONOM" : "MALE_PRONOM"), child->GetName());
  }
  childsFather = NullObjectId;
  return 0;
}

int CCharacter::OnCharacterCreation(CQZEvent& event) {
  CCharacterCreationPayload record;
  CCharacterList* all = AllCharacters();
  if (!CreationRecordIsValid(event) || !ReadRecord(event, record) || !all) return 0;
  auto made = std::make_unique<CCharacter>();
  made->Register(record.character);
  InitFromEventData(*made, event);
  all->Add(made.release());
  return 0;
}

int CCharacter::OnDeathInChildbirth() {
  // The message below still reads this character's country and name, so Die must leave the object
  // in place.
  Die(*this, EventHooks().Today());
  if (IsLocalPlayers(*this)) SendMessage1(BirthMessage::ChildbirthDeath, *this, GetName());
  return 0;
}

int CCharacter::OnMiscarriage() {
  ClearPregnancy();
  childsFather = NullObjectId;
  if (IsLocalPlayers(*this)) SendMessage1(BirthMessage::Miscarriage, *this, GetName());
  return 0;
}
