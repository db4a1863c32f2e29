// The small questions asked of a character (age, life, rule, priesthood, claims), its loyalty and
// opinion, and the permissions that its loyalty grants a vassal.

#include <iterator>

#include "character/character.h"
#include "character/dynasty.h"
#include "character/realm_epoch.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"

namespace {

constexpr uint32_t EcclesiasticalGovernmentType = 2;

}  // namespace

// --- Queries ---

int32_t CCharacter::GetAge() const { return GetAgeOn(EventHooks().Today().ToDayNumber()); }

// Adulthood begins at sixteen, the same bound as CanLeadTroops.
bool CCharacter::IsAdult() const { return GetAge() > 15; }

bool CCharacter::IsAlive() {
  const CEventHooks& hooks = EventHooks();
  const int32_t today = hooks.Today().ToDayNumber();
  // The session is asked only about a pending death.
  return IsAliveOn(today, deathPending && hooks.IsHostOrSinglePlayer());
}

// Compares the character itself, not a handle; with no hook set nobody is the controller.
bool CCharacter::IsPapalController() const {
  const auto& controller = CountryHooks().papalController;
  return controller && controller() == this;
}

// Any of the first three traits is enough whatever the religion; the fourth counts only for a
// Christian.
bool CCharacter::HasPriestTraining() const {
  if (traits.Has(TRAIT_DETACHED_PRIEST) || traits.Has(TRAIT_MARTIAL_CLERIC) || traits.Has(TRAIT_SCHOLARLY_THEOLOGIAN))
    return true;
  return traits.Has(TRAIT_MASTERMIND_THEOLOGIAN) && IsChristianReligion(religion);
}

bool CCharacter::IsEcclesiasticalRuler() const {
  const CCountry* country = GetCountry();
  return country && country->GetRuler() == this && country->GetFormOfGovernment() == EcclesiasticalGovernmentType;
}

// Age, sex and traits are tested first and life last, since IsAlive is the one question here that
// is not const.
bool CCharacter::CanLeadTroops() {
  if (GetAge() <= 15 || IsFemale()) return false;
  for (uint32_t trait : {TRAIT_PLAGUE_INFESTED, TRAIT_LEPER, TRAIT_PNEUMONIA, TRAIT_REALM_DURESS})
    if (traits.Has(trait)) return false;
  return IsAlive();
}

// --- Kinship and faith ---

bool CCharacter::IsParentOf(const CCharacter& other) const {
  // Parents are compared by handle, without resolving them.
  return other.father == GetId() || other.mother == GetId();
}

bool CCharacter::IsSiblingOf(const CCharacter& other) const {
  // Parents are resolved before they are compared, so two characters with unknown fathers are not
  // taken for brothers. One shared parent is enough, which makes half-siblings count.
  const CCharacter* dad = FromObjectId(father);
  if (dad && dad == FromObjectId(other.father)) return true;
  const CCharacter* mum = FromObjectId(mother);
  return mum && mum == FromObjectId(other.mother);
}

// Orthodox is folded into Catholic, so those two are not other faiths to each other; any other two
// different religions are.
bool CCharacter::AreOtherFaiths(uint32_t a, uint32_t b) {
  auto faith = [](uint32_t r) { return r == RELIGION_ORTHODOX ? uint32_t(RELIGION_CATHOLIC) : r; };
  return faith(a) != faith(b);
}

namespace {

// Null for a null character and for a handle that does not resolve to a dynasty.
const CDynasty* DynastyOf(const CCharacter* c) {
  return c ? dynamic_cast<const CDynasty*>(ResolveObjectId(c->GetDynastyId())) : nullptr;
}

// The first dynasty must exist, or two characters without one would match as null against null.
bool SameDynasty(const CCharacter* a, const CCharacter* b) {
  const CDynasty* dynasty = DynastyOf(a);
  return dynasty && dynasty == DynastyOf(b);
}

const CCharacter* SpouseOf(const CCharacter& c) { return c.GetSpouse(); }

}  // namespace

// One-sided: this character's spouse is considered but the other's is not, so swapping the two can
// change the answer.
bool CCharacter::IsDynastyKinOf(const CCharacter& other) const {
  return SameDynasty(this, &other) || SameDynasty(SpouseOf(*this), &other);
}

// Adds the other's spouse to the test, which makes the answer the same from both sides.
bool CCharacter::IsDynastyKin(const CCharacter& other) const {
  return IsDynastyKinOf(other) || SameDynasty(SpouseOf(other), this);
}

// The position is an index into the table, so the order of the keys must not change. A position
// beyond it gives an empty text.
const char* CourtPositionName(uint32_t position) {
  static const char* const keys[] = {"NOTATCOURT", "COURTIER",  "CHANCELLOR", "STEWARD",
                                     "MARSHAL",    "SPYMASTER", "CHAPLAIN"};
  if (position >= std::size(keys)) return "";
  return TextDatabase().GetText(keys[position]);
}

// --- Loyalty and opinion ---

void CCharacter::SetLoyalty(float value) {
  // Loyalty stays within 0 to 1. Clamping comes before the comparison, so pushing a full loyalty
  // higher changes nothing and does not call LoyaltyChanged.
  if (value < 0.0f) value = 0.0f;
  if (value > 1.0f) value = 1.0f;
  if (loyalty == value) return;
  loyalty = value;
  LoyaltyChanged();
}

// Goes through SetLoyalty for its bounds: 0.95 plus 0.1 ends at 1.
void CCharacter::AddLoyalty(float amount) { SetLoyalty(GetLoyalty() + amount); }

float CCharacter::GetLoyalty() const { return loyalty; }

const char* CCharacter::GetLoyaltyLevelText() const {
  // The lowest loyalty of levels 9 down to 1; no level starts at 0.3.
  static constexpr float Thresholds[] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.2f, 0.1f};
  static constexpr const char* Keys[] = {"LOYALTY_9", "LOYALTY_8", "LOYALTY_7", "LOYALTY_6", "LOYALTY_5",
                                         "LOYALTY_4", "LOYALTY_3", "LOYALTY_2", "LOYALTY_1"};
  // The thresholds fall, so the first one reached decides. A loyalty of 0.35 misses 0.4 and
  // reaches 0.2, giving level 2; level 9 needs a full 1.0.
  const float value = GetLoyalty();
  for (size_t i = 0; i < std::size(Thresholds); ++i)
    if (value >= Thresholds[i]) return TextDatabase().GetText(Keys[i]);
  return TextDatabase().GetText("LOYALTY_0");
}

// Opinion has a direction: the base sum comes from the other's traits only, so two characters may
// think differently of each other.
float CCharacter::GetOpinionOf(const CCharacter& other) const {
  return OpinionFromTraitSums(traits.GetOpinionSum(other.traits), other.traits.GetBaseOpinionSum());
}

// --- Vassal permissions ---

bool CCharacter::MayAcceptVassalization() const { return !GetLiege() || GetLoyalty() < 0.5f; }
// A character without a liege is free to pledge at any loyalty. The limits of these four tests are
// repeated in FormatVassalPermissionsText and must be kept equal.
bool CCharacter::MayPledgeAllegiance() const { return !GetLiege() || GetLoyalty() < 0.3f; }
// Needs a liege to turn against, so it is false without one, and exactly 0.1 is still too loyal.
bool CCharacter::MayDeclareWarOnLiege() const { return GetLiege() && GetLoyalty() < 0.1f; }
bool CCharacter::MayRecruit() const { return GetLiege() && GetLoyalty() > 0.79f; }
