// Claims as pictures in the 1066 sample: the holder's row, the claimant's row and the emblem of a peace
// term, their tooltips following the title and the claim, and the sheet's claim slot.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/character.h"
#include "character/claim.h"
#include "character/coat_of_arms.h"
#include "character/portrait.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "gfx/cached_image.h"
#include "gfx/graphic_element.h"
#include "gfx/list_box.h"
#include "main_interface_game.h"
#include "ui/claim_items.h"
#include "ui/ui_hooks.h"

namespace {
namespace claim_items_test {

namespace {

// Registers a claim on Flanders for FRAN's king before each test, then builds rows and an emblem
// from the claim's id and checks their sizes, places and tooltips. A row makes its picture when
// constructed but works out its tooltip on each call, so a later change of holder shows in the
// text alone. A registered claim lasts as long as its object, and a row that outlives it answers
// with empty text.
class ClaimRows : public MainInterfaceGame {
protected:
  ClaimRows() : claim(FLAN, Ruler()->GetId(), CDate(0, 0, 1066)) { claim.RegisterNew(); }

  static std::string Text(const char* key, std::initializer_list<CFormatArg> args) {
    return FormatPattern(TextDatabase().GetText(key), args);
  }
  // Takes the holder as a parameter so that the same pattern serves before and after the title
  // changes hands.
  std::string HolderTip(const CCharacter& holder) const {
    return Text("CLAIM_INFO_IRO", {CTitle::Get(FLAN)->GetName(), holder.FormatDisplayName()});
  }

  // FRAN's king claims Flanders.
  CClaim claim;
};

TEST_F(ClaimRows, TheHoldersRowKeepsItsPictureAndItsTooltipFollowsTheTitleUntilTheClaimGoes) {
  CCharacter* count = RulerOf(FLAN);
  ASSERT_NE(count, nullptr);
  ASSERT_EQ(CTitle::Get(FLAN)->GetCurrentHolder(), count);
  auto item = std::make_unique<CClaimItem>(claim.GetId());
  ASSERT_NE(item->GetElement(), nullptr);
  // The arms are 128 wide, four times the emblem's 32, and half the portrait adds 64: 128 + 64 =
  // 192.
  EXPECT_EQ(item->GetElement()->GetWidth(), 192) << "half the portrait and the whole arms";
  EXPECT_EQ(item->GetElement()->GetHeight(), 192);
  EXPECT_EQ(item->RolloverText({}), HolderTip(*count));
  EXPECT_TRUE(item->SecondRolloverText({}).empty());

  CCharacter* duke = Countries[NORM]->GetRuler();
  CTitle::Get(FLAN)->SetHolder(duke);
  ASSERT_EQ(CTitle::Get(FLAN)->GetCurrentHolder(), duke);
  EXPECT_EQ(item->RolloverText({}), HolderTip(*duke)) << "the new holder";
  EXPECT_EQ(item->GetElement()->GetWidth(), 192) << "the picture stays";

  {
    // The inner block ends this claim's life while the row built from its id lives on.
    CClaim gone(FLAN, Ruler()->GetId(), CDate(0, 0, 1066));
    gone.RegisterNew();
    item = std::make_unique<CClaimItem>(gone.GetId());
  }
  EXPECT_TRUE(item->RolloverText({}).empty()) << "a removed claim has no tooltip";
}

TEST_F(ClaimRows, TheClaimantsRowShowsHimAndHisCountryAndNothingForAClaimantWithoutOne) {
  CClaimantItem item(claim.GetId());
  ASSERT_NE(item.GetElement(), nullptr);
  EXPECT_EQ(item.GetElement()->GetWidth(), 192);
  EXPECT_EQ(item.RolloverText({}), Text("RCLAIM_INFO_IRO", {Ruler()->FormatDisplayName(), mi->GetName()}));

  // Registered so that the claim can refer to him by id, but never given a country, which the
  // assertion confirms.
  CCharacter stranger;
  stranger.RegisterNew();
  ASSERT_EQ(stranger.GetCountry(), nullptr);
  CClaim homeless(FLAN, stranger.GetId(), CDate(0, 0, 1066));
  homeless.RegisterNew();
  auto row = std::make_unique<CClaimantItem>(homeless.GetId());
  EXPECT_EQ(row->GetElement(), nullptr);
  EXPECT_TRUE(row->RolloverText({}).empty());
  // The box takes the row over, so the row's own checks have to come before this line.
  CListBox box(0, 0, 200, 64, std::move(row), 1, false);
  EXPECT_EQ(box.GetCount(), 0u) << "a row without picture is left out";
}

TEST_F(ClaimRows, TheEmblemDrawsTheHoldersPortraitAndTheArmsAtAQuarterOverItsCorner) {
  CGraphicElement canvas(200, 200, 16);
  CClaimEmblem emblem(claim.GetId());
  emblem.SetTarget(canvas.GetImage());
  emblem.SetPosition(10, 20);
  EXPECT_EQ(emblem.GetPortrait()->GetWidth(), 32);
  EXPECT_EQ(emblem.GetArms()->GetWidth(), 32);
  EXPECT_EQ(emblem.GetPortrait()->GetX(), 10);
  // The arms sit half their width of 32 right of and below the portrait's corner: 10 + 16 = 26 and
  // 20 + 16 = 36.
  EXPECT_EQ(emblem.GetArms()->GetX(), 26);
  EXPECT_EQ(emblem.GetArms()->GetY(), 36);
  EXPECT_EQ(emblem.GetArms()->GetCountryId(), FLAN) << "the title's arms";
  EXPECT_EQ(emblem.Draw(0), 0);
}

TEST_F(ClaimRows, TheSheetsClaimSlotMakesHolderRows) {
  ASSERT_TRUE(UiHooks().makeClaimItem);
  std::unique_ptr<CListItem> row = UiHooks().makeClaimItem(claim.GetId());
  // Checks the row's real type first, which the static cast below relies on.
  ASSERT_NE(dynamic_cast<CClaimItem*>(row.get()), nullptr);
  EXPECT_EQ(static_cast<CClaimItem&>(*row).GetClaimId(), claim.GetId());
}

}  // namespace

}  // namespace claim_items_test
}  // namespace
