// A character's monthly loyalty change towards his lord, the texts that explain it, and the monthly
// pass that applies it to every living character.

#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "character/attributes.h"
#include "character/character.h"
#include "character/character_startup.h"
#include "character/law.h"
#include "core/culture.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/day_hooks.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "military/division.h"

namespace {

constexpr uint32_t EcclesiasticalGovernment = 2;
constexpr int32_t ByzantineCultureGroup = 40;

enum LoyaltyTerm {
  Scutage,
  GeneralOpinion,
  Family,
  Succession,
  Laws,
  Prestige,
  Piety,
  LiegeIntrigue,
  Byzantine,
  Regiment,
  Reputation,
  Friend,
  Rival,
  TermCount
};

constexpr const char* TermKeys[TermCount] = {
    "DESC_LOY_SCUTAGE",  "DESC_LOY_GENERALOPINION", "DESC_LOY_FAMILY",   "DESC_LOY_SUCCESSION",
    "DESC_LOY_LAWS",     "DESC_LOY_PRESTIGE",       "DESC_LOY_PIETY",    "DESC_LOY_LIEGE_INTRIGUE",
    "DESC_LOY_BYZANTINE", "DESC_LOY_REGIMENT",      "DESC_LOY_REPUTATION", "DESC_LOY_FRIEND",
    "DESC_LOY_RIVAL"};

bool IsHeldTitled(const CList<CTitle*>& titles) { return !titles.IsEmpty() && titles.Begin().GetElement(); }

bool IsComputerPlayed(const CCountry* country) {
  const uint32_t id = country->GetCountryId();
  return id >= std::size(PlayerType) || PlayerType[id] == 0;
}

float Clamp(float v, float low, float high) { return std::min(high, std::max(low, v)); }

// 2 when the lord is the resolved father or mother of the character. A handle resolves to a record
// with that handle, so only a parent handle equal to the lord's is looked up.
int ParentWeight(const CCharacter& of, const CCharacter& lord) {
  auto resolvesToLord = [&lord](const CObjectId& parent) {
    return parent == lord.GetId() && CCharacter::FromObjectId(parent) == &lord;
  };
  return resolvesToLord(of.GetFatherId()) || resolvesToLord(of.GetMotherId()) ? 2 : 0;
}

// The terms that read the lord take him as the caller found him (GetLord): the month's pass would
// otherwise look him up once per term.
float FamilyTerm(const CCharacter& c, const CCharacter* lord) {
  if (!lord) return 0.0f;
  int weight = ParentWeight(c, *lord);
  if (const CCharacter* spouse = CCharacter::FromObjectId(c.GetSpouseId())) weight += ParentWeight(*spouse, *lord);
  return 0.01f * float(weight);
}

float SuccessionTerm(const CCharacter& c, CCharacter* lord, const std::vector<CObjectId>* lordHeirs) {
  if (!lord) return 0.0f;
  // The lord's heirs asked here go to a list kept from call to call (the computer players weigh
  // loyalties every day), taken while in use so that a question asked inside gets its own.
  thread_local std::vector<CObjectId> kept;
  std::vector<CObjectId> asked = std::move(kept);
  const std::vector<CObjectId>& heirs = lordHeirs ? *lordHeirs : lord->GetHeirs(asked);
  float weight = 2.0f;
  float found = 0.0f;
  for (const CObjectId& heir : heirs) {
    if (heir == c.GetId()) found = weight;
    weight *= 0.8f;
  }
  kept = std::move(asked);
  return 0.01f * found;
}

float FriendTerm(const CCharacter& c, const CCharacter* lord) { return lord && c.IsFriendOf(*lord) ? 0.02f : 0.0f; }

float RivalTerm(const CCharacter& c, const CCharacter* lord) { return lord && c.IsRivalOf(*lord) ? -0.03f : 0.0f; }

}  // namespace

float CCharacter::GetLoyaltyFamilyTerm() const { return FamilyTerm(*this, GetLord()); }

float CCharacter::GetLoyaltySuccessionTerm(const std::vector<CObjectId>* lordHeirs) const {
  return SuccessionTerm(*this, GetLord(), lordHeirs);
}

float CCharacter::GetLoyaltyRegimentTerm() const {
  const CCountry* country = GetCountry();
  if (!country || IsComputerPlayed(country) || !IsHeldTitled(titles)) return 0.0f;
  const std::vector<uint32_t> demesne = country->GetRulerDemesne();
  if (demesne.empty()) return 0.0f;
  const CDate today = EventHooks().Today();
  float sum = 0.0f;
  float max = 0.0f;
  for (uint32_t county : demesne) {
    CProvince* province = GetProvince(int32_t(county));
    auto* division = province ? dynamic_cast<CDivision*>(province->GetDivision()) : nullptr;
    if (!division || division->owner == country) continue;
    const CDate span = today.Difference(division->date);
    const int32_t months = int32_t(span.year) * 12 + span.month;
    if (months - 6 <= 0) continue;
    const float v = float(months - 6) * 0.0033333332f + 0.002f;
    sum += v;
    max = std::max(max, v);
  }
  return -std::min(0.05f, (sum / float(demesne.size()) + max) * 0.5f);
}

namespace {

// A titled vassal's term from his liege's country.
float LiegeIntrigueTerm(const CCountry& liegeCountry) {
  CAttributes government;
  government.AddDiplomacy(liegeCountry.GetGovernmentAttributes().diplomacy);
  return float(government.GetLoyaltyFactor());
}

}  // namespace

float CCharacter::GetLoyaltyLiegeIntrigueTerm() const {
  const CCharacter* liege = GetLiege();
  const CCountry* country = liege ? liege->GetCountry() : nullptr;
  if (!country || !IsHeldTitled(titles)) return 0.0f;
  return LiegeIntrigueTerm(*country);
}

float CCharacter::GetLoyaltyFriendTerm() const { return FriendTerm(*this, GetLord()); }

float CCharacter::GetLoyaltyRivalTerm() const { return RivalTerm(*this, GetLord()); }

namespace {

// The thirteen terms in the order of their lines.
// With a country given, its scutage level is taken to be `scutage`. `lord` is c.GetLord().
void ComputeLoyaltyTerms(const CCharacter& c, CCharacter* lord, const std::vector<CObjectId>* lordHeirs,
                         float (&terms)[TermCount], const CCountry* weighed = nullptr, float scutage = 0.0f) {
  std::fill(std::begin(terms), std::end(terms), 0.0f);
  // A titled character's lord is his liege; one without titles has none.
  const CCharacter* liege = c.GetTitles().IsEmpty() ? nullptr : lord;
  const CCountry* liegeCountry = liege ? liege->GetCountry() : nullptr;
  const CCountry* country = c.GetCountry();
  const bool titled = IsHeldTitled(c.GetTitles());

  if (liegeCountry) terms[Scutage] = (1.0f - (liegeCountry == weighed ? scutage : liegeCountry->budget[0])) * 0.01f;
  if (lord) {
    const double opinion = c.GetOpinionOf(*lord);
    terms[GeneralOpinion] = float((opinion - 0.5) * 2.0 * 0.05);
    terms[Family] = FamilyTerm(c, lord);
    terms[Succession] = SuccessionTerm(c, lord, lordHeirs);
    terms[Prestige] = Clamp(lord->GetScore().GetPrestige() * 0.001f * 0.01f, -0.02f, 0.01f);
    if (country && country->GetRuler() == &c && country->GetFormOfGovernment() == EcclesiasticalGovernment)
      terms[Piety] = Clamp(lord->GetScore().GetPiety() * 0.01f * 0.01f, -0.02f, 0.02f);
  }
  if (titled && liegeCountry) {
    if (liegeCountry->HasLaw(Law::RoyalPreorgatory))
      terms[Laws] = -0.01f;
    else if (liegeCountry->HasLaw(Law::FeudalContract))
      terms[Laws] = 0.01f;
    terms[LiegeIntrigue] = LiegeIntrigueTerm(*liegeCountry);
  }
  if (titled && country) {
    CCountry* top = const_cast<CCountry*>(country)->GetTopLiege();
    if (top && top->IsByzantium() && CultureGroupOf(int32_t(c.GetCulture())) == ByzantineCultureGroup)
      terms[Byzantine] = 0.01f;
  }
  terms[Regiment] = c.GetLoyaltyRegimentTerm();
  if (liegeCountry && !IsComputerPlayed(liegeCountry))
    terms[Reputation] = -(liegeCountry->badboy / CCountry::GetMaxBadboy()) * 0.1f;
  terms[Friend] = FriendTerm(c, lord);
  terms[Rival] = RivalTerm(c, lord);
}

}  // namespace

namespace {

// The month's change: the thirteen terms added in the order of their lines.
float SumOfLoyaltyTerms(const CCharacter& c, CCharacter* lord, const std::vector<CObjectId>* lordHeirs,
                        const CCountry* weighed = nullptr, float scutage = 0.0f) {
  float terms[TermCount];
  ComputeLoyaltyTerms(c, lord, lordHeirs, terms, weighed, scutage);
  float sum = 0.0f;
  for (float term : terms) sum += term;
  return sum;
}

}  // namespace

float CCharacter::GetMonthlyLoyaltyChange(const std::vector<CObjectId>* lordHeirs) const {
  return SumOfLoyaltyTerms(*this, GetLord(), lordHeirs);
}

float CCharacter::GetMonthlyLoyaltyChange() const { return GetMonthlyLoyaltyChange(nullptr); }

float CCharacter::GetMonthlyLoyaltyChangeAtScutage(const CCountry& country, float scutage,
                                                   const std::vector<CObjectId>* lordHeirs) const {
  return SumOfLoyaltyTerms(*this, GetLord(), lordHeirs, &country, scutage);
}

std::string CCharacter::FormatLoyaltyChangeLine() const {
  return FormatPattern(TextDatabase().GetText("DESC_LOY_CHANGE"), {double(GetMonthlyLoyaltyChange()) * 100.0});
}

std::string CCharacter::FormatLoyaltyChangeText() const {
  float terms[TermCount];
  ComputeLoyaltyTerms(*this, GetLord(), nullptr, terms);
  std::string text;
  for (int i = 0; i < TermCount; ++i) {
    if (terms[i] >= -0.001f && terms[i] <= 0.001f) continue;
    text += FormatPattern(TextDatabase().GetText(TermKeys[i]), {double(terms[i]) * 100.0});
    text += '\n';
  }
  return text;
}

std::string CCharacter::FormatVassalPermissionsText() const {
  std::string text;
  if (!GetLiege()) return text;
  const float loyalty = GetLoyalty();
  const struct {
    bool held;
    const char* key;
  } lines[] = {{loyalty < 0.5f, "DESC_MAYACCEPTOFFERVASSALIZATION"},
               {loyalty < 0.3f, "DESC_MAYPLESGEALLEGIENCE"},
               {loyalty < 0.1f, "DESC_MAYDOWLIEGE"},
               {loyalty > 0.79f, "DESC_MAYRECRUIT"}};
  for (const auto& line : lines)
    if (line.held) text += FormatPattern("%s\n", {TextDatabase().GetText(line.key)});
  return text;
}

// --- The monthly pass ---

namespace {

// Each lord's heir list, asked once in one month's pass: nothing the search reads changes during it.
// The lists and the index are kept from month to month and written over; an index entry of an
// earlier month counts as none.
class CHeirMemo {
public:
  void Clear() {
    ++month_;
    used_ = 0;
    // Lords of long ago would pile up in the index.
    if (index_.size() > 2 * lists_.size() + 1024) index_.clear();
  }
  const std::vector<CObjectId>* For(CCharacter* lord) {
    Entry& entry = index_[lord];
    if (entry.month != month_ || month_ == 0) {
      if (used_ == lists_.size()) lists_.emplace_back();
      entry = {month_, used_++};
      lord->GetHeirs(lists_[entry.list]);
    }
    return &lists_[entry.list];
  }

private:
  struct Entry {
    uint64_t month = 0;
    uint32_t list = 0;
  };
  std::unordered_map<const CCharacter*, Entry> index_;
  std::deque<std::vector<CObjectId>> lists_;  // a deque: a list's place stays while more are added
  uint32_t used_ = 0;
  uint64_t month_ = 0;  // 0 until the first pass begins: nothing is kept then
};

}  // namespace

void FillLoyaltySlots() {
  auto memo = std::make_shared<CHeirMemo>();
  DayHooks().beginMonthlyLoyalty = [memo] { memo->Clear(); };
  DayHooks().monthlyLoyaltyChange = [memo](CCharacter& c) {
    CCharacter* lord = c.GetLord();
    return SumOfLoyaltyTerms(c, lord, lord ? memo->For(lord) : nullptr);
  };
}
