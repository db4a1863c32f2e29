#include "gfx/graphic_element.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/object_id.h"
#include "events/animation_tick_event.h"
#include "gfx/cached_image.h"
#include "gfx/handler_chain.h"
#include "gfx/palette.h"
#include "gfx_support.h"

namespace {
namespace graphic_element_test {

namespace {

// Pictures in a game folder: an 8 x 4 strip of two 4-pixel frames, red on the left frame and blue on the
// right, with a green (colour-key) pixel at (1, 1); and the placeholder.
class Elements : public BothFormats {
protected:
  void SetUp() override {
    BothFormats::SetUp();
    dir.Write("gfx/dummy.bmp", Picture24(4, 4, [](int, int) { return Rgb{255, 0, 255}; }));
    dir.Write("gfx/strip.bmp", Picture24(8, 4, [](int x, int y) {
                return x == 1 && y == 1 ? Rgb{0, 255, 0} : x < 4 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
              }));
  }
  void TearDown() override {
    EXPECT_EQ(CPictureCache::EntryCount(), 0);
    CPictureCache::DeleteAll();
    BothFormats::TearDown();
  }
  uint16_t Red() const { return Is565() ? 0xF800 : 0x7C00; }
  uint16_t Blue() const { return 0x001F; }
};

}  // namespace

TEST_P(Elements, ElementsOfOneFileShareOnePicture) {
  auto* first = new CGraphicElement("gfx\\strip.bmp");
  auto* second = new CGraphicElement("gfx\\strip.bmp");
  ASSERT_EQ(first->GetImage(), second->GetImage());
  EXPECT_EQ(first->GetImage()->referenceCount, 2);
  EXPECT_EQ(CPictureCache::EntryCount(), 1);
  delete first;
  EXPECT_EQ(second->GetImage()->referenceCount, 1);
  EXPECT_EQ(CPictureCache::Find("gfx\\strip.bmp"), second->GetImage());
  delete second;
  EXPECT_EQ(CPictureCache::Find("gfx\\strip.bmp"), nullptr);

  // Letter case changes the bucket, so it normally makes a second picture; within a bucket names match
  // without regard to case ("Ab" and "aB" sum alike).
  CGraphicElement small("gfx\\dummy.bmp"), capital("GFX\\DUMMY.BMP");
  EXPECT_NE(small.GetImage(), capital.GetImage());
  ASSERT_EQ(CPictureCache::Bucket("gfx\\Ab.bmp"), CPictureCache::Bucket("gfx\\aB.bmp"));
  CGraphicElement mixed("gfx\\Ab.bmp"), other("gfx\\aB.bmp");
  EXPECT_EQ(mixed.GetImage(), other.GetImage());
  EXPECT_EQ(CPictureCache::Bucket("\xFF"), 31u);
  EXPECT_EQ(CPictureCache::Bucket(""), 0u);
}

TEST_P(Elements, PrivatePicturesLeaveTheSharedOneAlone) {
  CGraphicElement shared("gfx\\strip.bmp"), own("gfx\\strip.bmp");
  ASSERT_TRUE(own.MakeImagePrivate());
  EXPECT_NE(own.GetImage(), shared.GetImage());
  EXPECT_EQ(shared.GetImage()->referenceCount, 1);
  EXPECT_EQ(own.GetImage()->referenceCount, 1);
  own.GetImage()->Fill(0);
  EXPECT_EQ(PixelOf(*shared.GetImage(), 0, 0), Red());
  EXPECT_EQ(CPictureCache::EntryCount(), 1);

  // A sized element's picture is private and keyed; an empty picture has no name to copy.
  CGraphicElement sized(6, 2, 16);
  EXPECT_EQ(PixelOf(*sized.GetImage(), 5, 1), Green());
  EXPECT_EQ(CPictureCache::EntryCount(), 1);
  sized.CreateBlankImage(2, 2, 8);
  EXPECT_EQ(sized.GetImage()->GetBitsPerPixel(), 8);
  struct Bare : CGraphicElement {
    Bare() { SetImage(new CCachedImage()); }
  } bare;
  CCachedImage* before = bare.GetImage();
  EXPECT_FALSE(bare.MakeImagePrivate());
  EXPECT_EQ(bare.GetImage(), before);
  EXPECT_TRUE(bare.ReleaseImage());
  EXPECT_FALSE(bare.ReleaseImage());
}

TEST_P(Elements, EmptyingTheCacheDeletesEveryPicture) {
  for (const char* name : {"gfx\\strip.bmp", "gfx\\dummy.bmp", "GFX\\DUMMY.BMP"})
    CPictureCache::Enter(new CCachedImage(name, CImageBase::SystemKind));
  EXPECT_EQ(CPictureCache::EntryCount(), 3);
  // The sanitizer reports any picture left behind.
  CPictureCache::DeleteAll();
  EXPECT_EQ(CPictureCache::EntryCount(), 0);
  EXPECT_EQ(CPictureCache::Find("gfx\\strip.bmp"), nullptr);
}

TEST_P(Elements, DrawsItsFrameWithTheHotSpotSubtracted) {
  CGraphicElement strip("gfx\\strip.bmp");
  strip.SetFrameCount(2);
  strip.SetFrame(1);
  strip.SetPosition(10, 6);
  strip.parentX = 4;
  strip.SetHotSpot(2, 1);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  frame->Fill(0);
  EXPECT_EQ(strip.Draw(0), 0);
  EXPECT_EQ(PixelOf(*frame, 12, 5), Blue());
  EXPECT_EQ(PixelOf(*frame, 15, 8), Blue());
  EXPECT_EQ(PixelOf(*frame, 16, 5), 0);
  EXPECT_EQ(PixelOf(*frame, 11, 5), 0);

  // Hidden, or a frame the picture does not hold: nothing.
  frame->Fill(0);
  for (int f : {2, 7, -1}) {
    strip.SetFrame(f);
    strip.Draw(0);
  }
  strip.SetFrame(0);
  strip.hidden = 1;
  strip.Draw(0);
  for (int x = 0; x < 30; ++x) ASSERT_EQ(PixelOf(*frame, x, 6), 0) << x;
}

TEST_P(Elements, HitTestFollowsTheOpaquePixelsOfTheFrame) {
  CGraphicElement strip("gfx\\strip.bmp");
  strip.SetFrameCount(2);
  strip.SetPosition(20, 10);
  strip.parentY = 5;
  struct Case {
    int x, y;
    bool hit;
  };
  for (const Case& c : {Case{20, 15, true}, Case{23, 18, true}, Case{24, 15, false}, Case{20, 19, false},
                        Case{19, 15, false}, Case{20, 14, false}, Case{21, 16, false}})
    EXPECT_EQ(strip.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  strip.wholeRectangleHits = 1;
  EXPECT_TRUE(strip.HitTest(21, 16));
  // The hot spot is added; a hidden element still answers.
  strip.hidden = 1;
  strip.SetHotSpot(3, 2);
  EXPECT_TRUE(strip.HitTest(23, 17));
  EXPECT_FALSE(strip.HitTest(22, 17));
  // The second frame has no key pixel; at half size each pixel stands for two.
  strip.wholeRectangleHits = 0;
  strip.SetHotSpot(0, 0);
  strip.SetFrame(1);
  EXPECT_TRUE(strip.HitTest(21, 16));
  strip.SetFrame(0);
  strip.SetZoomShift(1);
  EXPECT_EQ(strip.GetWidth(), 2);
  EXPECT_EQ(strip.GetHeight(), 2);
  EXPECT_TRUE(strip.HitTest(20, 15));
  EXPECT_FALSE(strip.HitTest(22, 15));
}

TEST_P(Elements, AnimationStepsThroughTheFrames) {
  struct Case {
    uint8_t stopAtEnd;
    int frame;
    bool animated;
  };
  for (const Case& c : {Case{1, 0, false}, Case{0, 1, true}}) {
    CGraphicElement e("gfx\\strip.bmp");
    e.SetFrameCount(4);
    e.ticksPerFrame = 1;
    e.stopAtEnd = c.stopAtEnd;
    e.AdvanceAnimation(5);
    EXPECT_EQ(e.GetFrame(), c.frame);
    EXPECT_EQ(e.IsAnimated(), c.animated);
    EXPECT_EQ(e.playedOut, 1);
  }

  CGraphicElement e("gfx\\strip.bmp");
  e.SetFrameCount(2);
  e.ticksPerFrame = 3;
  e.AdvanceAnimation(2);
  EXPECT_EQ(e.GetFrame(), 0);
  e.Animate();
  EXPECT_EQ(e.GetFrame(), 1);
  for (int i = 0; i < 3; ++i) e.Animate();
  EXPECT_EQ(e.GetFrame(), 0);
  EXPECT_EQ(e.playedOut, 1);

  // No frames or no animation: nothing to step.
  CGraphicElement still("gfx\\strip.bmp");
  still.SetFrameCount(0);
  EXPECT_EQ(still.GetFrameCount(), 1);
  EXPECT_EQ(still.GetWidth(), 8);
  still.AdvanceAnimation(10);
  still.Animate();
  EXPECT_EQ(still.GetFrame(), 0);
  EXPECT_EQ(still.playedOut, 0);
}

TEST_P(Elements, AOneShotElementOnTheChainPlaysAndIsDeleted) {
  CHandlerChain chain;
  auto* shot = new CGraphicElement("gfx\\strip.bmp");
  shot->SetFrameCount(2);
  shot->ticksPerFrame = 2;
  shot->deleteWhenPlayed = 1;
  shot->stopAtEnd = 1;
  chain.Insert(shot, 401, 0);
  CAnimationTickEvent tick(BroadcastObjectId, 3);
  EXPECT_EQ(chain.OfferInput(tick), 0);
  EXPECT_EQ(shot->GetFrame(), 1);
  EXPECT_EQ(chain.OfferInput(tick), 3);
  EXPECT_TRUE(chain.IsEmpty());
}

TEST_P(Elements, APrivatePaletteComesFromThePicturesFile) {
  std::string table(1024, '\0');
  table[5 * 4 + 2] = char(200);  // index 5: red 200
  // The palette of a picture is the file of the picture's name in the palette folder.
  const std::string picture =
      BuildBmp({4, 1, 8, 0, 40, 0, table, Rows8(4, 1, [](int x, int) { return uint8_t(x + 2); })});
  dir.Write("indexed.bmp", picture);
  dir.Write("gfx/palette/indexed.bmp", picture);
  CGraphicElement keeper("indexed.bmp");
  {
    CGraphicElement own("indexed.bmp");
    own.MakePrivatePalette();
    ASSERT_NE(own.GetPalette(), nullptr);
    EXPECT_NE(own.GetPalette(), CDisplayManager::GetDefaultPalette());
    EXPECT_EQ(own.GetPalette()->colours[5].red, 200);
    EXPECT_EQ(keeper.GetPalette(), own.GetPalette());
  }
  // The palette went with its element; the picture that stays is not left pointing at it.
  EXPECT_EQ(keeper.GetPalette(), CDisplayManager::GetDefaultPalette());
}

INSTANTIATE_TEST_SUITE_P(Formats, Elements, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace graphic_element_test
}  // namespace
