#include "gfx/radio_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/cached_image.h"
#include "gfx/draw_image.h"
#include "gfx/palette.h"
#include "toolkit_support.h"

namespace {
namespace radio_group_test {

namespace {

constexpr int kSide = 10;
constexpr int kOriginX = 20, kOriginY = 30;  // where the group's surface stands on the screen
constexpr const char* kFourFrames = "gfx\\interface\\test_radio.bmp";
constexpr const char* kOneFrame = "radio8.bmp";

// Buttons of four opaque 10 x 10 frames, and of one 8-bit frame of index 5, side by side 12 apart on a
// surface at (20, 30).
class RadioGroups : public ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    dir.Write("gfx/interface/test_radio.bmp", Picture24(4 * kSide, kSide, [](int x, int) {
                return Rgb{uint8_t(40 + x / kSide * 40), 0, 90};
              }));
    std::string table(1024, '\0');
    table[5 * 4 + 1] = char(120);  // index 5: green 120
    const std::string eightBit =
        BuildBmp({kSide, kSide, 8, 0, 40, 0, table, Rows8(kSide, kSide, [](int, int) { return uint8_t(5); })});
    dir.Write("radio8.bmp", eightBit);
    dir.Write("gfx/palette/radio8.bmp", eightBit);
    group = std::make_unique<CRadioGroup>();
    group->originX = kOriginX;
    group->originY = kOriginY;
  }
  void TearDown() override {
    group.reset();
    CPictureCache::DeleteAll();
    ToolkitTest::TearDown();
  }

  // Buttons of these ids from the left, drawn once so that they stand at their screen places.
  std::vector<CControl*> Add(const std::vector<uint32_t>& ids, bool singlePicture = false) {
    std::vector<CControl*> added;
    for (uint32_t id : ids) {
      CRadioButton* button = group->AddButton(singlePicture ? kOneFrame : kFourFrames, id, singlePicture);
      button->localX = int32_t(added.size()) * (kSide + 2);
      button->localY = 0;
      added.push_back(button);
    }
    group->Draw(0);
    return added;
  }
  int Offer(uint32_t type, const CControl* button) {
    return group->HandleEvent(*Input(type, button->GetX() + 1, button->GetY() + 1));
  }
  // A click as the player makes it: press, release, and the next tick with the button no longer held.
  int Click(const CControl* button) {
    const int answer = Offer(_CQZEVT_MOUSELBDOWN_, button);
    Offer(_CQZEVT_MOUSELBUP_, button);
    timer_->Advance(1);
    group->HandleEvent(*TickEvent());
    return answer;
  }
  // "d" for down, "u" for up, per button.
  static std::string States(const std::vector<CControl*>& buttons) {
    std::string states;
    for (const CControl* button : buttons) states += button->IsDown() ? 'd' : 'u';
    return states;
  }

  std::unique_ptr<CRadioGroup> group;
};

}  // namespace

TEST_P(RadioGroups, PressingAButtonSelectsItsIdAndPutsTheOthersUp) {
  const auto buttons = Add({1, 2, 3});
  ASSERT_EQ(group->GetCount(), 3u);
  group->Select(2);
  EXPECT_EQ(States(buttons), "udu");

  // Pressed: selected at once.
  EXPECT_EQ(Offer(_CQZEVT_MOUSELBDOWN_, buttons[2]), 3);
  EXPECT_EQ(group->selected, 3u);
  EXPECT_EQ(States(buttons), "uud");
  // Released and ticked: a momentary control pops up on the tick, the group puts it back down.
  Offer(_CQZEVT_MOUSELBUP_, buttons[2]);
  for (int tick = 0; tick < 3; ++tick) {
    timer_->Advance(1);
    group->HandleEvent(*TickEvent());
  }
  EXPECT_EQ(States(buttons), "uud");
  EXPECT_EQ(buttons[2]->GetFrame(), 2);

  // Pressing the selected button would toggle it up: it stays down.
  EXPECT_EQ(Click(buttons[2]), 3);
  EXPECT_EQ(group->selected, 3u);
  EXPECT_EQ(States(buttons), "uud");

  // The buttons take events at their screen places, not at their places on the surface.
  EXPECT_EQ(group->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, 1, 1)), 0);
  EXPECT_EQ(States(buttons), "uud");
  EXPECT_EQ(Click(buttons[0]), 3);
  EXPECT_EQ(group->selected, 1u);
  EXPECT_EQ(States(buttons), "duu");
}

TEST_P(RadioGroups, ButtonsOfOneIdGoDownAndUpTogether) {
  const auto buttons = Add({2, 1, 2});
  group->Select(2);
  EXPECT_EQ(States(buttons), "dud");
  Click(buttons[1]);
  EXPECT_EQ(States(buttons), "udu");
  // Pressing one of the pair brings the other down with it.
  Click(buttons[2]);
  EXPECT_EQ(group->selected, 2u);
  EXPECT_EQ(States(buttons), "dud");
}

TEST_P(RadioGroups, DisablingOthersLeavesTheSelectedOnesAlone) {
  const auto buttons = Add({1, 2, 3});
  group->Select(2);
  group->DisableOthers();
  EXPECT_TRUE(buttons[0]->disabled && buttons[2]->disabled);
  EXPECT_FALSE(buttons[1]->disabled);
  EXPECT_EQ(States(buttons), "udu");
  EXPECT_EQ(buttons[0]->GetFrame(), 3);
  // A disabled button swallows the press and selects nothing.
  EXPECT_EQ(Offer(_CQZEVT_MOUSELBDOWN_, buttons[2]), 3);
  EXPECT_EQ(group->selected, 2u);

  group->EnableAll();
  for (const CControl* button : buttons) EXPECT_FALSE(button->disabled);
  EXPECT_EQ(States(buttons), "udu");
  EXPECT_EQ(buttons[1]->GetFrame(), 2);
  EXPECT_EQ(buttons[0]->GetFrame(), 0);

  // Only the others go up: the selected button put up by hand stays so until the next event.
  group->Select(3);
  buttons[1]->SetDown();
  buttons[2]->SetUp();
  group->ReleaseOthers();
  EXPECT_EQ(States(buttons), "uuu");
}

TEST_P(RadioGroups, DrawingUsesTheSurfacePlacesAndLeavesTheScreenPlaces) {
  const auto buttons = Add({1, 2});
  group->Select(2);
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  frame.Fill(0);
  EXPECT_EQ(group->Draw(0), 0);
  CCachedImage& picture = *buttons[0]->GetImage();
  EXPECT_EQ(PixelOf(frame, 1, 1), PixelOf(picture, 1, 1)) << "up frame";
  EXPECT_EQ(PixelOf(frame, kSide + 3, 1), PixelOf(picture, 2 * kSide + 1, 1)) << "down frame";
  EXPECT_EQ(PixelOf(frame, kOriginX + 1, kOriginY + 1), 0);
  EXPECT_EQ(buttons[1]->GetX(), kOriginX + kSide + 2);
  EXPECT_EQ(buttons[1]->GetY(), kOriginY);

  // A new target reaches the buttons there and those added later.
  CDrawImage other(8, 8, 16, CImageBase::SystemKind);
  group->SetTarget(&other);
  EXPECT_EQ(buttons[0]->GetTarget(), &other);
  EXPECT_EQ(group->AddButton(kFourFrames, 3, false)->GetTarget(), &other);
  EXPECT_EQ(group->target, &other);
}

TEST_P(RadioGroups, PaletteButtonsShowTheirStatesAsShadesOfOneFrame) {
  CRadioButton* four = group->AddButton(kFourFrames, 9, false);
  EXPECT_EQ(dynamic_cast<CPaletteRadioButton*>(four), nullptr);
  EXPECT_EQ(four->GetFrameCount(), 4);
  EXPECT_EQ(four->GetTarget(), CDisplayManager::GetFrameImage());
  EXPECT_EQ(four->value, 0u);
  four->localY = 2 * kSide;  // out of the way of the row below
  EXPECT_EQ(four->hotkey, CControl::NoHotkey);

  const auto buttons = Add({1, 2}, true);
  for (CControl* button : buttons) {
    ASSERT_NE(dynamic_cast<CPaletteRadioButton*>(button), nullptr);
    EXPECT_EQ(button->GetFrameCount(), 1);
    EXPECT_EQ(button->shade, 0);
  }
  group->Select(1);
  EXPECT_EQ(buttons[0]->shade, 2);
  EXPECT_EQ(buttons[1]->shade, 0);
  Offer(_CQZEVT_MOUSEMOVE_, buttons[1]);
  EXPECT_EQ(buttons[1]->shade, 2) << "hovered";
  group->DisableOthers();
  EXPECT_EQ(buttons[1]->shade, 1);
  group->EnableAll();
  EXPECT_EQ(buttons[1]->shade, 0);
  for (CControl* button : buttons) EXPECT_EQ(button->GetFrame(), 0);

  // The one frame is drawn through the palette's bright table while down.
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  frame.Fill(0);
  buttons[0]->MakePrivatePalette();
  group->Draw(0);
  EXPECT_EQ(PixelOf(frame, 1, 1), uint16_t(buttons[0]->GetPalette()->bright[5]));
}

INSTANTIATE_TEST_SUITE_P(, RadioGroups, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace radio_group_test
}  // namespace
