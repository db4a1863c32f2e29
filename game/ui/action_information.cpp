#include "ui/action_information.h"

#include <cstdint>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/list.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "gfx/scroll_list.h"

namespace {

constexpr uint32_t PapacyCountryId = 1323;  // PAPA
constexpr uint16_t PureWhite = 0xFFFF;

// The country's budget levels, in the order of CCountry::budget.
enum BudgetLevel { Scutage, CrownDuty, CensusTax, Tolls, Upkeep, Church };

std::string FullName(const CCharacter* character) { return character ? character->FormatFullName() : std::string(); }

// "A, B and C": ", " between the names, the text of INVAND before the last.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    joined += names[i];
    const size_t left = names.size() - i;
    if (left > 2)
      joined += ", ";
    else if (left == 2)
      joined += Text("INVAND");
  }
  return joined;
}

// "A and B and C": INVAND between every two titles.
std::string JoinTitles(const std::vector<std::string>& titles) {
  std::string joined;
  for (size_t i = 0; i < titles.size(); ++i) {
    if (i > 0) joined += Text("INVAND");
    joined += titles[i];
  }
  return joined;
}

// The yearly balance of the treasury, in single precision as the budget window sums it.
float BudgetBalance(CCountry& country) {
  const float scutage = country.GetScutage();
  const float crownDuty = country.GetCrownDuty();
  const float demesne = country.GetDemesneIncome();
  const float census = country.GetCensusTax();
  const float tolls = country.GetTolls();
  const float upkeep = country.GetUpkeep();
  const float church = country.GetChurchCost();
  const float duty = country.GetDuty();
  const float* level = country.budget;
  float balance = scutage * level[Scutage];
  balance += crownDuty * level[CrownDuty];
  balance += demesne;
  balance += census * level[CensusTax];
  balance += tolls * level[Tolls];
  balance -= upkeep * level[Upkeep];
  balance -= church * level[Church];
  balance -= duty;
  return balance;
}

// The titles the ruler claims whose current holder is (inside true) or is not (inside false) a character
// of the country, styled as the ruler would hold them, in the order of his claim list. Claims on titles
// that nobody holds now are left out.
std::vector<std::string> ClaimedTitles(const CCharacter* claimant, const CCountry& country, bool inside) {
  std::vector<std::string> titles;
  if (!claimant) return titles;
  for (auto it = claimant->GetClaims().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CClaim* claim = CClaim::FromObjectId(it.GetElement());
    CTitle* title = claim ? claim->GetTitle() : nullptr;
    const CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
    if (!holder) continue;
    if ((holder->GetCountry() == &country) == inside) titles.push_back(title->FormatHolderTitle(claimant));
  }
  return titles;
}

// The names of the countries of the characters, in list order; characters or countries that are gone are
// left out.
std::vector<std::string> CountryNames(const std::vector<const CCharacter*>& characters) {
  std::vector<std::string> names;
  for (const CCharacter* character : characters)
    if (const CCountry* country = character ? character->GetCountry() : nullptr) names.emplace_back(country->GetName());
  return names;
}

// The text, then the rule under it.
void AddSection(CScrollList& list, const std::string& text) {
  list.AddText(text.c_str());
  auto* rule = new CSeparatorLine();
  rule->target = list.GetTarget();
  list.AddTail(rule);
}

}  // namespace

void FillActionInformation(CScrollList& list, CCountry& viewed, CCountry& player) {
  DeleteAll<CTextWidget>(list);
  list.colour = PureWhite;
  list.centre = 0;
  list.shadow = 0;

  CCharacter* ruler = viewed.GetRuler();
  CCharacter* ownRuler = player.GetRuler();
  const bool own = &viewed == &player;

  // 1. The realm, its ruler's demesne and the treasury.
  AddSection(list, FormatPattern(Text("AINFO_TOP"), {viewed.GetName(), int32_t(viewed.CountRulerDemesne()),
                                                     FullName(ruler), double(BudgetBalance(viewed))}));

  // 2. What it thinks of us.
  if (!own)
    AddSection(list, FormatPattern(Text("IWCOU_RELATION"), {double(player.GetRelation(viewed.GetCountryId()))}));

  // 3. Who holds the Holy See.
  if (viewed.GetCountryId() == PapacyCountryId) {
    const auto& controllerOf = CountryHooks().papalController;
    if (const CCharacter* controller = controllerOf ? controllerOf() : nullptr) {
      const CCountry* country = controller->GetCountry();
      AddSection(list, FormatPattern(Text("AINFO_PAPACY"), {FullName(controller), country ? country->GetName() : ""}));
    }
  }

  // 4. Its place in another realm; our own vassals' loyalty. A realm without ruler is nobody's fief.
  if (ruler && !viewed.IsIndependent()) {
    const CCountry* top = viewed.GetTopLiege();
    const CCharacter* liege = ruler->GetLiege();
    std::string text = FormatPattern(Text("AINFO_ISVASSAL"), {top ? top->GetName() : "", FullName(ruler),
                                                              liege ? liege->FormatDisplayName() : std::string()});
    if (liege && liege == ownRuler) text += FormatPattern(Text("AINFO_LOYALINFO"), {ruler->GetLoyaltyLevelText()});
    AddSection(list, text);
  }

  // 5. Its enemies, by id.
  if (viewed.atWar) {
    std::vector<std::string> enemies;
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (viewed.atWarWith[id])
        if (const CCountry* enemy = Countries[id]) enemies.emplace_back(enemy->GetName());
    if (!enemies.empty()) AddSection(list, Text("AINFO_WAR") + JoinNames(enemies));
  }

  // 6 and 7. Allies and vassals by their countries. Like the wars, a list whose countries are all gone
  // is left out.
  if (ruler) {
    std::vector<const CCharacter*> allies;
    for (auto it = ruler->allies.Begin(); !it.IsEnd(); it.PostIncrement()) allies.push_back(it.GetElement());
    const std::vector<std::string> allyNames = CountryNames(allies);
    if (!allyNames.empty()) AddSection(list, Text("AINFO_ALLIES") + JoinNames(allyNames));

    std::vector<const CCharacter*> vassals;
    for (auto it = ruler->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement())
      vassals.push_back(CCharacter::FromObjectId(it.GetElement()));
    const std::vector<std::string> vassalNames = CountryNames(vassals);
    if (!vassalNames.empty()) AddSection(list, Text("AINFO_VASSAL") + JoinNames(vassalNames));
  }

  // 8 to 10. The claims either ruler holds on the other's lands, or ours beyond our realm.
  if (!own) {
    const std::vector<std::string> ours = ClaimedTitles(ownRuler, viewed, true);
    if (!ours.empty()) AddSection(list, Text("AINFO_OURCLAIMS") + JoinTitles(ours));
    const std::vector<std::string> theirs = ClaimedTitles(ruler, viewed, false);
    if (!theirs.empty())
      AddSection(list, FormatPattern(Text("AINFO_THEIRCLAIMS"), {FullName(ruler)}) + JoinTitles(theirs));
  } else {
    const std::vector<std::string> ours = ClaimedTitles(ownRuler, player, false);
    if (!ours.empty()) AddSection(list, Text("AINFO_OTHERCLAIMS") + JoinTitles(ours));
  }

  list.ScrollToTop();
}
