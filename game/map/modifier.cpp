/*
 * Reads a block of bonuses from script, folds records together, words them as tooltip lines and
 * turns them into province income. Read fills one record, Combine merges another into it, and the
 * income methods then apply the merged factors to a province's base value and raw loyalty.
 * GetProvinceIncome collects the owner's rates through OwnerTerms and leaves the arithmetic to
 * ComputeIncome, while the base tax and potential variants start from the same EstateTaxes but
 * apply fewer factors. Estates are addressed by index throughout, in the order peasants, burghers,
 * clergy, nobles, so the shares, key tables and tax entries must keep that order.
 */
#include "map/modifier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/block_statements.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/score_income.h"
#include "core/text_database.h"
#include "core/token.h"
#include "country/character_world.h"
#include "country/country.h"
#include "map/province.h"

namespace {

// A number statement; a value that is no number (a block included) keeps the field.
bool ReadNumber(CParser& parser, float& field) {
  if (parser.rhs.id == TOKEN_OPEN_BRACE) return parser.SkipValueBlock();
  // When the text does not begin with a number, sscanf converts nothing and the field keeps its
  // value; with trailing text, as in "12abc", the leading 12 counts.
  std::sscanf(parser.rhs.text, "%f", &field);
  return true;
}

// A nested block statement read by the record's own reader; false when the input ended. A key the
// record does not know stops its reader; the rest of its block goes with it, so that its "}" does not
// end the modifier.
template <class Record>
bool ReadNested(CParser& parser, Record& record) {
  // A plain value where a block is expected is passed over: the record stays as it was and reading
  // goes on.
  if (parser.rhs.id != TOKEN_OPEN_BRACE) return true;
  const int answer = record.Read(parser);
  // The order matters: first the value of the unknown key, then what is left of the record's block
  // up to its "}". Entries read before the unknown key stay in the record.
  if (answer == -2) return parser.SkipValueBlock() && parser.SkipBlock() == 0;
  return answer != -1;
}

// The format must take one double and bring its own line end. The buffer has room for the largest
// float written out in full, about 40 characters, plus the percent suffix.
void AppendLine(std::string& out, const char* key, const char* format, float value) {
  char number[64];
  std::snprintf(number, sizeof number, format, double(value));
  out += TextDatabase().GetText(key);
  out += ' ';
  out += number;
}

// Factor lines show when they differ from 1 by more than a thousandth, as percentages.
void FactorLine(std::string& out, const char* key, float value) {
  // A factor of 1.25 prints +25 and 0.9 prints -10. A factor of 1.002 passes the test but rounds
  // to +0.
  if (std::fabs(value - 1.0f) > 0.001f) AppendLine(out, key, "%+.0f\\%%\n", (value - 1.0f) * 100.0f);
}

// Only an exact zero is left out, so an amount of 0.3 still gives a line, reading +0 in the
// default format.
void AmountLine(std::string& out, const char* key, float value, const char* format = "%+.0f\n") {
  if (value != 0) AppendLine(out, key, format, value);
}

// The estate taxes e_i = share x raw loyalty x base value.
void EstateTaxes(float baseValue, const CFourEstates& loyalty, float (&e)[CFourEstates::Count]) {
  const CFourEstates& shares = EstateTaxShares();
  // With a base value of 10 and a loyalty of 0.8 for every estate this gives 4, 2.4, 0.8 and 0.8.
  for (int i = 0; i < CFourEstates::Count; ++i) e[i] = shares.Get(i) * loyalty.Get(i) * baseValue;
}

// Gathers the owner's side of the income rule. Budget slots 1, 2 and 3 are crown duty, census tax
// and tolls; the efficiency is passed on as the country answers it, and ComputeIncome limits it.
CIncomeOwnerTerms OwnerTerms(const CCountry& owner, float demesneShift) {
  CIncomeOwnerTerms terms;
  terms.crownDuty = owner.budget[1];
  terms.censusTax = owner.budget[2];
  terms.tolls = owner.budget[3];
  terms.demesneEfficiency = owner.GetDemesneEfficiency(demesneShift);
  terms.stewardshipFactor = owner.GetGovernmentAttributes().GetStewardshipFactor();
  return terms;
}

}  // namespace

// Each case answers whether reading can go on, false meaning that the input ended inside the
// value. An unknown keyword is reported and its value skipped, so one bad line does not lose the
// rest of the block.
int CModifier::Read(CParser& parser) {
  return ReadStatements(parser, [&] {
    switch (parser.lhs.id) {
      case KW_PERCENTAGE_SCORE:
        return ReadNested(parser, percentageScore);
      case KW_PERIODIC_SCORE:
        return ReadNested(parser, periodicScore);
      case KW_PILLAGE_SCORE:
        return ReadNested(parser, pillageScore);
      case KW_PERIODIC_LOYALTY:
        return ReadNested(parser, periodicLoyalty);
      case KW_LOYALTY:
        return ReadNested(parser, loyalty);
      case KW_PERCENTAGE_BUILD_TIME:
        return ReadNumber(parser, percentageBuildTime);
      case KW_PERCENTAGE_SPEED:
        return ReadNumber(parser, percentageSpeed);
      case KW_PERCENTAGE_ASSASINATION_SUCCESS:
        return ReadNumber(parser, percentageAssasinationSuccess);
      case KW_PERCENTAGE_TRANSPORTATION_COST:
        return ReadNumber(parser, percentageTransportationCost);
      case KW_DEMESNE:
        return ReadNumber(parser, demesne);
      case KW_TOLLS:
        return ReadNumber(parser, tolls);
      case KW_SPEED:
        return ReadNumber(parser, speed);
      // Both keywords write the same field, so the later one in a block wins.
      case KW_ATTRITION:
      case KW_PERCENTAGE_ATTRITION:
        return ReadNumber(parser, attrition);
      case KW_SUPPORTABLE:
        return ReadNumber(parser, supportable);
      // Known keywords without a field here: their values are skipped without an error report.
      case KW_REGIMENT_SKILL_BONUS:
      case KW_RESEARCH_BONUS:
      case KW_CHARACTER_SKILL_BONUS:
        return parser.SkipValueBlock();
      default:
        parser.ReportError("unknown lhs in CModifier");
        return parser.SkipValueBlock();
    }
  });
}

// Factors compound, so 1.1 and 1.2 give 1.32 and not 1.3, while attrition of 0.05 and 0.02 gives
// 0.07. A new field needs its line here too, or it is lost when records are combined.
CModifier& CModifier::Combine(const CModifier& other) {
  percentageScore.MultiplyBy(other.percentageScore);
  percentageBuildTime *= other.percentageBuildTime;
  percentageSpeed *= other.percentageSpeed;
  percentageAssasinationSuccess *= other.percentageAssasinationSuccess;
  percentageTransportationCost *= other.percentageTransportationCost;
  demesne += other.demesne;
  tolls *= other.tolls;
  speed *= other.speed;
  attrition += other.attrition;
  supportable += other.supportable;
  periodicScore.Add(other.periodicScore);
  periodicLoyalty += other.periodicLoyalty;
  pillageScore.Add(other.pillageScore);
  loyalty += other.loyalty;
  return *this;
}

std::string CModifier::GetTooltipText() const {
  std::string out;
  // Gold, piety, prestige here; gold, prestige, piety in the score lines below.
  FactorLine(out, "GOLD_BONUS", percentageScore.GetGold());
  FactorLine(out, "PIETY_BONUS", percentageScore.GetPiety());
  FactorLine(out, "PRESTIGE_BONUS", percentageScore.GetPrestige());
  FactorLine(out, "BUILDTIME_BONUS", percentageBuildTime);
  FactorLine(out, "SPEED_BONUS", percentageSpeed);
  FactorLine(out, "ASSASINATION_BONUS", percentageAssasinationSuccess);
  FactorLine(out, "TOLL_MODIFIER", tolls);
  FactorLine(out, "RECRUIT_MODIFIER", speed);
  // Held as a fraction and shown in hundredths: 0.05 prints +5.
  AmountLine(out, "ATTRITION_MODIFIER", attrition * 100.0f);
  AmountLine(out, "SUPPORT_MODIFIER", supportable);
  // The sign is turned for display: a demesne shift of 0.1 prints -10.
  AmountLine(out, "DEMESNE_MODIFIER", demesne * -100.0f);
  AmountLine(out, "ABSOLUTE_GOLD_BONUS", periodicScore.GetGold());
  AmountLine(out, "ABSOLUTE_PRESTIGE_BONUS", periodicScore.GetPrestige());
  AmountLine(out, "ABSOLUTE_PIETY_BONUS", periodicScore.GetPiety());
  static const char* const PeriodicKeys[CFourEstates::Count] = {
      "PEASANTS_PERIODIC_LOYALTY_BONUS", "BURGHERS_PERIODIC_LOYALTY_BONUS", "CLERGY_PERIODIC_LOYALTY_BONUS",
      "NOBLES_PERIODIC_LOYALTY_BONUS"};
  // Periodic loyalty gets one decimal because its steps are small: 0.005 prints +0.5, where whole
  // numbers would hide the half.
  for (int i = 0; i < CFourEstates::Count; ++i)
    AmountLine(out, PeriodicKeys[i], periodicLoyalty.Get(i) * 100.0f, "%+.1f\n");
  AmountLine(out, "ABSOLUTE_PILLAGE_GOLD_BONUS", pillageScore.GetGold());
  AmountLine(out, "ABSOLUTE_PILLAGE_PRESTIGE_BONUS", pillageScore.GetPrestige());
  AmountLine(out, "ABSOLUTE_PILLAGE_PIETY_BONUS", pillageScore.GetPiety());
  static const char* const LoyaltyKeys[CFourEstates::Count] = {"PEASANTS_LOYALTY_BONUS", "BURGHERS_LOYALTY_BONUS",
                                                               "CLERGY_LOYALTY_BONUS", "NOBLES_LOYALTY_BONUS"};
  for (int i = 0; i < CFourEstates::Count; ++i) AmountLine(out, LoyaltyKeys[i], loyalty.Get(i));
  return out;
}

// 12 months under a factor of 0.8 are 9.6 and count as 9. The limit of 2.0e9 lies below the
// largest int32_t, so the conversion stays in range.
int32_t CModifier::GetBuildMonths(float constructionTime) const {
  const float months = constructionTime * percentageBuildTime;
  // Out of range of a whole number (or not a number at all) counts as no time.
  if (!(std::fabs(months) < 2.0e9f)) return 0;
  return int32_t(months);
}

// Works in a fixed order: estate taxes at the owner's rates, then the percentage factors, then
// demesne and stewardship on gold, and last the periodic score. For example, a peasant tax of 4 at
// a census rate of 0.5 is 2, a gold factor of 1.5 makes it 3, and efficiency 0.5 with stewardship
// 1.2 leaves 1.8.
CScoreIncome CModifier::ComputeIncome(float baseValue, const CFourEstates& raw, const CIncomeOwnerTerms* owner) const {
  CScoreIncome income;
  if (owner) {
    float e[CFourEstates::Count];
    EstateTaxes(baseValue, raw, e);
    income.AddToEntry(CScoreIncome::TaxPeasants, {e[0] * owner->censusTax, 0, 0});
    // Burghers pay by two toll values: the owner's rate and this record's own factor.
    income.AddToEntry(CScoreIncome::TaxBurghers, {e[1] * owner->tolls * tolls, 0, 0});
    income.AddToEntry(CScoreIncome::TaxClergy, {e[2], 0, 0});
    income.AddToEntry(CScoreIncome::TaxNobles, {e[3] * owner->crownDuty, 0, 0});
    income.MultiplyBy(percentageScore);
    // An efficiency below 0 counts as 0, so it cannot turn taxes into a loss, and one above 1
    // brings nothing extra.
    const float d = std::clamp(owner->demesneEfficiency, 0.0f, 1.0f);
    const float f = owner->stewardshipFactor * d;
    // Rebuilt entry by entry because only gold is scaled; prestige and piety carry over unchanged.
    CScoreIncome scaled;
    for (int32_t entry = 0; entry < CScoreIncome::EntryCount; ++entry) {
      const CScoreTriple part = income.GetEntry(entry);
      scaled.AddToEntry(entry, {part.GetGold() * f, part.GetPrestige(), part.GetPiety()});
    }
    income = scaled;
  }
  // Added after all scaling and outside the owner test, so buildings yield their full amount even
  // in a province without an owner.
  income.AddToEntry(CScoreIncome::Buildings, periodicScore);
  return income;
}

CScoreIncome CModifier::GetProvinceIncome(CProvince& province) const {
  const CCountry* owner = province.GetOwner();
  if (!owner) return ComputeIncome(province.GetBaseValue(), province.GetRawLoyalty(), nullptr);
  // The record's own demesne shift enters here, through the owner's efficiency; ComputeIncome does
  // not read that field itself.
  const CIncomeOwnerTerms terms = OwnerTerms(*owner, demesne);
  return ComputeIncome(province.GetBaseValue(), province.GetRawLoyalty(), &terms);
}

// Leaves out the percentage factors, demesne efficiency, stewardship and periodic score, but this
// record's toll factor still counts for the burghers. Without an owner the income stays empty.
CScoreIncome CModifier::GetProvinceBaseTaxes(CProvince& province) const {
  CScoreIncome income;
  const CCountry* owner = province.GetOwner();
  if (!owner) return income;
  float e[CFourEstates::Count];
  EstateTaxes(province.GetBaseValue(), province.GetRawLoyalty(), e);
  income.AddToEntry(CScoreIncome::TaxPeasants, {e[0] * owner->budget[2], 0, 0});
  income.AddToEntry(CScoreIncome::TaxBurghers, {e[1] * owner->budget[3] * tolls, 0, 0});
  income.AddToEntry(CScoreIncome::TaxClergy, {e[2], 0, 0});
  income.AddToEntry(CScoreIncome::TaxNobles, {e[3], 0, 0});
  return income;
}

CScoreIncome CModifier::GetProvincePotentialIncome(CProvince& province) const {
  CScoreIncome income;
  if (province.GetOwner()) {
    float e[CFourEstates::Count];
    EstateTaxes(province.GetBaseValue(), province.GetRawLoyalty(), e);
    // The estate index serves as the entry number, so the four tax entries have to come first and
    // in estate order.
    for (int32_t i = 0; i < CFourEstates::Count; ++i) income.AddToEntry(i, {e[i], 0, 0});
    income.MultiplyBy(percentageScore);
  }
  income.AddToEntry(CScoreIncome::Buildings, periodicScore);
  return income;
}

// The base value counts as gold and the pillage score goes onto the same entry: base value 10 with
// 5 pillage gold gives 15. Owner and loyalty play no part.
CScoreIncome CModifier::GetProvincePlunder(const CProvince& province) const {
  CScoreIncome income(CScoreIncome::Plunder, {province.GetBaseValue(), 0, 0});
  income.AddToEntry(CScoreIncome::Plunder, pillageScore);
  return income;
}

const CFourEstates& EstateTaxShares() {
  // The shares add up to 1, so at a loyalty of 1 for every estate the taxes together equal the
  // base value.
  static const CFourEstates shares(0.5f, 0.3f, 0.1f, 0.1f);
  return shares;
}

CModifier GetDefaultModifier() { return CModifier(); }

CScoreIncome ImprovementCostIncome(const CScoreTriple& cost) {
  return CScoreIncome(CScoreIncome::ImprovementCost, cost);
}
