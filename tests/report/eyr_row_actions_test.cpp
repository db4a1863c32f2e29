/*
 * These tests check what a double click on a report row does and what the cells with pictures
 * show. For the clicks, a hook makes the window use a test page as its page 8. A mouse event sent
 * through the main interface then reaches the page's OnRowClicked, which calls the matching row
 * action. The actions work through a shared set of replaceable steps, which a test can wrap to
 * note their order while the program's own steps still run. The cell tests build cells straight
 * from game objects and compare text, value and pictures.
 */
#include <memory>
#include <string>
#include <vector>

#include "character/trait.h"
#include "gfx/cached_image.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "report/eyr_picture_cells.h"
#include "report_game.h"
#include "ui/character_sheet.h"

namespace {
namespace eyr_row_actions_test {

namespace {

// One row on the armies page: a province, a character or a unit, with the matching standard action.
class ActionPage : public CEyrPage {
public:
  enum Kind { Province, Character, Unit };
  ActionPage(Kind kind, CObjectId target, int32_t province)
      : CEyrPage("actions", 600), kind_(kind), target_(target), province_(province) {
    AddColumn("Name", 200, nullptr);
  }
  void Fill() override {
    auto row = MakeRow(1);
    row->AddCell(std::make_unique<CEyrTextCell>("row"));
    row->SetTarget(target_);
    // A province row is opened by this number and the other two kinds by the target, so a test
    // fills in the one it needs and leaves the other null or 0.
    row->provinceId = province_;
    AppendRow(std::move(row));
    FinishFill();
  }
  void OnRowClicked(CEyrRow& row) override {
    if (kind_ == Province) EyrRowActions::ShowProvince(row);
    if (kind_ == Character) EyrRowActions::ShowCharacter(row);
    if (kind_ == Unit) EyrRowActions::ShowUnit(row);
  }

private:
  Kind kind_;
  CObjectId target_;
  int32_t province_;
};

class EyrRowActionsTest : public ReportGame {
protected:
  // The page's only row double-clicked through the main interface.
  void OpenAndDoubleClick(ActionPage::Kind kind, CObjectId target, int32_t province) {
    // The hook is set before StartGame, so that the window gets this page. The values are captured
    // by copy, because the maker stays in the hooks after this function has returned.
    ReportHooks().makePage[8] = [=] { return std::make_unique<ActionPage>(kind, target, province); };
    StartGame();
    window->Open();
    window->Draw(4);
    // The cast is unchecked and holds because the hook above put a CEyrPage in this place.
    CEyrPage& page = static_cast<CEyrPage&>(*window->GetPage(8));
    // Rows begin 33 pixels below the top and are 20 high, so 10 more is the middle of the first
    // one.
    Send(_CQZEVT_MOUSELBDOUBLECLICK_, page.GetLeft() + 20, page.GetTop() + 33 + 10);
  }
  // The program's steps, each noted before it runs.
  void WatchSteps() {
    CEyrRowSteps& steps = EyrRowSteps();
    // The steps are copied before they are replaced. The new ones must call this copy: calling
    // through the reference would make each of them call itself without end.
    const CEyrRowSteps program = steps;
    steps.selectProvince = [this, program](int32_t id) {
      noted.push_back("select " + std::to_string(id));
      program.selectProvince(id);
    };
    steps.showPanel = [this, program](int32_t panel, uint8_t noHistory) {
      noted.push_back("panel " + std::to_string(panel) + " " + std::to_string(noHistory));
      program.showPanel(panel, noHistory);
    };
    steps.setMapScroll = [this, program](int32_t x, int32_t y) {
      noted.push_back("scroll " + std::to_string(x) + "," + std::to_string(y));
      program.setMapScroll(x, y);
    };
    steps.invalidateMap = [this, program] {
      // The note is taken before the step runs and tells whether the report was still open, so a
      // redraw after closing would fail the comparison of the lists.
      noted.push_back(IsReportOpen() ? "invalidate" : "invalidate after close");
      program.invalidateMap();
    };
    steps.closeReport = [this, program] {
      noted.push_back("close");
      program.closeReport();
    };
  }

  // Kept in the fixture because the wrapped steps hold a pointer to it and may run at any time
  // during the test.
  std::vector<std::string> noted;
};

TEST_F(EyrRowActionsTest, AProvinceRowSelectsItsPanelAndTownThenClosesTheReport) {
  WatchSteps();
  OpenAndDoubleClick(ActionPage::Province, NullObjectId, 101);
  const CPoint town = GetProvince(101)->GetTownPosition();
  // The whole list is compared, so an extra step or a changed order fails as well. The second
  // number of the panel note is its noHistory argument, 0 here.
  EXPECT_EQ(noted, (std::vector<std::string>{"select 101", "panel 5 0",
                                             "scroll " + std::to_string(town.x) + "," + std::to_string(town.y),
                                             "invalidate", "close"}));
  EXPECT_FALSE(IsReportOpen());
  // The wrapped steps pass their calls on, so the game itself must have changed too and not just
  // the notes.
  EXPECT_EQ(CMapCamera::GetSelectedProvince(), 101);
  EXPECT_EQ(mi->currentPanel, 5);
}

TEST_F(EyrRowActionsTest, ACharacterRowShowsTheSheetAfterClosingTheReport) {
  CCharacter* ruler = Countries[FRAN]->GetRuler();
  OpenAndDoubleClick(ActionPage::Character, ruler->GetId(), 0);
  EXPECT_FALSE(IsReportOpen());
  ASSERT_NE(GetCharacterSheet(), nullptr);
  EXPECT_EQ(GetCharacterSheet()->GetShownCharacter(), ruler);
  EXPECT_TRUE(CCharacterSheet::IsShown());
}

TEST_F(EyrRowActionsTest, AUnitRowSelectsTheUnitAloneAndClosesTheReport) {
  CUnit* unit = Countries[FRAN]->GetUnits().GetHeadNode()->element;
  WatchSteps();
  OpenAndDoubleClick(ActionPage::Unit, unit->GetId(), 0);
  EXPECT_FALSE(IsReportOpen());
  // A count of 1 shows that the unit is the whole selection and was not added to an earlier one.
  ASSERT_EQ(mi->GetSelection().Count(), 1u);
  EXPECT_EQ(mi->GetSelection().GetHeadNode()->element, unit);
  EXPECT_EQ(noted.back(), "close");
}

TEST_F(EyrRowActionsTest, ARowWhoseObjectIsGoneDoesNothing) {
  struct Case {
    ActionPage::Kind kind;
    CObjectId target;
    int32_t province;
  };
  // The first two targets name no live object and the last row has province 0, which stands for
  // none.
  for (const Case& c : {Case{ActionPage::Character, CObjectId(6, 999999), 0},
                        Case{ActionPage::Unit, CObjectId(4712, 999999), 0}, Case{ActionPage::Province, {}, 0}}) {
    SCOPED_TRACE(int(c.kind));
    // The round before leaves the report open, as its last check demands, so it is closed before
    // the page is made again.
    window->Close();
    OpenAndDoubleClick(c.kind, c.target, c.province);
    // Each of the three actions closes the report when it succeeds, so a report that is still open
    // shows that the row was given up.
    EXPECT_TRUE(IsReportOpen());
  }
}

// BYZA's view of its neighbours.
class EyrPictureCells : public ReportGame {
protected:
  EyrPictureCells() : ReportGame(1271) {}
};

TEST_F(EyrPictureCells, CountryCellsTakeTheColourOfTheirStandingWithThePlayedCountry) {
  ASSERT_EQ(GetMainInterface()->GetCountryId(), 1271u);
  // The wars of the scenario as the first day finds them.
  Globals().RebuildWarFlags();
  struct Case {
    uint32_t id;
    const char* colour;
  };
  for (const Case& c : {Case{1395, "%006"}, Case{1208, "%060"}, Case{1271, "%067"}, Case{FRAN, "%777"}}) {
    SCOPED_TRACE(c.id);
    CEyrCountryCell cell(c.id);
    // The text is a space, the colour code and the name, so the cell of 1271 reads " %067"
    // followed by the country's name.
    EXPECT_EQ(std::string(cell.GetText()), std::string(" ") + c.colour + Countries[c.id]->GetName());
    auto* arms = dynamic_cast<CCoatOfArmsWidget*>(cell.GetWidget());
    ASSERT_NE(arms, nullptr);
    EXPECT_EQ(arms->GetCountryId(), c.id);
    EXPECT_EQ(arms->GetZoomShift(), CEyrCountryCell::ArmsZoomShift);
  }
  // Neither a country nor a held title: the tag's own name, uncoloured.
  CEyrCountryCell nobody(1410);
  const char* name = GetCountryName(1410);
  // The name may be null, and a std::string must not be built from a null pointer.
  EXPECT_EQ(std::string(nobody.GetText()), std::string(" %777") + (name ? name : ""));
}

TEST_F(EyrPictureCells, ATraitsCellCountsItsIconsAndTheOtherIconCellsStayEmpty) {
  CCharacter* ruler = Countries[1271]->GetRuler();
  const CTraitSet traits = ruler->GetTraits();
  int32_t count = 0;
  for (uint32_t id = 0; id < TraitCount; ++id) count += traits.Has(id) ? 1 : 0;
  // If the ruler had no traits, the checks below would also hold for a cell that made no icons at
  // all.
  ASSERT_GT(count, 0);
  CEyrTraitsCell cell(traits, 120);
  // The value is the number of icons. The text stays empty, so the value is what such a column has
  // to sort by.
  EXPECT_FLOAT_EQ(cell.GetValue(), float(count));
  EXPECT_STREQ(cell.GetText(), "");
  EXPECT_EQ(cell.GetBox()->GetCount(), size_t(count));
  // Without the effect and claim icons' makers, empty boxes of value 0.
  CEyrEffectsCell effects(GetProvince(496)->GetEffectSet(), 120);
  EXPECT_EQ(effects.GetBox()->GetCount(), 0u);
  EXPECT_FLOAT_EQ(effects.GetValue(), 0.0f);
  CEyrClaimsCell claims({CObjectId(11, 1208)}, 120);
  EXPECT_EQ(claims.GetBox()->GetCount(), 0u);
}

// Realms and their rulers' traits, rebuilt at each showing.
class RealmsPage : public CEyrPage {
public:
  RealmsPage() : CEyrPage("realms", 600) {
    AddColumn("Realm", 200, nullptr);
    AddColumn("Traits", 200, nullptr);
  }
  void Fill() override {
    // Both kinds of picture cell are made anew for each showing, two rows at a time, so a picture
    // not given back would add up quickly.
    for (uint32_t id : {1271u, 1395u}) {
      auto row = MakeRow(2);
      row->AddCell(std::make_unique<CEyrCountryCell>(id));
      row->AddCell(std::make_unique<CEyrTraitsCell>(Countries[id]->GetRuler()->GetTraits(), 150));
      AppendRow(std::move(row));
    }
    FinishFill();
  }
};

TEST_F(EyrPictureCells, APageFilledAndHiddenManyTimesHoldsNoMorePictures) {
  ReportHooks().makePage[8] = [] { return std::make_unique<RealmsPage>(); };
  StartGame();
  window->Open();
  window->Draw(4);
  window->Close();
  // The count is taken after one full round of opening, drawing and closing, so pictures that are
  // loaded once and kept are already in it. If a later round left even one entry behind, the cache
  // would have 1000 more at the end.
  const int32_t pictures = CPictureCache::EntryCount();
  for (int i = 0; i < 1000; ++i) {
    window->Open();
    window->Close();
  }
  EXPECT_EQ(CPictureCache::EntryCount(), pictures);
  // Closing the window must also empty the page, or the last rows would go on holding their
  // pictures.
  EXPECT_EQ(static_cast<CEyrPage*>(window->GetPage(8))->GetRows().Count(), 0u);
}

}  // namespace

}  // namespace eyr_row_actions_test
}  // namespace
