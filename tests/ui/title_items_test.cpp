// The title and trait items of the list boxes in the 1066 game played as FRAN: a title's arms take the
// player to the actions window of its country, a trait's icon gives the trait's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "character/coat_of_arms.h"
#include "character/title.h"
#include "character/trait.h"
#include "country/country_tag.h"
#include "events/input_event.h"
#include "gfx/graphic_element.h"
#include "main_interface_game.h"
#include "map/map_view.h"
#include "ui/character_sheet.h"
#include "ui/title_items.h"
#include "ui/ui_hooks.h"

namespace {
namespace title_items_test {

namespace {

// Feeds mouse events straight to title and trait items and reads the outcome from the main
// interface, the map camera and the items' own elements. The title tests first set a panel, a
// viewed country and a selected province that a working click would change, or must leave alone,
// so the starting state can be told from the result. That state lives in mi and the static
// CMapCamera, which is why it is set before each click. The last test builds no item itself but
// checks those the character sheet has made.
class TitleItems : public MainInterfaceGame {
protected:
  // A click on the item's picture standing at (300, 300): pointer move, press, release.
  static int Click(CListItem& item) {
    CGraphicElement* element = item.GetElement();
    element->SetPosition(300, 300);
    // The middle of the picture, whatever its size: an element 16 wide gives x = 300 + 16 / 2 =
    // 308.
    const int32_t x = 300 + element->GetWidth() / 2, y = 300 + element->GetHeight() / 2;
    InputState().currentPosition = {x, y};
    item.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, x, y));
    item.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    // Only the answer to the release is returned; those to the move and the press are dropped.
    return item.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }
};

TEST_F(TitleItems, ArmsOfALiveCountryOpenItsActionsWindowOnItsCapital) {
  const struct {
    uint32_t title;
    int32_t capital;
  } cases[] = {{FLAN, 121}, {FRAN, 101}};  // the player's own title opens his own country's window
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Set anew in each pass: after FLAN the actions panel is already showing, and without this the
    // FRAN pass could not tell that its own click opened it.
    mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
    mi->SetViewedCountry(Countries[NORM]);
    const size_t history = mi->GetHistory().size();
    CMapCamera::SelectProvince(105);
    CTitleItem item(CTitle::Get(c.title));
    ASSERT_NE(item.GetArms(), nullptr);
    EXPECT_EQ(item.GetArms()->GetCountryId(), c.title);
    EXPECT_EQ(item.RolloverText({}), CTitle::Get(c.title)->GetName());
    EXPECT_EQ(item.SecondRolloverText({}), "");

    // The arms of a vacant title answer 3 as well, so this value does not show that the window
    // opened; the checks after it do.
    EXPECT_EQ(Click(item), 3);
    EXPECT_EQ(CMapCamera::GetSelectedProvince(), c.capital);
    // Centred: scrolling to the capital's centre again moves nothing.
    const CPoint centre = CMapCamera::GetMapCentre();
    const CPoint capital = CMapCamera::GetProvinceCentre(uint32_t(c.capital));
    CMapCamera::SetMapScroll(capital.x, capital.y);
    EXPECT_EQ(CMapCamera::GetMapCentre().x, centre.x);
    EXPECT_EQ(CMapCamera::GetMapCentre().y, centre.y);
    EXPECT_EQ(mi->GetViewedCountry(), Countries[c.title]);
    EXPECT_EQ(mi->currentPanel, CPanelOwner::ActionsPanel);
    EXPECT_EQ(mi->GetHistory().size(), history) << "shown without history";
  }
}

TEST_F(TitleItems, ATitleWithoutCountryLeavesTheClickToTheArms) {
  const uint32_t anjou = CountryIdOfTag("ANJO");
  ASSERT_NE(anjou, 0u);
  ASSERT_EQ(Countries[anjou], nullptr) << "the duchy of Anjou is vacant in 1066";
  // Paris: the land province panel shows an owned province.
  CMapCamera::SelectProvince(101);
  mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
  mi->SetViewedCountry(Countries[NORM]);
  // Selected after the panel is shown, so that 105 and not 101 is what the click must leave
  // selected.
  CMapCamera::SelectProvince(105);
  const CPoint centre = CMapCamera::GetMapCentre();
  CTitleItem item(CTitle::Get(anjou));
  ASSERT_NE(item.GetElement(), nullptr);
  const auto* arms = dynamic_cast<const CCoatOfArmsWidget*>(item.GetElement());
  ASSERT_NE(arms, nullptr);
  EXPECT_EQ(arms->GetShape(), CCoatOfArmsWidget::Duchy);
  // Emptied just before the click, so that a sound found afterwards was played by it.
  sound_->played.clear();

  EXPECT_EQ(Click(item), 3) << "the arms' own answer to the release";
  EXPECT_NE(std::find(sound_->played.begin(), sound_->played.end(), CCoatOfArmsWidget::ClickSound),
            sound_->played.end());
  EXPECT_EQ(CMapCamera::GetSelectedProvince(), 105);
  EXPECT_EQ(CMapCamera::GetMapCentre().x, centre.x);
  EXPECT_EQ(mi->GetViewedCountry(), Countries[NORM]);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::LandProvincePanel);
}

TEST_F(TitleItems, ATraitItemShowsItsTraitsFrameAndItsTextsFollowTheFrame) {
  // The first and last ids, 0 and TraitCount - 1, are the ends of the frame range; one named trait
  // is tried besides.
  for (uint32_t id : {0u, uint32_t(TRAIT_BASTARD), TraitCount - 1}) {
    SCOPED_TRACE(id);
    CTraitItem item(*GetTrait(id));
    CGraphicElement* icon = item.GetElement();
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(icon->GetImageName(), CTraitItem::IconFile) << "the sample's picture, not the placeholder";
    EXPECT_EQ(icon->GetFrameCount(), int32_t(TraitCount));
    EXPECT_EQ(icon->GetWidth(), 16) << "the sample's frames, small enough for a row of the report";
    EXPECT_EQ(icon->GetFrame(), int32_t(id));
    EXPECT_EQ(item.RolloverText({}), GetTrait(id)->GetNameText());
    EXPECT_EQ(item.SecondRolloverText({}), GetTrait(id)->GetDescText());
    EXPECT_EQ(item.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, icon->GetX() + 4, icon->GetY() + 4)), 0);
    // The frame is the only record of the trait.
    icon->SetFrame(int32_t(TRAIT_CRUSADER));
    EXPECT_EQ(item.RolloverText({}), GetTrait(TRAIT_CRUSADER)->GetNameText());
    EXPECT_EQ(item.SecondRolloverText({}), GetTrait(TRAIT_CRUSADER)->GetDescText());
  }
  // Were these two names equal, the name check after SetFrame would pass for trait 0 even with an
  // item that kept its first trait.
  EXPECT_NE(std::string(GetTrait(0)->GetNameText()), GetTrait(TRAIT_CRUSADER)->GetNameText());
}

TEST_F(TitleItems, TheCharacterSheetShowsTheRulersTraitsAsTraitItems) {
  CCharacter* king = Ruler();
  CCharacterSheet& sheet = *GetCharacterSheet();
  sheet.ShowCharacter(*king);
  sheet.Open();
  uint32_t traits = 0;
  for (uint32_t id = 0; id < TraitCount; ++id) traits += king->HasTrait(id);
  // With no traits the box could be empty and the loop below would check nothing.
  ASSERT_GT(traits, 0u);
  ASSERT_EQ(sheet.GetTraitsBox()->GetCount(), traits);
  for (size_t i = 0; i < traits; ++i) {
    auto* item = dynamic_cast<CTraitItem*>(sheet.GetTraitsBox()->GetItem(i));
    ASSERT_NE(item, nullptr);
    // The frame is the trait's id, so it leads from the item back to the king.
    EXPECT_TRUE(king->HasTrait(uint32_t(item->GetElement()->GetFrame())));
  }
}

}  // namespace

}  // namespace title_items_test
}  // namespace
