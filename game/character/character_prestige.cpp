// A ruler's monthly prestige and piety, and the lines that explain them.

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/character_startup.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/day_hooks.h"

namespace {

// The float nearest 1/12: yearly rates are paid by month.
constexpr float Month = 0.083333336f;

// Null when there is no primary title, so callers test the result before asking its rank.
const CTitleTier* PrimaryTier(const CCharacter& c) {
  const CTitle* title = c.GetPrimaryTitle();
  return title ? title->GetTier() : nullptr;
}

// Null for anyone who is not the ruler of his own country. The monthly changes use this to leave
// courtiers with their trait income alone.
CCountry* RuledCountry(const CCharacter& c) {
  CCountry* country = c.GetCountry();
  return country && country->GetRuler() == &c ? country : nullptr;
}

// Yearly weights of the n-th son or daughter by the country's tier: kingdom, duchy, county.
float ChildFactor(const CCountry* country, int32_t n, const float (&kingdom)[5], const float (&duchy)[5],
                  const float (&county)[5]) {
  // The tables hold five places, so the sixth son or daughter onwards costs nothing.
  if (!country || n < 0 || n >= 5) return 0.0f;
  if (country->IsKingdom()) return kingdom[n];
  if (country->IsDuchy()) return duchy[n];
  return country->IsCounty() ? county[n] : 0.0f;
}

// The grown sons and unmarried daughters of the ruler who cost him prestige, with each one's monthly
// value. Dead, young, married or absent children keep their places in the count.
// visit(CCharacter& child, bool son, float value).
template <class Visit>
void ForEachCostlyChild(CCharacter& ruler, const CCountry& country, Visit visit) {
  // Sons and daughters are counted apart, each from 0, because each has its own table of weights.
  int32_t sons = 0;
  int32_t daughters = 0;
  for (auto it = ruler.GetChildren().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* child = CCharacter::FromObjectId(it.GetElement());
    if (!child) continue;
    const bool son = !child->IsFemale();
    // The place is taken before the tests below. If a king's first son is dead and his second
    // qualifies, the second is still place 1 and costs 3 / 12 = 0.25 a month. A handle that
    // resolves to nobody takes no place.
    const int32_t place = son ? sons++ : daughters++;
    // The cost starts at sixteen and falls only on children in the ruler's own country.
    if (!child->IsAlive() || child->GetAge() <= 15 || child->GetCountry() != &country) continue;
    if (!son && !child->GetSpouseList().IsEmpty()) continue;
    const float factor = son ? ruler.GetSonPrestigeFactor(place) : ruler.GetDaughterPrestigeFactor(place);
    // The value is negative, as a cost. Children whose weight is 0 are visited too, so a visitor
    // that writes text has to filter them.
    visit(*child, son, -(factor * Month));
  }
}

// Keeps lines that would show as about zero out of the texts; the sums do not use it.
bool Noticeable(float v) { return v < -0.01f || v > 0.01f; }

void AppendLine(std::string& text, const char* key, std::initializer_list<CFormatArg> args) {
  text += FormatPattern(TextDatabase().GetText(key), args);
  text += '\n';
}

// An unset hook counts as no crusade.
bool CrusadeActive() {
  const auto& active = CountryHooks().crusadeActive;
  return active && active();
}

}  // namespace

// Counts titles held, not their worth; entries that are null or have no tier are passed over.
int32_t CCharacter::CountKingdomTitles() const {
  int32_t n = 0;
  for (auto it = titles.Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CTitle* t = it.GetElement(); t && t->GetTier() && t->GetTier()->IsKingdom()) ++n;
  return n;
}

int32_t CCharacter::CountDuchyTitles() const {
  int32_t n = 0;
  for (auto it = titles.Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CTitle* t = it.GetElement(); t && t->GetTier() && t->GetTier()->IsDuchy()) ++n;
  return n;
}

namespace {

// The caller chooses the rank by passing a CTitleTier member test. Each vassal country counts at
// most once, by its ruler's primary title, however many titles he has. Whether the character rules
// the country is not tested here; the monthly sum checks that first.
int32_t CountVassalRulers(const CCharacter& c, bool (CTitleTier::*is)() const) {
  CCountry* country = c.GetCountry();
  if (!country) return 0;
  int32_t n = 0;
  for (auto it = country->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCountry* vassal = Countries[it.GetElement()];
    const CCharacter* ruler = vassal ? vassal->GetRuler() : nullptr;
    const CTitleTier* tier = ruler ? PrimaryTier(*ruler) : nullptr;
    if (tier && (tier->*is)()) ++n;
  }
  return n;
}

}  // namespace

int32_t CCharacter::CountVassalDukes() const { return CountVassalRulers(*this, &CTitleTier::IsDuchy); }
int32_t CCharacter::CountVassalCounts() const { return CountVassalRulers(*this, &CTitleTier::IsCounty); }

// A yearly rate, decided by the primary title alone. A king with 2 kingdoms and 4 vassal dukes
// gets 5 * 2 + 3 * 4 = 22 a year, about 1.83 a month; his own duchies and vassal counts add
// nothing.
float CCharacter::GetTitlePrestigeRate() const {
  const CTitleTier* tier = PrimaryTier(*this);
  if (!tier) return 0.0f;
  if (tier->IsKingdom()) return float(5 * CountKingdomTitles() + 3 * CountVassalDukes());
  if (tier->IsDuchy()) return float(3 * CountDuchyTitles() + CountVassalCounts());
  return tier->IsCounty() ? 1.0f : 0.0f;
}

// The place n starts at 0 and the country's tier picks the table: a duke's first son weighs 3, his
// second and third 1 each, later ones 0.
float CCharacter::GetSonPrestigeFactor(int32_t n) const {
  return ChildFactor(GetCountry(), n, {5, 3, 2, 1, 1}, {3, 1, 1, 0, 0}, {1, 0, 0, 0, 0});
}

// Daughters weigh on longer than sons: a count's third daughter still weighs 1, while his second
// son already weighs 0.
float CCharacter::GetDaughterPrestigeFactor(int32_t n) const {
  return ChildFactor(GetCountry(), n, {5, 4, 3, 2, 1}, {4, 3, 2, 1, 0}, {3, 2, 1, 0, 0});
}

// Not const because the walk over the children asks IsAlive, which is not const. For the pope the
// controller's whole monthly change is added; that nested call is made on someone else, so it does
// not reach the pope's branch again and ends after one level.
float CCharacter::GetMonthlyPrestigeChange() {
  float p = 0.0f;
  if (CCountry* country = RuledCountry(*this)) {
    ForEachCostlyChild(*this, *country, [&](CCharacter&, bool, float value) { p += value; });
    p += GetTitlePrestigeRate() * Month;
    const CCountryHooks& hooks = CountryHooks();
    // Only the pope's own change asks who controls the papacy.
    if (CCharacter* pope = hooks.pope ? hooks.pope() : nullptr; pope == this && hooks.papalController)
      if (CCharacter* controller = hooks.papalController(); controller && controller != this)
        p += controller->GetMonthlyPrestigeChange();
  }
  // Traits pay everyone, ruler or not, and their yearly score is scaled to a month here.
  return p + traits.GetPeriodicScore().GetPrestige() * Month;
}

// The budget entry and the crusade amount are added as they stand, while only the trait score is
// yearly and multiplied by Month.
float CCharacter::GetMonthlyPietyChange() {
  float b = 0.0f;
  if (const CCountry* country = RuledCountry(*this)) {
    b = country->budget[5];
    if (CrusadeActive()) b -= country->GetCrusadePiety();
  }
  return traits.GetPeriodicScore().GetPiety() * Month + b;
}

std::string CCharacter::FormatPrestigeChangeLine() {
  return FormatPattern(TextDatabase().GetText("DESC_PRESTIGE_CHANGE"), {double(GetMonthlyPrestigeChange())});
}

std::string CCharacter::FormatPietyChangeLine() {
  return FormatPattern(TextDatabase().GetText("DESC_PIETY_CHANGE"), {double(GetMonthlyPietyChange())});
}

// Walks the same children as the monthly sum, so each line shows the value that was added there.
std::string CCharacter::FormatPrestigeChangeText() {
  std::string text;
  if (CCountry* country = RuledCountry(*this)) {
    ForEachCostlyChild(*this, *country, [&](CCharacter& child, bool son, float value) {
      // Drops the children visited with weight 0, such as a count's second son.
      if (Noticeable(value))
        AppendLine(text, son ? "DESC_PRESTIGE_UNKNIGHTED" : "DESC_PRESTIGE_UNMARRIED",
                   {child.GetName(), double(value)});
    });
    if (const CTitleTier* tier = PrimaryTier(*this)) {
      if (tier->IsKingdom()) {
        const int32_t kingdoms = CountKingdomTitles();
        const int32_t dukes = CountVassalDukes();
        // The weights 5 and 3 here, and 3 and 1 for a duke below, repeat those of
        // GetTitlePrestigeRate; a change to one must be made in the other. These lines are written
        // even when the count is 0.
        AppendLine(text, "DESC_PRESTIGE_KINGDOMS", {kingdoms, double(float(5 * kingdoms) * Month)});
        AppendLine(text, "DESC_PRESTIGE_DUKES", {dukes, double(float(3 * dukes) * Month)});
      } else if (tier->IsDuchy()) {
        const int32_t duchies = CountDuchyTitles();
        const int32_t counts = CountVassalCounts();
        AppendLine(text, "DESC_PRESTIGE_DUCHIES", {duchies, double(float(3 * duchies) * Month)});
        AppendLine(text, "DESC_PRESTIGE_COUNTS", {counts, double(float(counts) * Month)});
      } else if (tier->IsCounty()) {
        AppendLine(text, "DESC_PRESTIGE_COUNT", {int32_t(0)});
      }
    }
  }
  // Any trait share other than exactly zero gets a line, without the threshold used for the other
  // amounts.
  if (const float t = traits.GetPeriodicScore().GetPrestige() * Month; t != 0.0f)
    AppendLine(text, "DESC_PRESTIGE_TRAITS", {double(t)});
  return text;
}

std::string CCharacter::FormatPietyChangeText() {
  std::string text;
  if (const CCountry* country = RuledCountry(*this)) {
    // The sign is turned because the monthly sum subtracts this amount.
    if (CrusadeActive())
      if (const float x = -1.0f * country->GetCrusadePiety(); Noticeable(x))
        AppendLine(text, "DESC_PIETY_CRUSADES", {double(x)});
    if (const float c = country->budget[5]; Noticeable(c)) AppendLine(text, "DESC_PIETY_CHURCH_DONATIONS", {double(c)});
  }
  if (const float t = traits.GetPeriodicScore().GetPiety() * Month; t != 0.0f)
    AppendLine(text, "DESC_PIETY_TRAITS", {double(t)});
  return text;
}

// Until this has run, the day and character hooks for these two changes are not filled from here.
void FillPrestigeSlots() {
  DayHooks().monthlyPrestigeChange = [](CCharacter& c) { return c.GetMonthlyPrestigeChange(); };
  DayHooks().monthlyPietyChange = [](CCharacter& c) { return c.GetMonthlyPietyChange(); };
  // The scripted events read the same changes of a character they hold as const.
  CharacterHooks().monthlyPrestigeChange = [](const CCharacter& c) {
    // The cast is needed because the computation is not const: it asks the children whether they
    // are alive.
    return const_cast<CCharacter&>(c).GetMonthlyPrestigeChange();
  };
  CharacterHooks().monthlyPietyChange = [](const CCharacter& c) {
    return const_cast<CCharacter&>(c).GetMonthlyPietyChange();
  };
}
