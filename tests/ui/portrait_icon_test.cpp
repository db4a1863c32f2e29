/*
 * Puts portrait icons built from character ids over the sample game and checks what they show, say
 * and answer. Input events go straight to the icon's HandleEvent, without a window in between, so
 * the position of the icon's own element decides what is hit. The tests change the sample's king
 * or register a character of their own, and then watch the icon, the character sheet and the
 * recorded sounds for the effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "character/portrait.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/graphic_element.h"
#include "sample_game.h"
#include "ui/portrait_icon.h"

namespace {
namespace portrait_icon_test {

namespace {

class PortraitIcons : public SampleGameTest {
protected:
  // Press and release over the middle of the icon's portrait; the answer to the release.
  static int Click(CPortraitIcon& icon) {
    CGraphicElement& portrait = *icon.GetElement();
    // The point follows the portrait's present position, so a test may move the element first: at
    // (100, 100) the click lands on (164, 164).
    const int32_t x = portrait.GetX() + 64, y = portrait.GetY() + 64;
    icon.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    return icon.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }
};

}  // namespace

TEST_F(PortraitIcons, AnIconOfNobodyHasNoPortraitAndTheListBoxDropsIt) {
  auto icon = std::make_unique<CPortraitIcon>(NullObjectId);
  EXPECT_EQ(icon->GetElement(), nullptr);
  // The box takes over the icon, so the test must not touch the pointer after this line.
  CListBox box(0, 0, 64, 64, std::move(icon), 1, false);
  EXPECT_EQ(box.GetCount(), 0u);
}

TEST_F(PortraitIcons, TheTooltipIsReadWhenAsked) {
  CCharacter* king = RulerOf(FRAN);
  CPortraitIcon icon(king->GetId());
  // Renamed after the icon was built: a text stored by the constructor would still carry the old
  // name.
  king->SetName("Lothaire");
  EXPECT_EQ(icon.RolloverText({}), king->FormatFullName());
  EXPECT_EQ(icon.RolloverText({}).rfind("Lothaire", 0), 0u);
  EXPECT_EQ(icon.SecondRolloverText({}), king->FormatInfoText());
}

TEST_F(PortraitIcons, ChildrenShowTheGenericPictureAndAdultsAComposedFace) {
  CCharacter* king = RulerOf(FRAN);
  struct Case {
    bool female;
    int birthYear;
    const char* picture;
  };
  // In the 1066 game these birth years make a man of about 46, a woman of 36, a boy of 6 and a
  // girl of 7. A null picture stands for a composed face.
  const Case cases[] = {{false, 1020, nullptr},
                        {true, 1030, nullptr},
                        {false, 1060, CPortraitWidget::GenericBoy},
                        {true, 1059, CPortraitWidget::GenericGirl}};
  const CDate born = king->birthDate;
  const uint32_t female = king->female;
  for (const Case& c : cases) {
    king->female = c.female;
    king->birthDate = CDate(0, 0, c.birthYear);
    CPortraitIcon icon(king->GetId());
    const auto* portrait = dynamic_cast<const CPortraitWidget*>(icon.GetElement());
    ASSERT_NE(portrait, nullptr);
    EXPECT_STREQ(portrait->GetGenericPicture(), c.picture);
    // Layer 0 has a frame of 0 or more only when a face was composed, so exactly one of generic
    // picture and face is present.
    EXPECT_EQ(portrait->GetComposedFrame(0) >= 0, c.picture == nullptr);
    EXPECT_EQ(icon.GetElement()->GetWidth(), CPortraitWidget::Size);
  }
  // The last case left the king a girl of seven; the overlays below are to be checked on the grown
  // king.
  king->birthDate = born;
  king->female = female;
  // The kingdom's frame and no other mark on the king.
  CPortraitWidget portrait(*king);
  for (int overlay = 0; overlay < CPortraitWidget::OverlayCount; ++overlay)
    EXPECT_EQ(portrait.HasOverlay(overlay), overlay == CPortraitWidget::FrameKing) << overlay;
}

TEST_F(PortraitIcons, AClickShowsTheCharacterOnTheSheetOnceAndOpensIt) {
  CCharacter* king = RulerOf(FRAN);
  CPortraitIcon icon(king->GetId());
  icon.GetElement()->SetPosition(100, 100);
  // Drops the sounds recorded so far, so that the count of 2 below belongs to the two clicks
  // alone.
  sound_->Take();
  EXPECT_EQ(Click(icon), 1);
  CCharacterSheet* sheet = FindCharacterSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(CCharacterSheet::IsShown());
  EXPECT_EQ(sheet->GetHistory(), std::vector<CObjectId>{king->GetId()});
  // The king again: the history stays, the sheet opens again with its sound.
  EXPECT_EQ(Click(icon), 1);
  EXPECT_EQ(sheet->GetHistory(), std::vector<CObjectId>{king->GetId()});
  const std::vector<int> played = sound_->Take();
  EXPECT_EQ(std::count(played.begin(), played.end(), CCharacterSheet::OpenSound), 2);
  // A press alone is the portrait's own business.
  EXPECT_EQ(icon.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, 164, 164)), 3);
}

TEST_F(PortraitIcons, AnIconWhoseCharacterIsGoneAnswersNothing) {
  auto* ghost = new CCharacter;
  // The icon looks its character up by id, so the ghost needs a registered one; once it is
  // deleted, the id leads nowhere.
  ghost->Register(CObjectId(ObjectKind::Character, 900000));
  CPortraitIcon icon(ghost->GetId());
  ASSERT_NE(icon.GetElement(), nullptr);
  icon.GetElement()->SetPosition(0, 0);
  // A hit while the ghost lives shows that the later miss at the same point comes from the
  // deletion and not from the position.
  EXPECT_TRUE(icon.HitTest(64, 64));
  delete ghost;
  EXPECT_FALSE(icon.HitTest(64, 64));
  EXPECT_EQ(icon.RolloverText({64, 64}), "");
  EXPECT_EQ(icon.SecondRolloverText({64, 64}), "");
  EXPECT_EQ(icon.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, 64, 64)), 0);
  EXPECT_EQ(FindCharacterSheet(), nullptr);
}

}  // namespace portrait_icon_test
}  // namespace
