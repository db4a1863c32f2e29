// Portraits: the face composed from the layer strips the descriptor picks, the generic pictures of
// children and placeholders, and the overlays of title, office and dynasty over it.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "character/portrait.h"
#include "gfx/cached_image.h"
#include "gfx/gfx_support.h"
#include "gfx/graphic_element.h"
#include "sample_game.h"

namespace {
namespace portrait_test {

namespace {

// Fixture strips: layer L of set S has Frames[L] frames; frame f paints the rows L*16..L*16+15 with
// index Mark(S, L, f) and leaves the rest clear, so that the composed picture tells set, layer and frame.
constexpr int Frames[CPortraitWidget::LayerCount] = {3, 4, 5, 6, 3, 4, 5};
uint8_t Mark(int set, int layer, int frame) { return uint8_t(2 + set * 60 + layer * 8 + frame); }

class Portraits : public SampleGameTest {
protected:
  explicit Portraits(bool playFran = false) : SampleGameTest(playFran) {}

  // Replaces the sample's strips with the fixture's; a strip of width 0 frames (64 px) for `narrow`.
  void UseFixtureStrips(int narrowLayer = -1) {
    for (int set = 0; set < CPortraitWidget::SetCount; ++set)
      for (int layer = 0; layer < CPortraitWidget::LayerCount; ++layer) {
        const int width = layer == narrowLayer ? 64 : 128 * Frames[layer];
        std::string file = CPortraitWidget::LayerFile(set, layer);
        for (char& c : file)
          if (c == '\\') c = '/';
        dir.Write(file, Picture8(width, 128, [&](int x, int y) {
                    return y / 16 == layer ? Mark(set, layer, x / 128) : uint8_t(0);
                  }));
      }
    FreePortraitLayers();
    LoadPortraitLayers();
  }

  static uint8_t Pixel(CPortraitWidget& portrait, int x, int y) {
    const uint8_t value = *portrait.GetImage()->GetPixelAddress(x, y);
    portrait.GetImage()->Unlock();
    return value;
  }

  static CCharacter* Find(const std::function<bool(CCharacter&)>& test) {
    for (const auto* node = AllCharacters()->characters.GetHeadNode(); node; node = node->next)
      if (test(*node->element)) return node->element;
    return nullptr;
  }
};

class PlayedPortraits : public Portraits {
protected:
  PlayedPortraits() : Portraits(true) {}
};

}  // namespace

TEST_F(Portraits, TheDescriptorPicksOneFrameOfEachLayer) {
  UseFixtureStrips();
  struct Case {
    const char* dna;
    uint32_t female, culture;
    int set;
    int frames[CPortraitWidget::LayerCount];
  } const cases[] = {
      // Each field modulo its strip: 01 02 03 04 05 06 07 over 3 4 5 6 3 4 5 frames.
      {"01020304050607", 0, 0, 0, {1, 2, 3, 4, 2, 2, 2}},
      // Four characters: the rest from the default's later fields.
      {"1111", 0, 0, 0, {2, 3, 3, 4, 2, 2, 2}},
      // "9x" is 90 (a letter counts 0), 90 % 3 = 0; ":" and "-" also count 0.
      {"9x00:1-2000000", 1, 0, 1, {0, 0, 1, 2, 0, 0, 0}},
      // A female flag of 2 is not female; a female turkish character takes the eastern women's strips.
      {"01020304050607", 2, 0, 0, {1, 2, 3, 4, 2, 2, 2}},
      {"01020304050607", 1, 33, 3, {1, 2, 3, 4, 2, 2, 2}},
      {"01020304050607", 0, 36, 2, {1, 2, 3, 4, 2, 2, 2}},
      {"01020304050607", 0, 37, 0, {1, 2, 3, 4, 2, 2, 2}},
      // A header nation's 19 characters: only the first 14 count.
      {"0001020304050699999", 0, 0, 0, {0, 1, 2, 3, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    CPortraitWidget portrait(c.dna, c.female != 0, c.culture);
    portrait.Compose(c.dna, c.female, c.culture);
    EXPECT_EQ(portrait.GetComposedSet(), c.set) << c.dna << " " << c.female << " " << c.culture;
    for (int layer = 0; layer < CPortraitWidget::LayerCount; ++layer) {
      EXPECT_EQ(portrait.GetComposedFrame(layer), c.frames[layer]) << c.dna << " layer " << layer;
      EXPECT_EQ(Pixel(portrait, 5, layer * 16 + 3), Mark(c.set, layer, c.frames[layer])) << c.dna << " layer " << layer;
    }
    EXPECT_EQ(Pixel(portrait, 5, 120), 0) << "rows no layer paints stay clear";
    for (int overlay = 0; overlay < CPortraitWidget::OverlayCount; ++overlay) EXPECT_FALSE(portrait.HasOverlay(overlay));
  }
}

TEST_F(Portraits, AStripWithoutAWholeFrameIsLeftOut) {
  UseFixtureStrips(2);
  CPortraitWidget portrait("99999999999999", false, 0);
  EXPECT_EQ(portrait.GetComposedFrame(2), -1);
  EXPECT_EQ(Pixel(portrait, 5, 2 * 16 + 3), 0);
  EXPECT_EQ(portrait.GetComposedFrame(3), 99 % Frames[3]);
}

TEST_F(Portraits, ChildrenAndPlaceholdersShowGenericPicturesAndStillGetOverlays) {
  UseFixtureStrips();
  CCharacter* child = Find([](CCharacter& c) { return !c.IsPlaceholder() && !c.IsAdult() && c.IsAlive(); });
  ASSERT_NE(child, nullptr);
  CPortraitWidget portrait(*child);
  EXPECT_STREQ(portrait.GetGenericPicture(), child->IsFemale() ? CPortraitWidget::GenericGirl : CPortraitWidget::GenericBoy);
  EXPECT_EQ(portrait.GetComposedFrame(0), -1);
  EXPECT_TRUE(portrait.HasOverlay(CPortraitWidget::FrameNoTitle) || child->GetPrimaryTitle());
  EXPECT_NE(Pixel(portrait, 64, 64), 0) << "the generic picture is drawn into the portrait";

  CCharacter* soldier = CCharacter::FromObjectId(AnonymousSoldierId);
  ASSERT_NE(soldier, nullptr);
  CPortraitWidget anonymous(*soldier);
  EXPECT_STREQ(anonymous.GetGenericPicture(), CPortraitWidget::GenericMan);
  EXPECT_TRUE(anonymous.HasOverlay(CPortraitWidget::FrameNoTitle));
}

TEST_F(Portraits, TheSampleRulersFrameTheMarshalsBadgeAndNoDynastyWithoutAPlayedCountry) {
  CCharacter* king = RulerOf(FRAN);
  CPortraitWidget portrait(*king);
  EXPECT_STREQ(portrait.GetGenericPicture(), nullptr);
  EXPECT_TRUE(portrait.HasOverlay(CPortraitWidget::FrameKing));
  EXPECT_FALSE(portrait.HasOverlay(CPortraitWidget::PlayerDynasty)) << "nobody is played in this game";
  CCharacter* marshal = Find([](CCharacter& c) { return c.GetCourtPosition() == 4 && c.IsAlive(); });
  ASSERT_NE(marshal, nullptr);
  CPortraitWidget badge(*marshal);
  for (int overlay : {9, 10, 11, 12}) EXPECT_FALSE(badge.HasOverlay(overlay));
  EXPECT_TRUE(badge.HasOverlay(CPortraitWidget::PositionMarshal));
  // Outside 0..13 nothing happens.
  badge.SetOverlay(-1, true);
  badge.SetOverlay(14, true);
  EXPECT_FALSE(badge.HasOverlay(14));
}

TEST_F(PlayedPortraits, ThePlayersDynastyIsMarkedOnHisRulerNotOnAnother) {
  CPortraitWidget french(*RulerOf(FRAN));
  EXPECT_TRUE(french.HasOverlay(CPortraitWidget::PlayerDynasty));
  ASSERT_NE(RulerOf(GERM), nullptr);
  ASSERT_NE(RulerOf(GERM)->GetDynastyId(), RulerOf(FRAN)->GetDynastyId());
  CPortraitWidget german(*RulerOf(GERM));
  EXPECT_FALSE(german.HasOverlay(CPortraitWidget::PlayerDynasty));
}

TEST_F(Portraits, AppearanceModesAndTheDeadDrawnInModeOne) {
  CCharacter* king = RulerOf(FRAN);
  CPortraitWidget portrait(*king);
  struct Step {
    void (CPortraitWidget::*show)();
    int32_t shade;
  } const steps[] = {{&CPortraitWidget::ShowDown, 2},
                     {&CPortraitWidget::ShowHover, 2},
                     {&CPortraitWidget::ShowDisabled, 1},
                     {&CPortraitWidget::ShowUp, 0}};
  for (const Step& s : steps) {
    (portrait.*s.show)();
    EXPECT_EQ(portrait.shade, s.shade);
    EXPECT_EQ(portrait.GetFrame(), 0);
  }
  const CDate death = king->deathDate;
  king->deathDate = CDate(0, 0, 1060);
  portrait.ShowHover();
  portrait.Draw(0);
  EXPECT_EQ(portrait.shade, 1);
  king->deathDate = death;
}

TEST_F(Portraits, AClickOnASetOverlayHitsAndTextsAreEmptyOnceUnresolved) {
  // The overlay of the routed state crosses the corner, which the fixture's face leaves clear.
  dir.Write("gfx/portraits/overlays/battle_routed.bmp",
            Picture8(128, 128, [](int x, int y) { return x < 8 && y > 120 ? uint8_t(5) : uint8_t(0); }));
  UseFixtureStrips();
  CCharacter* king = RulerOf(FRAN);
  CPortraitWidget portrait(*king);
  portrait.SetPosition(200, 100);
  // Just inside the king's frame, where neither face nor frame paints.
  EXPECT_FALSE(portrait.HitTest(207, 221));
  portrait.SetOverlay(CPortraitWidget::BattleRouted, true);
  EXPECT_TRUE(portrait.HitTest(207, 221));
  portrait.Move(10, 0);
  EXPECT_FALSE(portrait.HitTest(207, 221));
  EXPECT_TRUE(portrait.HitTest(217, 221));

  EXPECT_EQ(portrait.RolloverName(), king->GetName());
  EXPECT_EQ(portrait.RolloverInfo(), king->FormatInfoText());
  CPortraitWidget ruler("01020304050607", false, 0);
  EXPECT_EQ(ruler.GetCharacter(), nullptr);
  EXPECT_EQ(ruler.RolloverName(), "");
  EXPECT_EQ(ruler.RolloverInfo(), "");
}

TEST_F(Portraits, DamagedStripsAreLeftOutAndTheRestComposes) {
  // Damaged copies of the sample's own strips: cut short, and with the header overwritten.
  const auto path = [](int set, int layer) {
    std::string file = CPortraitWidget::LayerFile(set, layer);
    for (char& c : file)
      if (c == '\\') c = '/';
    return file;
  };
  const std::string heads = dir.Read(path(0, 0));
  const std::string eyes = dir.Read(path(0, 1));
  ASSERT_GT(heads.size(), 200u);
  dir.Write(path(0, 0), heads.substr(0, heads.size() / 2));
  std::string garbled = eyes;
  for (size_t i = 2; i < 54 && i < garbled.size(); ++i) garbled[i] = char(0xFF);
  dir.Write(path(0, 1), garbled);
  dir.Write(path(0, 2), "");
  FreePortraitLayers();
  LoadPortraitLayers();
  CPortraitWidget portrait("01020304050607", false, 0);
  for (int layer : {0, 1, 2}) EXPECT_EQ(portrait.GetComposedFrame(layer), -1) << layer;
  for (int layer = 3; layer < CPortraitWidget::LayerCount; ++layer) EXPECT_GE(portrait.GetComposedFrame(layer), 0) << layer;
}

}  // namespace portrait_test
}  // namespace
