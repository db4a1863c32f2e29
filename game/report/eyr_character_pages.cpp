/*
 * Fills tables of characters: a derived page's Select picks the people and their order, and the
 * shared base turns each into a row. The column set fixed at construction drives three places that
 * must agree: the constructor's columns, the cells AddRow appends, and the column numbers
 * GetRolloverText passes on. Selections come either from a list our country or ruler holds, or
 * from a filtered walk over the list of characters. Pages that start from our country or ruler
 * stay empty when there is none.
 */
#include "report/eyr_character_pages.h"

#include "character/attributes.h"
#include "character/character.h"
#include "character/dynasty.h"
#include "core/culture.h"
#include "core/registry.h"
#include "core/score_triple.h"
#include "country/country.h"
#include "report/eyr_picture_cells.h"
#include "report/eyr_row_actions.h"

namespace {

constexpr size_t TraitsWidth = 80;

// Null both when the id resolves to nothing and when it resolves to an object that is not a
// dynasty.
const CDynasty* DynastyOf(const CCharacter& character) {
  return dynamic_cast<const CDynasty*>(ResolveObjectId(character.GetDynastyId()));
}

bool HasRuledCountry(const CCharacter& character) {
  const CCountry* country = character.GetCountry();
  return country && country->GetRuler();
}

template <typename Test>
std::vector<CCharacter*> AllWhere(Test test) {
  // Matches keep the order of the list walked; nodes without an element are passed over first, so
  // the test can take a reference. No list gives an empty result.
  std::vector<CCharacter*> found;
  if (CCharacterList* all = AllCharacters())
    for (auto* node = all->characters.GetHeadNode(); node; node = node->next)
      if (node->element && test(*node->element)) found.push_back(node->element);
  return found;
}

}  // namespace

// The order here is the order of AddRow's cells, and each condition on the set has its twin there.
// Court and realm come to 16 columns, brides to 14: both names and the country, but no sex,
// loyalty or loyalty change.
CEyrCharacterPage::CEyrCharacterPage(const char* titleKey, ColumnSet set, int32_t page)
    : CEyrKeyedPage(titleKey, page), set_(set) {
  auto column = [this](const char* key, int32_t width) { AddKeyColumn(key, width); };
  column("EYR_FIRST_NAME", 80);
  if (set != Realm) column("EYR_LAST_NAME", 100);
  if (set != Court) column("EYR_COUNTRY", 160);
  column("EYR_CULTURE", 80);
  for (const char* key : {"EYR_RELIGION", "EYR_MARTIAL", "EYR_DIPLOMACY", "EYR_STEWARDSHIP", "EYR_INTRIGUE", "EYR_AGE"})
    column(key, 0);
  if (set != Brides) column("EYR_SEX", 0);
  column("EYR_GOLD", 50);
  column("EYR_PIETY", 0);
  column("EYR_PRESTIGE", 0);
  if (set != Brides) {
    column("EYR_LOYALTY", 0);
    column("EYR_LCHANGE", 0);
  }
  column("EYR_TRAITS", 90);
}

void CEyrCharacterPage::Fill() {
  for (CCharacter* character : Select()) AddRow(*character);
  FinishFill();
}

void CEyrCharacterPage::AddRow(CCharacter& character) {
  // 14 and 16 match the number of cells appended below; a column added to a set changes its number
  // too.
  auto row = MakeRow(set_ == Brides ? 14 : 16);
  auto text = [&row](const char* shown) { row->AddCell(std::make_unique<CEyrTextCell>(shown)); };
  auto number = [&row](int32_t n) { row->AddCell(std::make_unique<CEyrIntCell>(n)); };
  text(character.GetName());
  if (set_ != Realm) {
    // A missing dynasty still gets a cell, as skipping it would shift the later cells one column
    // to the left.
    const CDynasty* dynasty = DynastyOf(character);
    text(dynasty ? dynasty->GetName() : "");
  }
  if (set_ != Court) {
    // A character without a country keeps the column with an empty cell.
    if (const CCountry* country = character.GetCountry())
      row->AddCell(std::make_unique<CEyrCountryCell>(country->GetCountryId()));
    else
      text("");
  }
  text(CultureDisplayName(int32_t(character.GetCulture())));
  text(ReligionDisplayName(int32_t(character.GetReligion())));
  const CAttributes attributes = character.GetAttributes();
  number(attributes.GetMartial());
  number(attributes.GetDiplomacy());
  number(attributes.GetStewardship());
  number(attributes.GetIntrigue());
  number(character.GetAge());
  if (set_ != Brides) text(EyrText(character.IsFemale() ? "EYR_FEMALE" : "EYR_MALE"));
  const CScoreTriple score = character.GetScore();
  // Cut toward zero: 12.7 gold shows 12.00 $, -3.9 shows -3.00 $.
  row->AddCell(std::make_unique<CEyrMoneyCell>(float(int32_t(score.GetGold()))));
  number(int32_t(score.GetPiety()));
  number(int32_t(score.GetPrestige()));
  if (set_ != Brides) {
    // Scaled from a fraction to percent: 0.75 becomes 75.
    row->AddCell(std::make_unique<CEyrPercentCell>(character.GetLoyalty() * 100.0f));
    row->AddCell(std::make_unique<CEyrSignedPercentCell>(character.GetMonthlyLoyaltyChange() * 100.0f));
  }
  row->AddCell(std::make_unique<CEyrTraitsCell>(character.GetTraits(), int32_t(TraitsWidth)));
  row->SetTarget(character.GetId());
  AppendRow(std::move(row));
}

void CEyrCharacterPage::OnRowClicked(CEyrRow& row) { EyrRowActions::ShowCharacter(row); }

std::string CEyrCharacterPage::GetRolloverText(CEyrRow& row, int32_t x, int32_t y, size_t column) {
  // Columns count from 0: traits come last, at 13 for brides and 15 for the other sets, where 14
  // is the loyalty change.
  if (set_ == Brides) return EyrRowActions::WidgetRollover(row, x, y, column, 13);
  return EyrRowActions::CharacterRollover(row, x, y, column, 15, 14);
}

CEyrCourtPage::CEyrCourtPage() : CEyrCharacterPage("EYR_OUR_COURT", Court, PageNumber) {}

std::vector<CCharacter*> CEyrCourtPage::Select() {
  std::vector<CCharacter*> court;
  if (CCountry* country = EyrOurCountry())
    for (auto* node = country->GetCourt().GetHeadNode(); node; node = node->next)
      if (node->element) court.push_back(node->element);
  return court;
}

CEyrDynastyPage::CEyrDynastyPage() : CEyrCharacterPage("EYR_OUR_DYNASTY", Realm, PageNumber) {}

std::vector<CCharacter*> CEyrDynastyPage::Select() {
  const CCharacter* ruler = EyrOurRuler();
  // Characters without a dynasty never count as ours.
  const CDynasty* ours = ruler ? DynastyOf(*ruler) : nullptr;
  // A null here would equal the null of each character without a dynasty and let them through the
  // filter.
  if (!ours) return {};
  return AllWhere([ours](CCharacter& c) { return DynastyOf(c) == ours && c.IsAlive() && HasRuledCountry(c); });
}

CEyrRulersPage::CEyrRulersPage() : CEyrCharacterPage("EYR_REALM_RULERS", Realm, PageNumber) {}

std::vector<CCharacter*> CEyrRulersPage::Select() {
  CCountry* country = EyrOurCountry();
  CCountry* top = country ? country->GetTopLiege() : nullptr;
  if (!top) return {};
  return AllWhere([top](CCharacter& c) {
    const auto& titles = c.GetTitles();
    // Landed means that the first node of the title list holds a title; the nodes after it are not
    // looked at.
    return c.GetRealmCountry() == top && c.IsAlive() && titles.GetHeadNode() && titles.GetHeadNode()->element;
  });
}

CEyrVassalsPage::CEyrVassalsPage() : CEyrCharacterPage("EYR_OUR_VASSALS", Realm, PageNumber) {}

std::vector<CCharacter*> CEyrVassalsPage::Select() {
  std::vector<CCharacter*> vassals;
  // The list holds ids, so each is resolved first; one that does not lead to a character is
  // dropped.
  if (const CCharacter* ruler = EyrOurRuler())
    for (auto* node = ruler->GetVassals().GetHeadNode(); node; node = node->next)
      if (auto* vassal = dynamic_cast<CCharacter*>(ResolveObjectId(node->element))) vassals.push_back(vassal);
  return vassals;
}

CEyrBridesPage::CEyrBridesPage() : CEyrCharacterPage("EYR_POTENTIAL_BRIDES", Brides, PageNumber) {}

std::vector<CCharacter*> CEyrBridesPage::Select() {
  return AllWhere([](CCharacter& c) {
    // A spouse id that resolves to no character counts as unmarried.
    return c.IsAlive() && c.IsFemale() && c.IsAdult() && !dynamic_cast<CCharacter*>(ResolveObjectId(c.GetSpouseId())) &&
           HasRuledCountry(c) && c.GetReligion() <= 1;
  });
}
