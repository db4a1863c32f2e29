// The minimap on a 100 x 60 picture: where it takes clicks, its conversions, its picture and the frame
// of the view.

#include "map/minimap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_support.h"
#include "map/map_view.h"
#include "platform/random.h"
#include "support/damage.h"

namespace {
namespace minimap_test {

namespace {

constexpr int32_t W = 100, H = 60;
constexpr int32_t Left = CMinimap::Origin.x, Top = CMinimap::Origin.y;

// Works on a minimap built from a generated picture and drawn into the real frame image, so a test
// can send it events and then read single pixels back. The camera is static state shared by the
// tests, which is why each one puts it back at the end.
class Minimap : public DisplayTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(StartDisplay(0x07E0, 1024, 768));
    // The picture must be on disk before the minimap below is made, since its constructor takes no
    // other source. The largest values, 99 * 2 = 198 and 59 * 4 = 236, fit in a byte, so the
    // colours do not wrap and opposite corners differ.
    dir.Write("gfx/interface/minimap.bmp", Picture24(W, H, [](int x, int y) {
                return Rgb{uint8_t(x * 2), uint8_t(y * 4), 40};
              }));
    minimap = std::make_unique<CMinimap>();
  }
  void TearDown() override {
    // Destroyed here by hand, while the display is still up; left to the fixture's destructor it
    // would outlive the base TearDown.
    minimap.reset();
    CMapCamera::ResetCamera();
    DisplayTest::TearDown();
  }

  // Takes the minimap as an argument so that hidden and damaged ones can be tested too. In these
  // tests an answer of 3 means the event was taken, 0 that it was left alone.
  static int Offer(CMinimap& m, uint32_t type, int32_t x, int32_t y) {
    CScreenInputEvent event(type, BroadcastObjectId);
    event.GetData().x = x;
    event.GetData().y = y;
    return m.HandleEvent(event);
  }
  static uint16_t Frame(int32_t x, int32_t y) { return PixelOf(*CDisplayManager::GetFrameImage(), x, y); }
  // The frame drawn for the view of the whole screen, as the map view's pass draws it.
  CRect Outline(int32_t cx, int32_t cy, int32_t shift) {
    minimap->DrawViewFrame(cx, cy, shift, CRect{0, 0, 1024, 768});
    return minimap->GetSavedFrame();
  }

  std::unique_ptr<CMinimap> minimap;
};

TEST_F(Minimap, AReleaseMovesTheCameraAndPressesOnItStayOffTheMap) {
  ASSERT_TRUE(minimap->IsVisible());
  EXPECT_EQ(minimap->GetWidth(), W);
  // The release at the corner scrolls to map point (0, 0), clamped as SetMapScroll clamps it.
  CMapCamera::SetMapScroll(0, 0);
  // The expected centre is read from the camera after its own clamping, not worked out here. The
  // camera then moves away, so the release has to bring it back.
  const CPoint corner = CMapCamera::GetMapCentre();
  CMapCamera::SetMapScroll(4000, 3000);
  const uint32_t redraws = CMapCamera::MapRedrawCounter();
  EXPECT_EQ(Offer(*minimap, _CQZEVT_MOUSELBUP_, Left, Top), 3);
  EXPECT_EQ(CMapCamera::GetMapCentre().x, corner.x);
  EXPECT_EQ(CMapCamera::GetMapCentre().y, corner.y);
  EXPECT_GT(CMapCamera::MapRedrawCounter(), redraws);

  const struct {
    uint32_t type;
    int32_t x, y;
    int answer;
  } cases[] = {
      {_CQZEVT_MOUSELBUP_, Left + W, Top, 0},  // the release test is exclusive
      {_CQZEVT_MOUSELBUP_, Left, Top + H, 0},       {_CQZEVT_MOUSELBUP_, Left - 1, Top, 0},
      {_CQZEVT_MOUSELBDOWN_, Left + W, Top + H, 3},  // the press test inclusive
      {_CQZEVT_MOUSELBHELD_, Left, Top, 3},         {_CQZEVT_MOUSELBDOUBLECLICK_, Left + 50, Top + 30, 3},
      {_CQZEVT_MOUSELBDOWN_, Left + W + 1, Top, 0}, {_CQZEVT_MOUSELBDOWN_, Left, Top - 1, 0},
      {_CQZEVT_MOUSERBUP_, Left + 5, Top + 5, 0},
  };
  // With W = 100, a release at Left + 100 is outside, while a press there is still taken and one
  // at Left + 101 is not.
  for (const auto& c : cases) EXPECT_EQ(Offer(*minimap, c.type, c.x, c.y), c.answer) << c.type << " " << c.x;
  EXPECT_EQ(CMapCamera::GetMapCentre().x, corner.x);  // none of them moved the camera
}

TEST_F(Minimap, ConvertsBothWays) {
  const struct {
    CPoint map, screen;
  } cases[] = {
      {{0, 0}, {Left, Top}},
      {{4736, 3008}, {Left + 50, Top + 30}},
      {{9472, 6016}, {Left + W, Top + H}},
      {{94, 100}, {Left, Top}},  // rounded down
  };
  for (const auto& c : cases) {
    const CPoint s = minimap->MapToMinimap(c.map.x, c.map.y);
    EXPECT_EQ(std::pair(s.x, s.y), std::pair(c.screen.x, c.screen.y)) << c.map.x;
  }
  // Rounding down makes the trip lossy: column 1 gives 9472 / 100 = 94, and map x 94 goes back to
  // column 0.
  const CPoint m = minimap->MinimapToMap(Left + 1, Top + 1);
  EXPECT_EQ(std::pair(m.x, m.y), std::pair(94, 100));
  const CPoint back = minimap->MinimapToMap(Left + 50, Top + 30);
  EXPECT_EQ(std::pair(back.x, back.y), std::pair(4736, 3008));
}

TEST_F(Minimap, DrawsThePictureAndAWhiteFrameThatItTakesBackAgain) {
  CImageBase::BuildBlendTables();
  // A filler value that marks the pixels the minimap has not touched.
  CDisplayManager::GetFrameImage()->Fill(0x1234);
  minimap->Draw(0);
  const uint16_t corner = Frame(Left, Top), far = Frame(Left + W - 1, Top + H - 1);
  EXPECT_NE(corner, 0x1234);
  EXPECT_NE(corner, far);
  EXPECT_EQ(Frame(Left - 1, Top), 0x1234);
  EXPECT_EQ(Frame(Left + W, Top + H - 1), 0x1234);

  // Zoom 2 makes the frame four times as wide as zoom 0 round the same centre.
  const uint16_t under = Frame(Left + 45, Top + 27);
  const CRect near = Outline(4736, 3008, 0);
  ASSERT_EQ(std::pair(near.left, near.top), std::pair(Left + 45, Top + 27));
  EXPECT_EQ(Frame(near.left, near.top), 0xFFFF);
  // Right and bottom are inclusive: the pixel at that corner is itself part of the white line.
  EXPECT_EQ(Frame(near.right, near.bottom), 0xFFFF);
  // Drawing the second frame is what puts back the pixels under the first. The wide one runs from
  // Left + 30 and Top + 18, so its own lines miss the corner checked below.
  const CRect wide = Outline(4736, 3008, 2);
  EXPECT_EQ(wide.right - wide.left, 4 * (near.right - near.left));
  // The first frame's pixels are back.
  EXPECT_EQ(Frame(near.left, near.top), under);

  // The expected values fit half sizes of 5 by 3 at shift 0 and 20 by 12 at shift 2. Round a
  // centre at Left + 100 the left edge is 100 - 5 = 95, and the right edge is cut from 105 to the
  // last column, 99.
  const struct {
    int32_t cx, cy, shift;
    CRect expected;
  } edges[] = {
      {0, 0, 2, {Left, Top, Left + 20, Top + 12}},                        // clamped at the top left
      {9471, 3008, 0, {Left + 95, Top + 27, Left + W - 1, Top + 33}},     // ends on the last column
      {9471, 6015, 2, {Left + 80, Top + 48, Left + W - 1, Top + H - 1}},  // and the last row
  };
  for (const auto& e : edges) {
    const CRect r = Outline(e.cx, e.cy, e.shift);
    EXPECT_EQ(std::vector<int32_t>({r.left, r.top, r.right, r.bottom}),
              std::vector<int32_t>({e.expected.left, e.expected.top, e.expected.right, e.expected.bottom}))
        << e.cx << "," << e.cy;
  }
}

TEST_F(Minimap, AFrameSavedInAnotherModeIsDroppedNotPutBack) {
  Outline(4736, 3008, 2);
  // A frame image of another size: the saved pixels belong to rows that are not there any more.
  ASSERT_TRUE(StartDisplay(0x07E0, 800, 700));
  CDisplayManager::GetFrameImage()->Fill(0x0101);
  // This call meets the frame saved at 1024 x 768, whose pixels must not be written into the
  // smaller image.
  const CRect r = Outline(4736, 3008, 0);
  EXPECT_LE(r.bottom, 699);
  EXPECT_EQ(Frame(r.left, r.top), 0xFFFF);
  minimap->Draw(0);  // clipped to the smaller frame
  // Row 699 is the last of the 700, so the picture is drawn right down to the edge.
  EXPECT_NE(Frame(Left, 699), 0x0101);
}

TEST_F(Minimap, WithoutAUsablePictureItStaysHidden) {
  dir.Write("gfx/interface/empty.bmp", BuildBmp({0, 0, 24, 0, 40, 0, "", ""}));
  // Two ways to have no picture: no file at all, and a file that holds none.
  for (const char* name : {"gfx\\interface\\missing.bmp", "gfx\\interface\\empty.bmp"}) {
    CMinimap hidden(name);
    EXPECT_FALSE(hidden.IsVisible()) << name;
    EXPECT_FALSE(hidden.Contains(Left, Top));
    EXPECT_EQ(Offer(hidden, _CQZEVT_MOUSELBUP_, Left, Top), 0);
    EXPECT_EQ(Offer(hidden, _CQZEVT_MOUSELBDOWN_, Left, Top), 0);
    // The answer is the same as for the map's top left corner, so a caller must ask IsVisible to
    // tell them apart.
    const CPoint m = hidden.MinimapToMap(Left + 10, Top + 10);
    EXPECT_EQ(std::pair(m.x, m.y), std::pair(0, 0));
    CDisplayManager::GetFrameImage()->Fill(0x0202);
    hidden.Draw(0);
    hidden.DrawViewFrame(4736, 3008, 0, CRect{0, 0, 1024, 768});
    EXPECT_EQ(Frame(Left + 10, Top + 10), 0x0202);
  }
}

TEST_F(Minimap, TheSamplePictureAndDamagedCopiesOfIt) {
  // Binary mode keeps the bytes as they are on every platform.
  std::ifstream in(std::string(VORDANE_SAMPLE_WORLD) + "/gfx/interface/minimap.bmp", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  dir.Write("gfx/interface/sample.bmp", bytes);
  CMinimap sample("gfx\\interface\\sample.bmp");
  ASSERT_TRUE(sample.IsVisible());
  // The size follows the picture loaded, not the 100 x 60 of the fixture.
  EXPECT_EQ(std::pair(sample.GetPictureWidth(), sample.GetPictureHeight()), std::pair(150, 95));
  CRandom random;
  // A fixed seed gives the same damage on each run, so a failing n can be repeated.
  random.Seed(127);
  for (int n = 0; n < 30; ++n) {
    dir.Write("gfx/interface/damaged.bmp", Damaged(bytes, n, random));
    CMinimap damaged("gfx\\interface\\damaged.bmp");
    // Drawing, framing and clicking are tried whether or not the copy loaded; getting through them
    // is itself part of the test.
    damaged.Draw(0);
    damaged.DrawViewFrame(4736, 3008, 2, CRect{0, 0, 1024, 768});
    Offer(damaged, _CQZEVT_MOUSELBUP_, Left + 3, Top + 3);
    // A damaged copy may load or stay hidden, but a visible one must have a size above zero.
    if (damaged.IsVisible()) {
      EXPECT_GT(damaged.GetPictureWidth(), 0) << n;
      EXPECT_GT(damaged.GetPictureHeight(), 0) << n;
    }
  }
}

}  // namespace

}  // namespace minimap_test
}  // namespace
