/*
 * Opens the character sheet on people of the sample game and compares its boxes, texts, history,
 * tooltips and clicks with the game's own data. GetCharacterSheet makes the sheet when there is
 * none and otherwise returns the standing one, so repeated openings in a test share one object and
 * one history. Portraits are read back as handles, which lets content and order be compared by
 * value. Changes made directly to a character reach the boxes through Rebuild, while Draw settles
 * the sheet's position and the state of its BACK button.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "character/claim.h"
#include "character/coat_of_arms.h"
#include "character/portrait.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/simple_event.h"
#include "gfx/handler_group.h"
#include "gfx/screen_root.h"
#include "map/province.h"
#include "sample_game.h"
#include "ui/portrait_icon.h"

namespace {
namespace character_sheet_test {

namespace {

// The handles of the portraits of a box, in the box's order.
std::vector<CObjectId> Shown(const CListBox* box) {
  // A missing box gives an empty list. Items that are not portraits are passed over, so the result
  // can be shorter than the box's count.
  std::vector<CObjectId> ids;
  if (!box) return ids;
  for (size_t i = 0; i < box->GetCount(); ++i)
    if (auto* icon = dynamic_cast<CPortraitIcon*>(box->GetItem(i))) ids.push_back(icon->GetCharacterId());
  return ids;
}

// A null character counts as not shown, so a missing ruler fails an EXPECT_TRUE instead of being
// dereferenced. An EXPECT_FALSE would pass with null, so callers check the pointer beforehand.
bool IsShownIn(const CListBox* box, const CCharacter* who) {
  for (const CObjectId& id : Shown(box))
    if (who && id == who->GetId()) return true;
  return false;
}

// The helpers give and take points in window coordinates, and ClickAt adds the sheet's position.
// Elements must have been drawn before PointOn reads their places, which OpenOn sees to.
class Sheet : public SampleGameTest {
protected:
  // Shown and drawn once, so that it stands at its place.
  CCharacterSheet& OpenOn(CCharacter& who) {
    // When a test calls this again, the same sheet is reused and a different character is added to
    // its history.
    CCharacterSheet& sheet = *GetCharacterSheet();
    sheet.ShowCharacter(who);
    sheet.Open();
    sheet.Draw(0);
    return sheet;
  }

  // A click at a point of the window, as the screen root passes it on: pointer move, press, release.
  static int ClickAt(CCharacterSheet& sheet, int32_t x, int32_t y) {
    // With the sheet at (260, 60), the window point (174, 92) becomes the screen point (434, 152).
    // The shared input state gets the same point as the events, so both sources of the pointer
    // position agree.
    const int32_t sx = sheet.GetX() + x, sy = sheet.GetY() + y;
    InputState().currentPosition = {sx, sy};
    sheet.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, sx, sy));
    sheet.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, sx, sy));
    // Only the answer to the release is returned; the answers to the move and the press are
    // dropped.
    return sheet.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, sx, sy));
  }
  // A point inside the portrait of the item, in window coordinates, right of where the item before it
  // overlaps it (until the pointer moves, the earlier of two overlapping items lies on top).
  static CPoint PointOn(const CListBox* box, size_t index) {
    // The index is not checked here, so the caller has to know that the item exists.
    CGraphicElement* element = box->GetItem(index)->GetElement();
    return {element->GetX() + element->GetWidth() - 10, element->GetY() + 20};
  }

  // A living courtier of FRAN without titles.
  CCharacter* UntitledCourtier() const {
    // Takes the first match in court order and skips minors as well. The result is null when
    // nobody fits, which is why the tests assert it before use.
    const CList<CCharacter*>& court = Countries[FRAN]->GetCourt();
    for (auto it = court.Begin(); !it.IsEnd(); it.PostIncrement())
      if (it.GetElement()->GetTitles().IsEmpty() && it.GetElement()->IsAlive() && it.GetElement()->IsAdult())
        return it.GetElement();
    return nullptr;
  }
};

}  // namespace

TEST_F(Sheet, TheFrenchKingsRelations) {
  CCharacter* king = RulerOf(FRAN);
  ASSERT_NE(king, nullptr);
  CCharacterSheet& sheet = OpenOn(*king);
  EXPECT_EQ(sheet.GetShownCharacter(), king);
  EXPECT_EQ(Shown(sheet.GetBox(CCharacterSheet::PortraitBox)), std::vector<CObjectId>{king->GetId()});
  EXPECT_EQ(sheet.GetBox(CCharacterSheet::LiegeBox)->GetCount(), 0u);
  EXPECT_EQ(sheet.GetBox(CCharacterSheet::SiblingsBox)->GetCount(), 1u);
  EXPECT_EQ(sheet.GetBox(CCharacterSheet::SpousesBox)->GetCount(), 1u);
  // Five children: the bastard among them, and the daughter married into Flanders.
  const std::vector<CObjectId> children = Shown(sheet.GetBox(CCharacterSheet::ChildrenBox));
  // The counts belong to the sample game's family and change with its data.
  ASSERT_EQ(children.size(), 5u);
  int bastards = 0, inFlanders = 0;
  for (const CObjectId& child : children) {
    bastards += CCharacter::FromObjectId(child)->HasTrait(TRAIT_BASTARD);
    // The married daughter belongs to another country and is still listed, so the box follows
    // descent and not the court.
    inFlanders += CCharacter::FromObjectId(child)->GetCountryIndex() == FLAN;
  }
  EXPECT_EQ(bastards, 1);
  EXPECT_EQ(inFlanders, 1);
  EXPECT_TRUE(IsShownIn(sheet.GetBox(CCharacterSheet::VassalsBox), RulerOf(NORM)));
  EXPECT_TRUE(IsShownIn(sheet.GetBox(CCharacterSheet::VassalsBox), RulerOf(BOUR)));
  // His court leaves out his own children.
  for (const CObjectId& member : Shown(sheet.GetBox(CCharacterSheet::CourtBox)))
    EXPECT_FALSE(king->IsParentOf(*CCharacter::FromObjectId(member)));
  // Without this the loop above would also pass on an empty box.
  EXPECT_GT(sheet.GetBox(CCharacterSheet::CourtBox)->GetCount(), 0u);
  ASSERT_NE(sheet.GetArms(), nullptr);
  EXPECT_EQ(sheet.GetArms()->GetCountryId(), FRAN);
  EXPECT_EQ(sheet.GetArms()->GetShape(), CCoatOfArmsWidget::Kingdom);
}

TEST_F(Sheet, AChildsPortraitShowsTheChildAndBackTheKingAgain) {
  CCharacter* king = RulerOf(FRAN);
  CCharacterSheet& sheet = OpenOn(*king);
  // A new sheet's history already begins with the player's ruler. He is this king, so showing him
  // added no second entry and there is nothing to go back to.
  EXPECT_TRUE(sheet.GetBackButton().disabled);
  const CListBox* children = sheet.GetBox(CCharacterSheet::ChildrenBox);
  // Copied before the click, because the click fills the box anew with the child's own children.
  const CObjectId child = Shown(children)[2];
  const CPoint at = PointOn(children, 2);
  // Empties the recorder, so that only sounds from the click are counted below.
  sound_->Take();
  EXPECT_NE(ClickAt(sheet, at.x, at.y), 0);
  EXPECT_EQ(sheet.GetHistory(), (std::vector<CObjectId>{king->GetId(), child}));
  EXPECT_EQ(sheet.GetShownCharacter(), CCharacter::FromObjectId(child));
  EXPECT_EQ(Shown(sheet.GetBox(CCharacterSheet::PortraitBox)), std::vector<CObjectId>{child});
  EXPECT_TRUE(IsShownIn(sheet.GetBox(CCharacterSheet::FatherBox), king));
  const std::vector<int> played = sound_->Take();
  // Counts the one sound instead of comparing the whole list, so other sounds of the click do not
  // matter.
  EXPECT_EQ(std::count(played.begin(), played.end(), CCharacterSheet::OpenSound), 1);
  // The button's disabled state is read after a draw both here and after going back.
  sheet.Draw(0);
  EXPECT_FALSE(sheet.GetBackButton().disabled);

  CTextButton& back = sheet.GetBackButton();
  ClickAt(sheet, back.GetX() + back.GetWidth() / 2, back.GetY() + back.GetHeight() / 2);
  // Going back removes the last entry instead of adding the king again: {king, child} becomes
  // {king}.
  EXPECT_EQ(sheet.GetHistory(), std::vector<CObjectId>{king->GetId()});
  EXPECT_EQ(Shown(sheet.GetBox(CCharacterSheet::PortraitBox)), std::vector<CObjectId>{king->GetId()});
  sheet.Draw(0);
  EXPECT_TRUE(sheet.GetBackButton().disabled);
  // BACK with one entry left keeps it.
  sheet.GoBack();
  EXPECT_EQ(sheet.GetHistory(), std::vector<CObjectId>{king->GetId()});
}

TEST_F(Sheet, TheHistoryGrowsByEveryNewCharacterButNotByTheShownOneOrAPlaceholder) {
  CCharacter* a = RulerOf(FRAN);
  CCharacter* b = RulerOf(GERM);
  CCharacterSheet& sheet = *GetCharacterSheet();
  sheet.ShowCharacter(*a);
  // Only the character now shown is compared, so the second call adds nothing. Returning to him by
  // way of another does add an entry, which gives a, b, a below.
  sheet.ShowCharacter(*a);
  EXPECT_EQ(sheet.GetHistory().size(), 1u);
  sheet.ShowCharacter(*b);
  sheet.ShowCharacter(*a);
  EXPECT_EQ(sheet.GetHistory(), (std::vector<CObjectId>{a->GetId(), b->GetId(), a->GetId()}));
  CCharacter* soldier = CCharacter::FromObjectId(AnonymousSoldierId);
  ASSERT_NE(soldier, nullptr);
  // A placeholder leaves both the history and the shown character untouched.
  sheet.ShowCharacter(*soldier);
  EXPECT_EQ(sheet.GetHistory().size(), 3u);
  EXPECT_EQ(sheet.GetShownCharacter(), a);
}

TEST_F(Sheet, AnEmptyHistoryShowsThePlayersRulerWhenThereIsOne) {
  CCharacterSheet& sheet = *GetCharacterSheet();
  EXPECT_EQ(sheet.GetShownCharacter(), RulerOf(FRAN));
  EXPECT_EQ(Shown(sheet.GetBox(CCharacterSheet::PortraitBox)), std::vector<CObjectId>{RulerOf(FRAN)->GetId()});
  ResetCharacterSheet();
  EXPECT_TRUE(sheet.GetHistory().empty());
  // Between a ruler's death and the succession there is nobody to show.
  owner->player = Countries[1401];
  ASSERT_NE(owner->player, nullptr);
  // The case rests on this country having no ruler in the sample, so that is checked before the
  // sheet is asked.
  EXPECT_EQ(owner->player->GetRuler(), nullptr);
  EXPECT_EQ(sheet.GetShownCharacter(), nullptr);
  // Rebuilding and drawing with nobody to show must still work, and they clear what the earlier
  // character left: the arms are null and the portrait box is empty.
  sheet.Rebuild();
  sheet.Draw(0);
  EXPECT_EQ(sheet.GetArms(), nullptr);
  EXPECT_EQ(sheet.GetBox(CCharacterSheet::PortraitBox)->GetCount(), 0u);
  // No game, nobody.
  owner.reset();
  // The sheet outlives the owner here and has to cope without one.
  EXPECT_EQ(sheet.GetShownCharacter(), nullptr);
}

TEST_F(Sheet, ADraggedSheetIsBackInItsPlaceAtTheNextFrame) {
  CCharacterSheet& sheet = OpenOn(*RulerOf(FRAN));
  EXPECT_EQ(sheet.GetX(), 260);
  EXPECT_EQ(sheet.GetY(), 60);
  sheet.SetPosition(400, 200);
  // Moving the sheet takes effect at once, and it is the next draw that returns it from (400, 200)
  // to (260, 60).
  sheet.Draw(0);
  EXPECT_EQ(sheet.GetX(), 260);
  EXPECT_EQ(sheet.GetY(), 60);
}

TEST_F(Sheet, ARulersAttributesShowHisGovernmentsBesideACourtiersOwnAlone) {
  CCharacter* king = RulerOf(FRAN);
  CCharacter* courtier = UntitledCourtier();
  ASSERT_NE(courtier, nullptr);
  const CCourtAttributes government = Countries[FRAN]->GetGovernmentAttributes();
  // The ruler's own value comes first and his government's follows in brackets: 7 and 12 would
  // read "7 (12)". A courtier's line is the bare number.
  EXPECT_EQ(CCharacterSheet::AttributeText(*king, CCharacterSheet::MartialLine),
            std::to_string(king->GetAttributes().GetMartial()) + " (" + std::to_string(government.martial) + ")");
  EXPECT_EQ(
      CCharacterSheet::AttributeText(*king, CCharacterSheet::StewardshipLine),
      std::to_string(king->GetAttributes().GetStewardship()) + " (" + std::to_string(government.stewardship) + ")");
  EXPECT_EQ(CCharacterSheet::AttributeText(*courtier, CCharacterSheet::IntrigueLine),
            std::to_string(courtier->GetAttributes().GetIntrigue()));
}

TEST_F(Sheet, TitlesOrTheCourtPostOfTheLivingAndNothingForTheDeadWithout) {
  CCharacter* king = RulerOf(FRAN);
  EXPECT_EQ(CCharacterSheet::TitlesText(*king), FormatTitleList(king->GetTitles()));
  CCharacter* courtier = UntitledCourtier();
  ASSERT_NE(courtier, nullptr);
  // Without a title the court post stands in, joined to the country's name by " of ".
  EXPECT_EQ(CCharacterSheet::TitlesText(*courtier),
            std::string(CourtPositionName(courtier->GetCourtPosition())) + " of " + GetCountryName(FRAN));
  // The year is the last argument, and it is the one the name line reports. Setting the date alone
  // makes him dead to the sheet: the post disappears and the year of death appears in his name
  // line.
  courtier->deathDate = CDate(0, 0, 1060);
  EXPECT_EQ(CCharacterSheet::TitlesText(*courtier), "");
  const std::string name = CCharacterSheet::NameLine(*courtier);
  EXPECT_NE(name.find("died 1060"), std::string::npos) << name;
  EXPECT_NE(CCharacterSheet::NameLine(*king).find("aged " + std::to_string(king->GetAge())), std::string::npos);
}

TEST_F(Sheet, AnUntitledCourtiersLiegeIsHisRulerAndHisCourtBoxIsEmpty) {
  CCharacter* courtier = UntitledCourtier();
  ASSERT_NE(courtier, nullptr);
  CCharacterSheet& sheet = OpenOn(*courtier);
  // He holds no title, so the ruler of his country counts as his liege.
  EXPECT_EQ(Shown(sheet.GetBox(CCharacterSheet::LiegeBox)), std::vector<CObjectId>{RulerOf(FRAN)->GetId()});
  EXPECT_EQ(sheet.GetBox(CCharacterSheet::CourtBox)->GetCount(), 0u);
}

TEST_F(Sheet, TheDeadLeaveTheRulersCourtBox) {
  CCharacter* king = RulerOf(FRAN);
  CCharacter* courtier = UntitledCourtier();
  ASSERT_NE(courtier, nullptr);
  CCharacterSheet& sheet = OpenOn(*king);
  // Seen in the box while alive, so his absence later can only come from his death.
  EXPECT_TRUE(IsShownIn(sheet.GetBox(CCharacterSheet::CourtBox), courtier));
  courtier->deathDate = CDate(0, 0, 1060);
  // The new date changes the character alone; the box keeps its old portraits until it is rebuilt.
  sheet.Rebuild();
  EXPECT_FALSE(IsShownIn(sheet.GetBox(CCharacterSheet::CourtBox), courtier));
}

// Each case gives loyalties to the rulers of NORM, BOUR and FLAN in that order, which is also
// their order in the list. With 0.5, 0.8 and 0.8 the last two tie, and FLAN, added later, comes
// first.
TEST_F(Sheet, VassalsStandMostLoyalFirstTheLaterOfEqualsFirst) {
  CCharacter* king = RulerOf(FRAN);
  CCharacter* norm = RulerOf(NORM);
  CCharacter* bour = RulerOf(BOUR);
  CCharacter* flan = RulerOf(FLAN);
  struct Case {
    const char* name;
    float loyalties[3];
    std::vector<CCharacter*> expected;
  };
  // Every ordered comparison with this value is false, so it has no natural rank. In its case 0.5
  // and 0.2 sort as usual and BOUR, who carries it, must end up last without upsetting the others.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"0.5, 0.8, 0.8", {0.5f, 0.8f, 0.8f}, {flan, bour, norm}},
      {"all equal: the last first", {0.3f, 0.3f, 0.3f}, {flan, bour, norm}},
      {"a loyalty that is not a number ends the order", {0.5f, nan, 0.2f}, {norm, flan, bour}},
      {"a damaged negative loyalty", {-0.5f, 0.2f, -1.0f}, {bour, norm, flan}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCharacter* vassals[] = {norm, bour, flan};
    CCharacterSheet& sheet = OpenOn(*king);
    // The list is replaced after opening, so the sheet still shows the former vassals until
    // Rebuild reads the three set here.
    king->vassals.RemoveAll();
    for (int i = 0; i < 3; ++i) {
      vassals[i]->loyalty = c.loyalties[i];
      king->vassals.AddTail(vassals[i]->GetId());
    }
    sheet.Rebuild();
    std::vector<CObjectId> expected;
    for (CCharacter* who : c.expected) expected.push_back(who->GetId());
    EXPECT_EQ(Shown(sheet.GetBox(CCharacterSheet::VassalsBox)), expected);
  }
  // The vassal list is the realm's own again.
  EXPECT_FALSE(king->GetVassals().Contains(flan->GetId()));
}

TEST_F(Sheet, TheArmsLeadToTheCountryPanelOfTheOwnRealmAndToTheActionsOfAForeignOne) {
  struct Case {
    uint32_t country;
    int32_t panel;
  };
  // The player is FRAN, so the first case is the own realm and the second a foreign one.
  for (const Case& c : {Case{FRAN, CPanelOwner::CountryPanel}, Case{GERM, CPanelOwner::ActionsPanel}}) {
    SCOPED_TRACE(c.country);
    // Both runs share the owner and the camera. Clearing the record and the selected province
    // keeps the first run's result from passing for the second's.
    owner->shown.clear();
    CMapCamera::DeselectProvince();
    CCharacterSheet& sheet = OpenOn(*RulerOf(c.country));
    ASSERT_NE(sheet.GetArms(), nullptr);
    // A point 64 pixels right of and below (110, 28) in the window, which lies on the coat of
    // arms.
    ClickAt(sheet, 110 + 64, 28 + 64);
    EXPECT_EQ(owner->shown, (std::vector<std::pair<int32_t, uint8_t>>{{c.panel, 1}}));
    EXPECT_EQ(owner->viewed, Countries[c.country]);
    const CProvince* capital = Countries[c.country]->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    EXPECT_EQ(CMapCamera::GetSelectedProvince(), int32_t(capital->GetId()));
    // Centred: scrolling to the province's centre again moves nothing.
    const CPoint centre = CMapCamera::GetMapCentre();
    const CPoint province = CMapCamera::GetProvinceCentre(capital->GetId());
    CMapCamera::SetMapScroll(province.x, province.y);
    EXPECT_EQ(CMapCamera::GetMapCentre().x, centre.x);
    EXPECT_EQ(CMapCamera::GetMapCentre().y, centre.y);
  }
}

TEST_F(Sheet, ClaimsOnHeldTitlesAndTraitsComeThroughTheirItemSlots) {
  CCharacter* king = RulerOf(FRAN);
  std::vector<CObjectId> claims;
  std::vector<uint32_t> traits;
  // Notes the claims the sheet asks about, in order, and returns a real item for each, so the
  // box's count can be compared too.
  UiHooks().makeClaimItem = [&](const CObjectId& claim) -> std::unique_ptr<CListItem> {
    claims.push_back(claim);
    return std::make_unique<CPortraitIcon>(RulerOf(FLAN)->GetId());
  };
  // The hook receives a trait and not its number, so the number is found by comparing addresses
  // with the trait table.
  UiHooks().makeTraitItem = [&](CTrait& trait) -> std::unique_ptr<CListItem> {
    for (uint32_t id = 0; id < TraitCount; ++id)
      if (GetTrait(id) == &trait) traits.push_back(id);
    // A null item is allowed and adds nothing, which is why the traits box stays empty although
    // the hook was called.
    return nullptr;
  };
  // A claim on a title the king already holds, the kind the sheet has to leave out.
  CClaim held(king->GetPrimaryTitle()->GetId(), king->GetId(), CDate(0, 0, 1066));
  // Registered before it joins the list, because the list stores its handle.
  held.RegisterNew();
  king->claims.AddTail(held.GetId());
  CCharacterSheet& sheet = OpenOn(*king);
  // Opening the sheet has already run both hooks, so the records are emptied to hold just the one
  // rebuild.
  claims.clear();
  traits.clear();
  sheet.Rebuild();
  std::vector<CObjectId> expected;
  for (auto it = king->GetClaims().Begin(); !it.IsEnd(); it.PostIncrement())
    if (!(it.GetElement() == held.GetId())) expected.push_back(it.GetElement());
  // If the king had no other claims, two empty lists would be equal and prove nothing.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(claims, expected);
  EXPECT_EQ(sheet.GetBox(CCharacterSheet::ClaimsBox)->GetCount(), expected.size());
  // Collected by rising number, so the comparison also fixes the order in which the sheet goes
  // through the traits.
  std::vector<uint32_t> has;
  for (uint32_t id = 0; id < TraitCount; ++id)
    if (king->HasTrait(id)) has.push_back(id);
  EXPECT_FALSE(has.empty());
  EXPECT_EQ(traits, has);
  EXPECT_EQ(sheet.GetTraitsBox()->GetCount(), 0u);
  // The claim is a local object that ends with the test, so its handle leaves the king's list
  // first.
  king->claims.Remove(held.GetId());
}

TEST_F(Sheet, TooltipsOfPortraitsAttributesAndLoyalty) {
  CCharacter* king = RulerOf(FRAN);
  CCharacter* duke = RulerOf(NORM);
  // A duke is shown and not the king, because the liege box must hold someone: here it is the
  // king.
  CCharacterSheet& sheet = OpenOn(*duke);
  UiHooks().vassalPermissionsText = [](CCharacter& who) { return std::string("may ") + who.GetName(); };
  UiHooks().loyaltyChangeLine = [](CCharacter&) { return std::string("line"); };
  // Tooltips are asked for in screen coordinates, so the sheet's corner is added to each window
  // point. With the sheet at (260, 60) the martial line at (380, 90) is asked for at (640, 150).
  const CPoint origin{sheet.GetX(), sheet.GetY()};
  const CPoint liege = PointOn(sheet.GetBox(CCharacterSheet::LiegeBox), 0);
  const char* name = sheet.RolloverText({origin.x + liege.x, origin.y + liege.y});
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name), king->FormatFullName());
  const char* info = sheet.SecondRolloverText({origin.x + liege.x, origin.y + liege.y});
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::string(info), king->FormatInfoText());
  const char* martial = sheet.RolloverText({origin.x + 380, origin.y + 90});
  ASSERT_NE(martial, nullptr);
  EXPECT_STREQ(martial, TextDatabase().GetText("EXPLAIN_ATTR_MART"));
  // The answer for no text is a null pointer here and not an empty string.
  EXPECT_EQ(sheet.SecondRolloverText({origin.x + 380, origin.y + 90}), nullptr);
  const char* loyalty = sheet.RolloverText({origin.x + 565, origin.y + 176});
  ASSERT_NE(loyalty, nullptr);
  // The loyalty tooltip joins the texts of the two hooks with a line break, permissions first.
  EXPECT_EQ(std::string(loyalty), std::string("may ") + duke->GetName() + "\nline");
  // Nothing over the buttons, nor where nothing stands.
  CTextButton& close = sheet.GetCloseButton();
  EXPECT_EQ(sheet.RolloverText({origin.x + close.GetX() + 4, origin.y + close.GetY() + 4}), nullptr);
  EXPECT_EQ(sheet.RolloverText({origin.x + 740, origin.y + 700}), nullptr);
}

TEST_F(Sheet, CloseAllWindowsDeletesTheSheetAndTheNextOneStartsEmpty) {
  CCharacterSheet& sheet = OpenOn(*RulerOf(GERM));
  CHandlerGroup windows;
  windows.Add(&sheet);
  CSimpleEvent closeAll(_CQZEVT_CLOSEALLWINDOWS_, BroadcastObjectId);
  // The group's handling of this event deletes the sheet, so the reference above must not be used
  // afterwards and the checks go through FindCharacterSheet.
  windows.HandleEvent(closeAll);
  EXPECT_EQ(FindCharacterSheet(), nullptr);
  EXPECT_FALSE(CCharacterSheet::IsShown());
  CCharacterSheet* next = GetCharacterSheet();
  // Made afresh: the player's ruler, not the German king.
  EXPECT_EQ(next->GetHistory(), std::vector<CObjectId>{RulerOf(FRAN)->GetId()});
}

TEST_F(Sheet, CloseTakesTheSheetOffTheScreenWithoutDeletingIt) {
  CCharacterSheet& sheet = OpenOn(*RulerOf(FRAN));
  EXPECT_TRUE(CCharacterSheet::IsShown());
  CTextButton& close = sheet.GetCloseButton();
  ClickAt(sheet, close.GetX() + close.GetWidth() / 2, close.GetY() + close.GetHeight() / 2);
  EXPECT_FALSE(CCharacterSheet::IsShown());
  // The same object is still there after closing, so references to it stay valid and it can be
  // opened again.
  EXPECT_EQ(FindCharacterSheet(), &sheet);
  sound_->Take();
  sheet.Open();
  // Opening a sheet that is already open plays its sound again, hence two entries.
  sheet.Open();
  EXPECT_EQ(sound_->Take(), (std::vector<int>{29, 29}));
}

TEST_F(Sheet, TheRulersOfTheSampleStartWithTheTreasureOfTheirRank) {
  struct Case {
    uint32_t country;
    float gold, prestige, piety;
  };
  // Gold, prestige and piety step down together: 300, 50, 25 for FRAN and GERM, 150, 25, 25 for
  // NORM and FLAN, and 50, 10, 10 for country 113. These whole numbers are exact as floats, so
  // plain equality is enough.
  const Case cases[] = {
      {FRAN, 300, 50, 25}, {GERM, 300, 50, 25}, {NORM, 150, 25, 25}, {FLAN, 150, 25, 25}, {113, 50, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    const CScoreTriple score = Countries[c.country]->GetRulerScore();
    EXPECT_EQ(score.GetGold(), c.gold);
    EXPECT_EQ(score.GetPrestige(), c.prestige);
    EXPECT_EQ(score.GetPiety(), c.piety);
  }
}

}  // namespace character_sheet_test
}  // namespace
