/*
 * Fills four tables on inheritances, held titles, claims and foreign relations, with our ruler and
 * country looked up afresh in each Fill(). Rows hold realm cells, texts and numbers in the column
 * order set by the constructor, plus one character as target, whose sheet the shared
 * OnRowClicked() opens. Which character that is differs by table: the title's holder, our ruler,
 * the claimer or the foreign ruler. FinishFill() ends each fill, also when no ruler or country was
 * found and no row was added.
 */
#include "report/eyr_title_pages.h"

#include <vector>

#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/registry.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "report/eyr_picture_cells.h"
#include "report/eyr_row_actions.h"

namespace {

void AddTitleText(CEyrRow& row, const char* text) { row.AddCell(std::make_unique<CEyrTextCell>(text)); }

// A character's country as a realm cell; an empty text without one, so the columns stay aligned.
void AddCountryOf(CEyrRow& row, const CCharacter* character) {
  const CCountry* country = character ? character->GetCountry() : nullptr;
  if (country)
    row.AddCell(std::make_unique<CEyrCountryCell>(country->GetCountryId()));
  else
    AddTitleText(row, "");
}

// Dynasties are compared as resolved objects, so a missing one is null and two missing ones would
// look equal. The caller must rule out null on one side first.
const CIdentifiedObject* DynastyOf(const CCharacter& character) { return ResolveObjectId(character.GetDynastyId()); }

CTitle* TitleOf(uint32_t id) {
  ICharacterWorld* world = CharacterWorld();
  return world ? world->GetTitle(id) : nullptr;
}

}  // namespace

void CEyrTitleTablePage::OnRowClicked(CEyrRow& row) { EyrRowActions::ShowCharacter(row); }

CEyrInheritancePage::CEyrInheritancePage() : CEyrTitleTablePage("EYR_POSSIBLE_INHERITANCES", PageNumber) {
  AddKeyColumn("EYR_TITLE", 200);
  AddKeyColumn("EYR_CURHOLDER", 200);
  AddKeyColumn("EYR_ORDER", 0);
  AddKeyColumn("EYR_WHO", 180);
}

void CEyrInheritancePage::Fill() {
  const CCharacter* ruler = EyrOurRuler();
  // Characters without a dynasty never count as ours.
  const CIdentifiedObject* ours = ruler ? DynastyOf(*ruler) : nullptr;
  if (ours)
    for (uint32_t id = 0; id < CountryTagCount; ++id) {
      const CTitle* title = TitleOf(id);
      CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
      if (!holder) continue;
      CList<CObjectId> heirs;
      int32_t place = 0;
      for (auto* node = holder->GetHeirs(heirs).GetHeadNode(); node; node = node->next) {
        // Counted before the tests below, so heirs of other dynasties and unresolved ones keep
        // their place: if the first two are such and the third is ours, the row shows 3.
        ++place;
        auto* heir = dynamic_cast<CCharacter*>(ResolveObjectId(node->element));
        if (!heir || DynastyOf(*heir) != ours) continue;
        auto row = MakeRow(4);
        row->AddCell(std::make_unique<CEyrCountryCell>(id));
        AddCountryOf(*row, holder);
        row->AddCell(std::make_unique<CEyrIntCell>(place));
        AddTitleText(*row, heir->FormatDisplayName().c_str());
        // The target is the present holder, not the heir named in the row.
        row->SetTarget(holder->GetId());
        AppendRow(std::move(row));
        // Stops at our best placed heir, which keeps it to one row per title.
        break;
      }
    }
  FinishFill();
}

CEyrTitlesPage::CEyrTitlesPage() : CEyrTitleTablePage("EYR_OUR_TITLES", PageNumber) {
  AddKeyColumn("EYR_TITLE", 200);
  AddKeyColumn("EYR_TIER", 100);
  AddKeyColumn("EYR_CLAIMS", 300);
}

void CEyrTitlesPage::Fill() {
  if (CCharacter* ruler = EyrOurRuler())
    for (auto* node = ruler->GetTitles().GetHeadNode(); node; node = node->next) {
      const CTitle* title = node->element;
      if (!title) continue;
      auto row = MakeRow(3);
      row->AddCell(std::make_unique<CEyrCountryCell>(title->GetId()));
      AddTitleText(*row, title->GetTier() ? title->GetTier()->GetName() : "");
      // Ids are gathered because the claims cell takes ids, not pointers. Null entries are
      // dropped, and a title without claims still gets its cell.
      std::vector<CObjectId> claims;
      for (auto* claim = title->GetClaims().GetHeadNode(); claim; claim = claim->next)
        if (claim->element) claims.push_back(claim->element->GetId());
      row->AddCell(std::make_unique<CEyrClaimsCell>(claims, 280));
      row->SetTarget(ruler->GetId());
      AppendRow(std::move(row));
    }
  FinishFill();
}

std::string CEyrTitlesPage::GetRolloverText(CEyrRow& row, int32_t x, int32_t y, size_t column) {
  return EyrRowActions::WidgetRollover(row, x, y, column, ClaimsColumn);
}

CEyrClaimsPage::CEyrClaimsPage() : CEyrTitleTablePage("EYR_OUR_CLAIMS", PageNumber) {
  AddKeyColumn("EYR_TITLE", 200);
  AddKeyColumn("EYR_CURHOLDER", 200);
  AddKeyColumn("EYR_CLAIMER", 200);
  AddKeyColumn("EYR_AGE", 0);
}

// Appends rows without finishing the table, so that Fill() can call it for the ruler and then per
// courtier before the one FinishFill().
void CEyrClaimsPage::AddClaims(CCharacter& claimer) {
  for (auto* node = claimer.GetClaims().GetHeadNode(); node; node = node->next) {
    // The character's list holds ids, and one that gives no claim is skipped.
    const CClaim* claim = CClaim::FromObjectId(node->element);
    if (!claim) continue;
    const CTitle* title = claim->GetTitle();
    auto row = MakeRow(4);
    row->AddCell(std::make_unique<CEyrCountryCell>(claim->GetTitleId()));
    AddCountryOf(*row, title ? title->GetCurrentHolder() : nullptr);
    AddTitleText(*row, claimer.FormatFullName().c_str());
    row->AddCell(std::make_unique<CEyrIntCell>(claim->GetAge().year));
    row->SetTarget(claimer.GetId());
    AppendRow(std::move(row));
  }
}

void CEyrClaimsPage::Fill() {
  if (CCharacter* ruler = EyrOurRuler()) AddClaims(*ruler);
  if (CCountry* country = EyrOurCountry())
    for (auto* node = country->GetCourt().GetHeadNode(); node; node = node->next)
      if (node->element) AddClaims(*node->element);
  FinishFill();
}

CEyrRelationsPage::CEyrRelationsPage() : CEyrTitleTablePage("EYR_RELATIONS", PageNumber) {
  AddKeyColumn("EYR_TITLE", 200);
  AddKeyColumn("EYR_RULER", 200);
  AddKeyColumn("EYR_RELATION", 100);
  AddKeyColumn("EYR_STATUS", 100);
}

void CEyrRelationsPage::Fill() {
  CCountry* ours = EyrOurCountry();
  const CCharacter* ourRuler = EyrOurRuler();
  if (ours)
    for (uint32_t id = 0; id < CountryTagCount; ++id) {
      CCountry* other = Countries[id];
      CCharacter* ruler = other ? other->GetRuler() : nullptr;
      // Leaves out countries without a ruler, our own, and those whose ruler has an empty demesne.
      // The ruler is also null for an empty slot, so that test must come first: it guards the call
      // on other.
      if (!ruler || other == ours || other->CountRulerDemesne() == 0) continue;
      auto row = MakeRow(4);
      row->AddCell(std::make_unique<CEyrCountryCell>(id));
      AddTitleText(*row, ruler->FormatDisplayName().c_str());
      row->AddCell(std::make_unique<CEyrIntCell>(int32_t(ours->GetRelation(id))));
      // War is tested first, so a country at war with us shows as such even if the rulers are also
      // allied. Without a ruler of our own the alliance is not tested, and the text is empty
      // unless there is war.
      const char* status = ours->IsAtWarWith(*other)                          ? EyrText("EYR_ATWAR")
                           : ourRuler && ourRuler->IsAlliedWith(*ruler) ? EyrText("EYR_ALLIED")
                                                                        : "";
      AddTitleText(*row, status);
      row->SetTarget(ruler->GetId());
      AppendRow(std::move(row));
    }
  FinishFill();
}
