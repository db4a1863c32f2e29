// Characters made during a game: newborns, characters made from event data, random relatives, and the
// dna they get from their parents.

#include "character/character_creation.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "character/character.h"
#include "character/dynasty.h"
#include "character/first_names.h"
#include "character/realm_epoch.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "core/object_id.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/character_events.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"
#include "map/province.h"
#include "platform/random.h"

namespace {

constexpr int NewDnaLength = 14;
constexpr uint32_t NewReligionCount = 5;
constexpr uint32_t MaxProvinceIndex = 1007;

constexpr uint32_t TRAIT_LUSTFUL = 1;
constexpr uint32_t TRAIT_HUNCHBACK = 36;
constexpr uint32_t TRAIT_CLUBFOOTED = 37;
constexpr uint32_t TRAIT_LISP = 39;
constexpr uint32_t TRAIT_INBRED = 41;
constexpr uint32_t TRAIT_HARELIP = 42;
constexpr uint32_t TRAIT_COURT_EDUCATION = 47;

// rand() % n
uint32_t DrawBelow(uint32_t n) { return uint32_t(GameRandom().Next()) % n; }

template <class Record>
bool ReadCreationRecord(const CQZEvent& event, Record& out) {
  if (event.GetSize() < sizeof(Record)) return false;
  std::memcpy(&out, event.GetPayload(), sizeof(Record));
  return true;
}

bool ValuesInRange(uint32_t culture, uint32_t religion, uint32_t female, uint32_t province) {
  return culture < uint32_t(CultureCount) && religion < NewReligionCount && female <= 1 && province <= MaxProvinceIndex;
}

// Today minus whole years.
CDate YearsBeforeToday(uint32_t years) { return EventHooks().Today().Difference(CDate(0, 0, int16_t(years))); }

// Whole years since the birth date, as GetAge counts them.
int32_t AgeOf(const CCharacter& character) { return character.GetAge(); }

CCharacter* ResolveCharacter(const CObjectId& id) { return CCharacter::FromObjectId(id); }
CCharacter* FatherOf(const CCharacter* c) { return c ? ResolveCharacter(c->GetFatherId()) : nullptr; }
CCharacter* MotherOf(const CCharacter* c) { return c ? ResolveCharacter(c->GetMotherId()) : nullptr; }

// The parents share a grandparent or a great-grandparent in the ways the rule counts; each comparison
// is made only when its first ancestor resolves.
bool ParentsAreRelated(const CCharacter& father, const CCharacter& mother) {
  CCharacter* ff = FatherOf(&father);
  CCharacter* fm = MotherOf(&father);
  CCharacter* mf = FatherOf(&mother);
  CCharacter* mm = MotherOf(&mother);
  // The first two pairs catch parents who share a father or a mother; the other eight catch one
  // parent being a full or half uncle or aunt of the other. {FatherOf(ff), mf}, for example, means
  // that the mother and the father's father have the same father. Being first cousins is not
  // enough to match.
  const struct {
    CCharacter* first;
    CCharacter* second;
  } pairs[] = {
      {ff, mf},           {fm, mm},           {FatherOf(ff), mf}, {MotherOf(ff), mm}, {FatherOf(mf), ff},
      {MotherOf(mf), fm}, {FatherOf(fm), mf}, {MotherOf(fm), mm}, {FatherOf(mm), ff}, {MotherOf(mm), fm},
  };
  for (const auto& pair : pairs)
    if (pair.first && pair.first == pair.second) return true;
  return false;
}

// A name drawn until it differs from the names of the father's children (at most 12 draws).
const char* NewbornName(const CCharacter* father, uint32_t culture, uint32_t female) {
  const char* name = RandomFirstName(culture, female);
  if (!father || father->GetChildren().IsEmpty()) return name;
  // Draw 1 is the name taken above. The twelfth is returned even if it is taken, so the loop also
  // ends for a father whose children have used up the names. Children who do not resolve block no
  // name.
  for (int draw = 1;; ++draw) {
    bool taken = false;
    const CList<CObjectId>& children = father->GetChildren();
    for (auto it = children.Begin(); !it.IsEnd() && !taken; it.PostIncrement())
      if (const CCharacter* child = ResolveCharacter(it.GetElement()))
        taken = CompareNoCase(child->GetName(), name) == 0;
    if (!taken || draw == 12) return name;
    name = RandomFirstName(culture, female);
  }
}

// One row of the kinds table: the six attribute draws (r(modulo) + add, by attribute index), the two
// trait pairs (r(2) odd picks the first), the trait for the young and the education line.
struct KindRow {
  struct {
    uint32_t modulo, add;
  } attribute[CAttributes::Count];
  uint32_t traitAOdd, traitAEven, traitBOdd, traitBEven;
  uint32_t young;
  uint32_t line;
};

// Indexed by kind - 1. A pair such as {6, 1} draws 1 to 6. The last number starts an education
// line of four consecutive trait ids: 65 stands for 65 to 68, reached by adding the grade, 0 to 3.
constexpr KindRow KindRows[5] = {
    {{{6, 1}, {7, 2}, {6, 1}, {4, 4}, {4, 4}, {4, 4}}, 6, 7, 10, 11, 47, 65},
    {{{4, 4}, {6, 1}, {6, 1}, {7, 2}, {4, 4}, {4, 4}}, 24, 25, 18, 19, 48, 57},
    {{{6, 1}, {7, 2}, {4, 4}, {6, 1}, {4, 4}, {4, 4}}, 9, 8, 22, 23, 47, 53},
    {{{6, 1}, {4, 4}, {7, 2}, {6, 1}, {4, 4}, {4, 4}}, 9, 8, 5, 4, 47, 61},
    {{{8, 1}, {8, 1}, {8, 1}, {8, 1}, {4, 4}, {4, 4}}, 0, 1, 16, 17, 46, 49},
};
constexpr KindRow GeneralRow = {{{8, 1}, {8, 1}, {8, 1}, {8, 1}, {4, 4}, {4, 4}}, 0, 0, 0, 0, 0, 53};

// The attributes are drawn fertility first, martial last.
CAttributes DrawAttributes(const KindRow& row) {
  CAttributes out;
  // Under a given seed the order fixes which draw goes to which attribute, so running the loop
  // upwards would make different characters.
  for (int index = CAttributes::Count - 1; index >= 0; --index)
    out.Set(index, int32_t(DrawBelow(row.attribute[index].modulo) + row.attribute[index].add));
  return out;
}

// x / 2 rounded to the nearest whole number, halves to the even neighbour.
int32_t HalfRoundedEven(int32_t x) {
  const int32_t down = x >= 0 ? x / 2 : -((-x + 1) / 2);
  if (x % 2 == 0) return down;
  // Only odd x get here, halfway between two whole numbers: 5 has down 2 and stays at 2, 7 has
  // down 3 and becomes 4.
  return down % 2 == 0 ? down : down + 1;
}

// The bastard's health or fertility from the parent's effective value h: h / 2 + r(m), m = 5 - round(h
// / 2), at least 1.
int32_t InheritedValue(int32_t h) {
  // h = 4 gives m = 3 and a result of 2 to 4; h = 0 gives m = 5 and 0 to 4; h = 7 rounds 3.5 to 4,
  // so m = 1 and the result is 3 after truncation. From h = 10 on the lower limit of 1 keeps
  // DrawBelow from dividing by zero.
  const int32_t m = std::max<int32_t>(5 - HalfRoundedEven(h), 1);
  return int32_t(float(h) / 2.0f + float(DrawBelow(uint32_t(m))));
}

// out needs room for 15 characters. A short text is filled up with '0', a longer one is cut after
// 14, and in is not read past its terminator.
void CopyDna(char* out, const char* in) {
  size_t i = 0;
  for (; i < NewDnaLength && in[i]; ++i) out[i] = in[i];
  for (; i < NewDnaLength; ++i) out[i] = '0';
  out[NewDnaLength] = '\0';
}

void RandomDigits(char* out) {
  for (int i = 0; i < NewDnaLength; ++i) out[i] = char('0' + DrawBelow(10));
  out[NewDnaLength] = '\0';
}

}  // namespace

// When b equals a, it moves to the neighbour outside a's pair of even and following odd id: 4 and
// 4 give 3, 5 and 5 give 6. The ends wrap round, so 0 and 0 give 25. A b from a different pair
// comes back unchanged.
uint32_t AdjustSecondTrait(uint32_t a, uint32_t b) {
  if (b % 2 == 0 && (b == a || b + 1 == a)) return b > 0 ? a - 1 : 25;
  if (b % 2 == 1 && (b == a || b == a + 1)) return b < 25 ? a + 1 : 0;
  return b;
}

// Both inputs are copied and the result is built aside, so out may be the same buffer as first or
// second.
void MixDna(char* out, const char* first, const char* second, uint32_t seed) {
  char a[NewDnaLength + 1];
  char b[NewDnaLength + 1];
  CopyDna(a, first);
  CopyDna(b, second);
  char mixed[NewDnaLength + 1];
  // Reseeds the shared generator: the mix depends only on the two texts and the seed, and what the
  // caller draws afterwards follows from this seed too.
  GameRandom().Seed(seed);
  for (int field = 0; field < NewDnaLength / 2; ++field) {
    // Of 100 rolls, 48 take the pair from second, 48 take it from first and 4 make two new digits.
    // A pair is never split between the parents.
    const uint32_t r = DrawBelow(100);
    char* at = mixed + 2 * field;
    if (r < 48) {
      at[0] = b[2 * field];
      at[1] = b[2 * field + 1];
    } else if (r < 96) {
      at[0] = a[2 * field];
      at[1] = a[2 * field + 1];
    } else {
      at[0] = char('0' + DrawBelow(10));
      at[1] = char('0' + DrawBelow(10));
    }
  }
  mixed[NewDnaLength] = '\0';
  std::memcpy(out, mixed, NewDnaLength + 1);
}

// Unlike MixDna, this chooses digit by digit and goes on with the generator as it stands. If one
// parent is missing, the other's dna is not used either.
void RandomizeDna(CCharacter& character) {
  const CCharacter* father = ResolveCharacter(character.GetFatherId());
  const CCharacter* mother = ResolveCharacter(character.GetMotherId());
  if (!father || !mother) {
    RandomDigits(character.dna);
    return;
  }
  char fatherDna[NewDnaLength + 1];
  char motherDna[NewDnaLength + 1];
  CopyDna(fatherDna, father->GetDna());
  CopyDna(motherDna, mother->GetDna());
  for (int i = 0; i < NewDnaLength; ++i) {
    if (DrawBelow(100) >= 91)
      character.dna[i] = char('0' + DrawBelow(10));
    else
      character.dna[i] = DrawBelow(10) < 5 ? fatherDna[i] : motherDna[i];
  }
  character.dna[NewDnaLength] = '\0';
}

bool BirthRecordIsValid(const CQZEvent& birth) {
  CBirthPayload record;
  if (!ReadCreationRecord(birth, record)) return false;
  return ValuesInRange(record.culture, record.religion, record.female, record.home);
}

bool CreationRecordIsValid(const CQZEvent& creation) {
  CCharacterCreationPayload record;
  if (!ReadCreationRecord(creation, record)) return false;
  if (std::memchr(record.name, '\0', sizeof record.name) == nullptr) return false;
  return ValuesInRange(record.culture, record.religion, record.female, record.passedOn);
}

// The child must already be registered, and the caller enters it in the parents' child lists
// afterwards. A record that is too short leaves the child as it was.
void InitNewborn(CCharacter& child, const CQZEvent& birth) {
  CBirthPayload record;
  if (!ReadCreationRecord(birth, record)) return;
  // 1.
  child.father = record.father;
  child.mother = record.mother;
  child.originProvince = record.home;
  child.homeProvince = record.home;
  child.birthDate = record.date;
  child.female = record.female;
  child.religion = record.religion;
  FaithChanged();
  child.culture = record.culture;
  CAttributes base;
  for (int i = 0; i < CAttributes::Count; ++i) base.Set(i, int32_t(record.attributes[i]));
  base.ClampAtZero();
  child.baseAttributes = base;
  child.status = 1;
  // 2. - 3.
  CCharacter* father = ResolveCharacter(record.father);
  CCharacter* mother = ResolveCharacter(record.mother);
  // Seeding from the record lets each machine draw the same name without its being sent. Later
  // children of the same couple with the same home and culture start from the same seed, so their
  // first draw for the same sex repeats; the check against the father's children in NewbornName is
  // what moves them on to another name.
  GameRandom().Seed(4711u * record.father.id + record.mother.id + 17u * record.home + 23143u * record.culture);
  // 4.
  child.SetName(NewbornName(father, record.culture, record.female));
  // 5. - 6. Without a father the child stays with the mother's country (NONE without one) and has no
  // dynasty.
  if (father) {
    child.SetFirstCountry(father->GetCountry());
    child.dynasty = father->GetDynastyId();
  } else {
    CCountry* country = mother ? mother->GetCountry() : nullptr;
    child.SetFirstCountry(country ? country : Countries[NoneCountryId]);
  }
  // 7. A missing parent's dna is the other's.
  int32_t sum = 0;
  {
    // The sum of the record's own values, before traits change them, seeds the mix: health 7 and
    // fertility 5 with zeros elsewhere give seed 12.
    float total = 0.0f;
    for (int i = 0; i < CAttributes::Count; ++i) total += float(base.Get(i));
    sum = int32_t(total);
  }
  const char* fatherDna = father ? father->GetDna() : mother ? mother->GetDna() : child.GetDna();
  const char* motherDna = mother ? mother->GetDna() : fatherDna;
  MixDna(child.dna, fatherDna, motherDna, uint32_t(sum));
  // 8.
  const uint32_t d = uint32_t(EventHooks().Today().day) + child.GetId().id;
  if (d % 1200 == 33) child.traits.Add(TRAIT_HUNCHBACK);
  if (d % 421 == 97) child.traits.Add(TRAIT_CLUBFOOTED);
  if (d % 978 == 121) child.traits.Add(TRAIT_HARELIP);
  if (d % 300 == 65) child.traits.Add(TRAIT_LISP);
  // 9.
  if (d % 6 < 2 && father && mother && ParentsAreRelated(*father, *mother)) child.traits.Add(TRAIT_INBRED);
  // 10.
  child.RecomputeAttributes();
}

void InitFromEventData(CCharacter& character, const CQZEvent& creation) {
  CCharacterCreationPayload record;
  if (!ReadCreationRecord(creation, record)) return;
  record.name[sizeof record.name - 1] = '\0';
  // 1.
  character.female = record.female;
  character.religion = record.religion;
  FaithChanged();
  character.culture = record.culture;
  character.originProvince = record.passedOn;  // the record's passed-on value is the origin province
  CCountry* country = Countries[record.country.id];
  if (country) {
    character.homeProvince = country->capital;
  } else {
    country = Countries[NoneCountryId];
    character.homeProvince = 0;
  }
  // 2. - 3.
  GameRandom().Seed(record.seed);
  character.SetName(record.name[0] ? record.name : RandomFirstName(record.culture, record.female));
  // 4.
  const uint32_t years = record.female ? DrawBelow(25) + 15 : DrawBelow(40) + 15;
  character.birthDate = YearsBeforeToday(years);
  // 5. The character is new: nothing has read his country yet.
  character.SetFirstCountry(country);
  RandomizeDna(character);
  // 6.
  const uint32_t r = DrawBelow(10);
  // The grade is 0 for one roll in ten, 1 for four, 2 for four and 3 for one.
  const uint32_t grade = r == 9 ? 3 : r >= 5 ? 2 : r >= 1 ? 1 : 0;
  // 7.
  if (CDynasty* dynasty = RandomDynastyOfProvince(record.passedOn)) character.dynasty = dynasty->GetId();
  // 8. - 9.
  const uint32_t kind = record.kind;
  const bool bastard = kind == MadeKind::Bastard;
  bool hasTraitA = false;
  uint32_t traitA = 0;
  uint32_t traitB = 0;
  uint32_t line = 0;
  if (!bastard) {
    const bool general = kind < 1 || kind > 5;
    const KindRow& row = general ? GeneralRow : KindRows[kind - 1];
    character.baseAttributes = DrawAttributes(row);
    hasTraitA = true;
    if (general) {
      traitA = DrawBelow(25);
      traitB = DrawBelow(25);
      if (AgeOf(character) < 15) {
        static constexpr uint32_t Educations[3] = {TRAIT_COURT_EDUCATION, TRAIT_MARTIAL_EDUCATION,
                                                   TRAIT_ECCLESIASTICAL_EDUCATION};
        character.GainTrait(Educations[DrawBelow(3)]);
      }
      line = row.line + 4 * DrawBelow(4);
    } else {
      traitA = DrawBelow(2) % 2 ? row.traitAOdd : row.traitAEven;
      traitB = DrawBelow(2) % 2 ? row.traitBOdd : row.traitBEven;
      if (AgeOf(character) < 15) character.GainTrait(row.young);
      line = row.line;
    }
  } else {
    // Replaces the birth date drawn above, whose draw has still been used up. The bastard is now a
    // newborn, so the age tests further down treat him as a child.
    character.birthDate = EventHooks().Today();
    CCharacter* parent = ResolveCharacter(record.parent);
    if (!parent && country) parent = country->GetRuler();
    char randomDna[NewDnaLength + 1];
    // The random dna made above serves as the other parent's: each pair comes from it with a
    // chance of 48 in 100.
    CopyDna(randomDna, character.GetDna());
    const uint32_t seed = uint32_t(GameRandom().Next());
    // Without any parent the random dna stays.
    if (parent) MixDna(character.dna, parent->GetDna(), randomDna, seed);
    if (parent) {
      if (parent->IsFemale())
        character.mother = parent->GetId();
      else
        character.father = parent->GetId();
      // OnCharacterCreation, unlike OnBirth, lists no children itself, so the parent's list is
      // filled here.
      parent->ListChild(character.GetId());
      character.dynasty = parent->GetDynastyId();
    }
    character.GainTrait(TRAIT_BASTARD);
    character.status = 1;
    const CAttributes parentAttributes = parent ? parent->GetAttributes() : CAttributes();
    CAttributes base;
    base.Set(CAttributes::Health, InheritedValue(parentAttributes.GetHealth()));
    base.Set(CAttributes::Fertility, InheritedValue(parentAttributes.GetFertility()));
    character.baseAttributes = base;
  }
  // 10.
  if (!bastard && AgeOf(character) >= 15) character.GainTrait(line + grade);
  // 11.
  if (hasTraitA) {
    traitB = AdjustSecondTrait(traitA, traitB);
    character.GainTrait(traitA);
    character.GainTrait(traitB);
  }
  // 12.
  if (AgeOf(character) < 18) {
    // Has to come after the trait draws, which can give exactly these traits.
    character.LoseTrait(TRAIT_LUSTFUL);
    character.LoseTrait(TRAIT_CHASTE);
  }
  // 13.
  if (kind == MadeKind::Pretender && EventHooks().IsHostOrSinglePlayer()) {
    const CProvince* origin = GetProvince(int32_t(record.passedOn));
    const CCountry* owner = origin ? origin->GetOwner() : nullptr;
    if (const CCharacter* ruler = owner ? owner->GetRuler() : nullptr) {
      const int32_t chance = std::max<int32_t>(100 - int32_t(ruler->GetTitles().Count()), 10);
      uint32_t target = owner->GetCountryId();
      // The loop does not stop at a hit, so the last title that passes its roll wins. With five
      // titles the chance is 95, and the last one in the list is the target 95 times in 100. If
      // none passes, the owner's country stays the target.
      for (auto it = ruler->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
        if (int32_t(DrawBelow(100)) < chance) target = it.GetElement()->GetId();
      character.PostCreateClaim(target);
    }
  }
  // 14.
  character.RecomputeAttributes();
}

void InitRandom(CCharacter& character, const CCharacter& model, uint32_t seed) {
  // 1.
  character.originProvince = model.originProvince;
  const CCountry* country = model.GetCountry();
  character.homeProvince = country ? country->capital : 0;
  character.female = 0;
  character.religion = model.GetReligion();
  FaithChanged();
  character.culture = model.GetCulture();
  // 2. - 3.
  GameRandom().Seed(seed);
  character.birthDate = YearsBeforeToday(DrawBelow(10) + 17);
  // 4.
  CAttributes base = model.GetBaseAttributes();
  for (int i = 0; i < CAttributes::Count; ++i) {
    const int32_t v = base.Get(i);
    // Weakens the model's values in steps: 9 becomes 6, 7 becomes 5, 6 and 5 both become 4, 3
    // becomes 2, and values below 3 stay.
    base.Set(i, v > 7 ? v - 3 : v >= 6 ? v - 2 : v >= 3 ? v - 1 : v);
  }
  if (base.GetFertility() < 4) base.Set(CAttributes::Fertility, 4);
  character.baseAttributes = base;
  // 5.
  static constexpr uint32_t Educations[5] = {49, 57, 53, 61, 65};
  // These are the starts of the five education lines in KindRows, so the character gets the lowest
  // grade of one of them.
  character.traits.Add(Educations[DrawBelow(5)]);
  // 6. - 7.
  character.AddScore(CScoreTriple(0.0f, -50.0f, 0.0f));
  character.SetName(RandomFirstName(character.culture, 0));
  // 8.
  char randomDna[NewDnaLength + 1];
  // One digit fills both places of a pair, a 4 giving "44", so seven draws make fourteen
  // characters.
  for (int i = 0; i < NewDnaLength / 2; ++i) randomDna[2 * i] = randomDna[2 * i + 1] = char('0' + DrawBelow(10));
  randomDna[NewDnaLength] = '\0';
  const uint32_t mixSeed = uint32_t(GameRandom().Next());
  MixDna(character.dna, model.GetDna(), randomDna, mixSeed);
  // 9. A model without dynasty leaves none.
  character.SetFirstCountry(model.GetCountry());
  character.dynasty = model.GetDynastyId();
  character.RecomputeAttributes();
}

CCharacter* CreateRandomCharacter(const CCharacter& model, const CObjectId& id, uint32_t seed) {
  CCharacterList* list = AllCharacters();
  // An id that already resolves is refused, so no second character is registered under it; the
  // caller must expect null.
  if (!list || CCharacter::FromObjectId(id)) return nullptr;
  auto character = std::make_unique<CCharacter>();
  character->Register(id);
  InitRandom(*character, model, seed);
  // The list takes ownership at Add, so the pointer is fetched before the release and the caller
  // must not delete it.
  CCharacter* made = character.get();
  list->Add(character.release());
  return made;
}
