// The names of titles and of their holders' ranks, and what a title is worth to those who grant, grab
// or usurp it.

#include <iterator>
#include <string>

#include "app/shell.h"
#include "character/character.h"
#include "character/character_hooks.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "country/country_tag.h"

namespace {

constexpr uint32_t ByzantineTitle = 1271;  // BYZA: an empire whoever holds it
constexpr uint32_t PapalTitle = 1323;      // PAPA
constexpr uint32_t TurkishCulture = 33;

// An unscoped enum, so its values compare directly with the plain number GetFormOfGovernment
// gives. A value outside 1..3 takes the default branch of both key choosers and is worded as
// Feudal.
enum Government : uint32_t { Feudal = 0, Republican = 1, Ecclesiastical = 2, KnightOrder = 3 };

// 0 county, 1 duchy, 2 kingdom, by the title's tier (a title block may have changed it).
int TierIndex(const CTitle& title) {
  // A title without a tier counts as a county. The answer indexes the three-entry tables below, so
  // it must stay within 0..2.
  const CTitleTier* tier = title.GetTier();
  if (tier && tier->IsKingdom()) return 2;
  if (tier && tier->IsDuchy()) return 1;
  return 0;
}

// Chooses in order of weight: the title itself, then the government, then the holder's religion.
// Sex matters only for the feudal words and culture only for Muslims.
const char* RankKey(const CTitle& title, uint32_t government, uint32_t religion, bool female, uint32_t culture) {
  const int tier = TierIndex(title);
  // Tested before the government, so this title keeps its word under a republic or a bishop too,
  // and for either sex.
  if (title.GetId() == ByzantineTitle) return "TIER_KING_EMPIRE";
  switch (government) {
    case Republican: {
      static const char* const keys[] = {"TIER_COUNT_REPUBLIC", "TIER_DUKE_REPUBLIC", "TIER_KING_REPUBLIC"};
      return keys[tier];
    }
    case Ecclesiastical:
      if (tier == 0) return "TIER_COUNT_ECCLESTICAL";
      // A kingdom gets the king's word only if it is the PAPA title. Every other ecclesiastical
      // kingdom falls back to the duke's word: tier 2 with id 1323 gives TIER_KING_ECCLESTICAL,
      // tier 2 with another id TIER_DUKE_ECCLESTICAL.
      return tier == 2 && title.GetId() == PapalTitle ? "TIER_KING_ECCLESTICAL" : "TIER_DUKE_ECCLESTICAL";
    case KnightOrder:
      return "TIER_GRANDMASTER";
    default:
      break;
  }
  // Feudal: {male, female} for county, duchy and kingdom. Muslims have no female words.
  static const char* const turkish[3][2] = {{"TIER_COUNT_TURKISH", "TIER_COUNT_TURKISH"},
                                            {"TIER_DUKE_MUSLIM", "TIER_DUKE_MUSLIM"},
                                            {"TIER_KING_TURKISH", "TIER_KING_TURKISH"}};
  static const char* const muslim[3][2] = {
      {"TIER_COUNT_MUSLIM", "TIER_COUNT_MUSLIM"}, {"TIER_DUKE_MUSLIM", "TIER_DUKE_MUSLIM"}, {"TIER_KING", "TIER_KING"}};
  static const char* const orthodox[3][2] = {
      {"TIER_COUNT", "TIER_COUNTESS"}, {"TIER_DUKE_ORTHODOX", "TIER_DUCHESS_ORTHODOX"}, {"TIER_KING", "TIER_QUEEN"}};
  static const char* const pagan[3][2] = {{"TIER_COUNT_PAGAN", "TIER_COUNTESS_PAGAN"},
                                          {"TIER_DUKE_PAGAN", "TIER_DUCHESS_PAGAN"},
                                          {"TIER_KING", "TIER_QUEEN"}};
  static const char* const western[3][2] = {
      {"TIER_COUNT", "TIER_COUNTESS"}, {"TIER_DUKE", "TIER_DUCHESS"}, {"TIER_KING", "TIER_QUEEN"}};
  const int sex = female ? 1 : 0;
  // Religions without a table of their own, Catholic among them, use the western words. A female
  // Turkish Muslim duke reads turkish[1][1], the same key as the male.
  switch (religion) {
    case RELIGION_MUSLIM:
      return culture == TurkishCulture ? turkish[tier][sex] : muslim[tier][sex];
    case RELIGION_ORTHODOX:
      return orthodox[tier][sex];
    case RELIGION_PAGAN:
      return pagan[tier][sex];
    default:
      return western[tier][sex];
  }
}

// Null where the tier has no word under that government.
const char* TierKey(const CTitle& title, uint32_t government, uint32_t religion, uint32_t culture) {
  // Follows the same order as RankKey, but names the land and not the person, so no sex is asked.
  // A new government or religion has to be added to both functions.
  const int tier = TierIndex(title);
  if (title.GetId() == ByzantineTitle) return "TIER_EMPIRE";
  switch (government) {
    case Republican: {
      static const char* const keys[] = {"TIER_COUNTY_REPUBLIC", "TIER_DUCHY_REPUBLIC", "TIER_KINGDOM_REPUBLIC"};
      return keys[tier];
    }
    case Ecclesiastical: {
      // The null holds the kingdom's place, so that tier 2 stays inside the table; GetTierText
      // turns it into an empty word.
      static const char* const keys[] = {"TIER_COUNTY_ECCLESTICAL", "TIER_DUCHY_ECCLESTICAL", nullptr};
      return keys[tier];
    }
    case KnightOrder:
      return nullptr;
    default:
      break;
  }
  static const char* const turkish[] = {"TIER_COUNTY_TURKISH", "TIER_DUCHY_MUSLIM", "TIER_KINGDOM_TURKISH"};
  static const char* const muslim[] = {"TIER_COUNTY_MUSLIM", "TIER_DUCHY_MUSLIM", "TIER_KINGDOM"};
  static const char* const orthodox[] = {"TIER_COUNTY", "TIER_DUCHY_ORTHODOX", "TIER_KINGDOM"};
  static const char* const pagan[] = {"TIER_COUNTY_PAGAN", "TIER_DUCHY_PAGAN", "TIER_KINGDOM_PAGAN"};
  static const char* const western[] = {"TIER_COUNTY", "TIER_DUCHY", "TIER_KINGDOM"};
  switch (religion) {
    case RELIGION_MUSLIM:
      return culture == TurkishCulture ? turkish[tier] : muslim[tier];
    case RELIGION_ORTHODOX:
      return orthodox[tier];
    case RELIGION_PAGAN:
      return pagan[tier];
    default:
      return western[tier];
  }
}

// Accepts null because GetUsurpPrestigeChange hands over the current holder unchecked, and a title
// may have none.
bool IsExcommunicated(const CCharacter* character) { return character && character->HasTrait(TRAIT_EXCOMMUNICATED); }

// The grab factor of a country played by the computer, by the aggressiveness setting 0..4.
float ComputerGrabFactor() {
  // The factor falls as the setting rises: at 0 a grab costs the computer 40 times the worth, at 4
  // only 3 times.
  static constexpr float factors[] = {40.0f, 20.0f, 10.0f, 5.0f, 3.0f};
  const CSettings* settings = GetSettings();
  // Without settings the level becomes 5, one past the table's last index, and so ends at the 5.0
  // fallback below.
  const uint32_t level = settings ? settings->record.aiAggressiveness : 5;
  return level < std::size(factors) ? factors[level] : 5.0f;
}

// The grab factor of any other country, by its difficulty bonus + 2 (0..4).
float PlayerGrabFactor(const CCountry& country) {
  static constexpr float factors[] = {1.0f, 3.0f, 5.0f, 10.0f, 20.0f};
  // Moves a bonus of -2..2 onto the indexes 0..4: -2 gives 1.0, 0 gives 5.0 and 2 gives 20.0. The
  // level is signed, so a bonus below -2 is caught by the lower test and gets 5.0.
  const int32_t level = country.GetDifficultyBonus() + 2;
  return level >= 0 && level < int32_t(std::size(factors)) ? factors[level] : 5.0f;
}

}  // namespace

const char* CTitle::GetName() const { return GetCountryShortName(titleId_); }

const char* CTitle::GetHolderRankText(const CCharacter* holder) const {
  // A vacant title is worded as if a male feudal Catholic held it.
  if (!holder) return Text(RankKey(*this, Feudal, RELIGION_CATHOLIC, false, 0));
  const CCountry* country = holder->GetCountry();
  // A holder without a country is worded as feudal, but his own religion, sex and culture still
  // count.
  const uint32_t government = country ? country->GetFormOfGovernment() : Feudal;
  return Text(RankKey(*this, government, holder->GetReligion(), holder->IsFemale(), holder->GetCulture()));
}

std::string CTitle::FormatHolderRank(const CCharacter* holder) const {
  return std::string(GetHolderRankText(holder)) + " " + Text("TIER_OF");
}

std::string CTitle::FormatHolderTitle(const CCharacter* holder) const {
  return FormatHolderRank(holder) + " " + GetName();
}

std::string CTitle::GetTierText(uint32_t government, uint32_t religion, uint32_t culture) const {
  // The key may be null, and a std::string must not be built from a null pointer, so an empty word
  // stands in for it.
  const char* key = TierKey(*this, government, religion, culture);
  return std::string(key ? Text(key) : "") + " " + GetName();
}

// A county is valued by the province hook. A duchy or kingdom is valued by how many titles its
// holder and his direct vassals have, so two such titles of one holder are worth the same whatever
// their tiers.
float CTitle::GetWorth() const {
  const int tier = TierIndex(*this);
  if (tier == 0) {
    const auto& value = CharacterHooks().provinceValue;
    // With no hook set a county is worth 0, which makes its grab cost and usurp loss 0 as well.
    return value ? value(titleId_) : 0.0f;
  }
  const CCharacter* holder = GetCurrentHolder();
  // The fixed worths of unheld titles equal those of a holder with 4 titles (100) or 10 titles
  // (250) at 25 each.
  if (!holder) return tier == 1 ? 100.0f : 250.0f;
  uint32_t titles = holder->GetTitles().Count();
  if (CCountry* country = holder->GetCountry()) {
    const CList<uint32_t>& vassals = country->GetVassals();
    for (auto it = vassals.Begin(); !it.IsEnd(); it.PostIncrement()) {
      // Vassals are kept as country ids. An id without a country, or a country without a ruler,
      // adds nothing.
      const CCountry* vassal = Countries[it.GetElement()];
      if (const CCharacter* ruler = vassal ? vassal->GetRuler() : nullptr) titles += ruler->GetTitles().Count();
    }
  }
  // A holder of 3 titles whose two vassal rulers have 1 and 2 is counted at 6, giving 150.
  return 25.0f * float(titles);
}

// The cost is worth times the grabber's factor times a discount. For a worth of 150 and a computer
// country at aggressiveness 2 that is 150 * 10 = 1500.
float CTitle::GetGrabCost(const CCountry& grabber) const {
  float f = 1.0f;
  const CCharacter* holder = GetCurrentHolder();
  const CCharacter* ruler = grabber.GetRuler();
  if (holder && ruler) {
    // The discount for an excommunicated holder is open to Catholic rulers alone. It is assigned
    // before the rival's half is multiplied in, so both together give 0.05 and turn 1500 into 75.
    if (IsExcommunicated(holder) && ruler->GetReligion() == RELIGION_CATHOLIC) f = 0.1f;
    if (ruler->IsRivalOf(*holder)) f *= 0.5f;
  }
  const uint32_t id = grabber.GetCountryId();
  // The range test must come first, as it guards the index into PlayerType. An id outside the
  // table is treated as not played by the computer.
  const bool computer = id < CountryTagCount && PlayerType[id] == Player::Computer;
  const float m = computer ? ComputerGrabFactor() : PlayerGrabFactor(grabber);
  return GetWorth() * m * f;
}

float CTitle::GetUsurpPrestigeChange() const {
  // Unlike the grab cost, this asks nothing about the usurper, neither religion nor rivalry. A
  // vacant title gets the full factor.
  const float f = IsExcommunicated(GetCurrentHolder()) ? 0.1f : 1.0f;
  // Negative because prestige is lost: a worth of 150 gives -150, or -15 if the holder is
  // excommunicated.
  return GetWorth() * f * -1.0f;
}
