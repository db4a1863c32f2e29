// A text rising over a province's city, on the 1066 sample played as FRAN: made by the main interface's
// slot for a scripted event shown on the map, risen with the animation ticks, gone with its duration.

#include "map/floating_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/animation_tick_event.h"
#include "gfx/display_manager.h"
#include "gfx/cached_image.h"
#include "gfx/gfx_support.h"
#include "gfx/handler_chain.h"
#include "gfx/imagebase.h"
#include "chain_elements.h"
#include "main_interface_game.h"

namespace {
namespace floating_text_test {

namespace {

constexpr int32_t Paris = 101;

class FloatingText : public MainInterfaceGame {
protected:
  FloatingText() : savedHooks_(MainInterfaceHooks()), savedChain_(g_handlerChain) {
    FillFloatingTextSlots();
    if (!g_handlerChain) g_handlerChain = &chain_;
  }
  ~FloatingText() override {
    ShellHooks().deleteFloatingTexts();
    g_handlerChain = savedChain_;
    MainInterfaceHooks() = savedHooks_;
  }

  static int Tick(CFloatingText& text, uint32_t amount) { return AnimationTick(text, amount); }
  static std::vector<std::pair<CFloatingText*, int32_t>> ChainTexts() { return ChainElementsOf<CFloatingText>(); }
  // The columns of its picture holding anything but the colour key.
  static std::vector<int> InkedColumns(CFloatingText& text) {
    CImageBase& picture = *text.GetImage();
    const auto key = uint16_t(CDisplayManager::GetColourKey());
    std::vector<int> columns;
    for (int x = 0; x < picture.GetWidth(); ++x)
      for (int y = 0; y < picture.GetHeight(); ++y)
        if (PixelOf(picture, x, y) != key) {
          columns.push_back(x);
          break;
        }
    return columns;
  }

  CMainInterfaceHooks savedHooks_;
  CHandlerChain* savedChain_;
  CHandlerChain chain_;
};

}  // namespace

TEST_F(FloatingText, AnEventOverParisRisesAndGoesWithItsDuration) {
  MainInterfaceHooks().showEventOnMap(Paris, "The Great Fire");
  const auto texts = ChainTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].second, 4010);  // priority 401, data word 0
  CFloatingText& text = *texts[0].first;
  EXPECT_EQ(text.GetProvince(), Paris);
  EXPECT_EQ(text.GetDuration(), EventTextDuration);
  const CPoint city = GetProvince(Paris)->GetTownPosition();
  EXPECT_EQ(text.GetScreenPosition().x, city.x);
  EXPECT_EQ(text.GetScreenPosition().y, city.y);

  // Letters on a keyed background, centred.
  ASSERT_NE(text.GetImage(), nullptr);
  EXPECT_EQ(text.GetImage()->GetWidth(), CFloatingText::Width);
  EXPECT_EQ(text.GetImage()->GetHeight(), CFloatingText::Height);
  EXPECT_TRUE(text.GetImage()->HasColourKeyPixels());
  const std::vector<int> inked = InkedColumns(text);
  ASSERT_FALSE(inked.empty());
  EXPECT_NEAR((inked.front() + inked.back()) / 2, CFloatingText::Width / 2, 8);

  EXPECT_EQ(Tick(text, 250), 0);
  EXPECT_EQ(text.GetScreenPosition().y, city.y - 25);
  EXPECT_EQ(Tick(text, 9), 0);
  EXPECT_EQ(text.GetScreenPosition().y, city.y - 25);  // a pixel every ten ticks

  // The chain deletes it with the tick that ends its duration.
  CAnimationTickEvent last(BroadcastObjectId, 241);
  EXPECT_EQ(g_handlerChain->OfferInput(last), 3);
  EXPECT_EQ(CFloatingText::LiveCount(), 0);
  EXPECT_TRUE(ChainTexts().empty());
}

TEST_F(FloatingText, ABigTickEndsItAtOnceAndNoProvinceShowsNothing) {
  CFloatingText text(Paris, "Paris", EventTextDuration);
  EXPECT_EQ(Tick(text, 0xFFFFFFFFu), 1);
  EXPECT_EQ(text.GetElapsed(), INT32_MAX);  // saturated, not wrapped

  for (int32_t province : {0, -1, 5000}) MainInterfaceHooks().showEventOnMap(province, "x");
  EXPECT_TRUE(ChainTexts().empty());
  EXPECT_EQ(CFloatingText::LiveCount(), 1);
}

TEST_F(FloatingText, ATextWiderThanItsPictureIsCutAtTheEdges) {
  const std::string wide(200, 'W');
  CFloatingText text(Paris, wide.c_str(), EventTextDuration);
  const std::vector<int> inked = InkedColumns(text);
  ASSERT_FALSE(inked.empty());
  EXPECT_GE(inked.front(), 0);
  EXPECT_LT(inked.back(), CFloatingText::Width);
  EXPECT_GT(inked.back() - inked.front(), CFloatingText::Width / 2);
}

TEST_F(FloatingText, HeadlessNothingIsMade) {
  g_handlerChain = nullptr;
  MainInterfaceHooks().showEventOnMap(Paris, "x");
  EXPECT_EQ(CFloatingText::LiveCount(), 0);
  g_handlerChain = &chain_;
}

}  // namespace floating_text_test
}  // namespace
