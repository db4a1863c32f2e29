#include "gfx/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "core/object_id.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/simple_event.h"
#include "gfx/draw_image.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_group.h"
#include "gfx/input_translator.h"
#include "gfx/palette.h"
#include "gfx_support.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {
namespace window_test {

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A window on a 1024 x 768 frame of the sample world, with the frame sets and the coverage table as
// start-up makes them; in RGB565 and RGB555.
class Window : public DisplayTest, public testing::WithParamInterface<uint32_t> {
protected:
  void SetUp() override {
    CopySampleWorld(dir);
    ASSERT_TRUE(StartDisplay(GetParam(), kWidth, kHeight));
    for (int tile : {16, 8, 7}) BuildFrame(tile);
    CreateCoverageTable();
    ResetWindowPlacement();
    InputState() = CInputState{};
  }
  void TearDown() override {
    FreeFrames();
    DestroyCoverageTable();
    ResetWindowPlacement();
    InputState() = CInputState{};
    ShellHooks() = CShellHooks{};
    DisplayTest::TearDown();
  }

  bool Is565() const { return GetParam() == 0x07E0; }
  uint16_t ShadeKey() const { return Is565() ? 0x2104 : 0x1084; }
  uint16_t Quarter(uint16_t p) const { return uint16_t((p >> 2) & (Is565() ? 0x39E7 : 0x1CE7)); }
  CDrawImage& Frame() { return *CDisplayManager::GetFrameImage(); }

  // A window whose surface is one colour, placed as given.
  std::unique_ptr<CWindow> Plain(int x, int y, int w, int h, uint16_t colour) {
    CPoint at{x, y};
    auto window = std::make_unique<CWindow>();
    window->Create(&at, w, h, 16);
    window->GetSurface()->Fill(colour);
    return window;
  }

  static std::unique_ptr<CInputEvent> Input(uint32_t type, int x = 0, int y = 0) {
    auto event = std::make_unique<CInputEvent>(type, BroadcastObjectId);
    event->GetData().x = x;
    event->GetData().y = y;
    return event;
  }
  static void PointAt(int x, int y) { InputState().currentPosition = {x, y}; }
};

// Writes "name:layer" when drawn.
class DrawLog : public CDrawable {
public:
  explicit DrawLog(std::vector<std::string>& log) : log_(log) {}
  int32_t Draw(int32_t layer) override {
    log_.push_back("child:" + std::to_string(layer));
    return 0;
  }

private:
  std::vector<std::string>& log_;
};

}  // namespace

TEST_P(Window, SizesAreWholeTilesOfAtLeastThree) {
  const struct {
    int width, height, tile;
    int wantWidth, wantHeight, wantTile;
  } cases[] = {
      {40, 100, 16, 48, 96, 16},  // below three tiles raised; 100 cut to whole tiles
      {200, 300, 16, 192, 288, 16},
      {10, 30, 8, 24, 24, 8},
      {60, 60, 7, 56, 56, 8},  // the tooltip set on 8-pixel tiles
  };
  for (const auto& c : cases) {
    CPoint at{400, 200};
    CWindow window(&at, c.width, c.height, c.tile);
    EXPECT_EQ(window.GetWidth(), c.wantWidth) << c.width;
    EXPECT_EQ(window.GetHeight(), c.wantHeight) << c.height;
    EXPECT_EQ(window.GetTileSize(), c.wantTile);
    EXPECT_EQ(window.GetFrameSet(), GetFrameSet(c.tile));
    EXPECT_EQ(window.GetSurface()->GetWidth(), c.wantWidth);
    EXPECT_EQ(GetLastCreatedWindow(), &window);
  }
  EXPECT_NE(GetFrameSet(7), GetFrameSet(8));
  EXPECT_EQ(GetLastCreatedWindow(), nullptr) << "a deleted window is not left as the last one";
}

TEST_P(Window, RenderFrameTilesTheNinePieces) {
  CPoint at{400, 200};
  CWindow window(&at, 64, 48, 16);
  CPalette* dialogue = GetPalette("dialogue.act");
  const auto colour = [&](int index) {
    const CPaletteColour& c = dialogue->colours[index];
    return MakeColour16(c.red, c.green, c.blue);
  };
  const uint16_t rim = colour(2), parchment = colour(5);
  CDrawImage& surface = *window.GetSurface();
  for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}, {30, 0}, {30, 47}, {0, 24}, {63, 24}})
    EXPECT_EQ(PixelOf(surface, x, y), rim) << x << "," << y;
  for (auto [x, y] : {std::pair{8, 8}, {30, 24}, {55, 39}})
    EXPECT_EQ(PixelOf(surface, x, y), parchment) << x << "," << y;
}

// A tall window's middle rows, copied from its first, show what a window three tiles high draws piece by
// piece in its one middle row, before and after the surface was drawn over.
TEST_P(Window, EveryMiddleRowOfATallWindowIsThePiecesRow) {
  CPoint at{100, 100};
  CWindow low(&at, 160, 48, 16);
  CWindow tall(&at, 160, 128, 16);
  for (const bool drawnOver : {false, true}) {
    if (drawnOver) {
      tall.GetSurface()->Fill(0x1234);
      tall.RenderFrame();
    }
    for (int y = 16; y < 112; ++y)
      for (int x = 0; x < 160; ++x)
        ASSERT_EQ(PixelOf(*tall.GetSurface(), x, y), PixelOf(*low.GetSurface(), x, 16 + y % 16))
            << x << "," << y << (drawnOver ? " drawn over" : "");
  }
}

TEST_P(Window, CascadeAndPlacement) {
  std::vector<std::pair<int, int>> placed;
  for (int i = 0; i < 3; ++i) {
    CWindow window(nullptr, 100, 48, 16);
    placed.push_back({window.GetX(), window.GetY()});
  }
  EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{300, 100}, {308, 108}, {316, 116}}));

  // The 38th window stands at x 596; past 600 the cascade starts again.
  ResetWindowPlacement();
  for (int i = 0; i < 38; ++i) CWindow(nullptr, 48, 48, 16);
  EXPECT_EQ(GetCascadePoint().x, 300);
  EXPECT_EQ(GetCascadePoint().y, 100);

  // Against the height as asked for: 450 high at y 100 goes up to 50.
  ResetWindowPlacement();
  EXPECT_EQ(CWindow(nullptr, 100, 450, 16).GetY(), 50);
  EXPECT_EQ(CWindow(nullptr, 100, 90, 16).GetY(), 108);

  // The tutorial's column at the left is its own: there the others open at the cascade point kept right
  // of it, and the cascade still moves on.
  ResetWindowPlacement();
  ShellHooks().gameExists = [] { return true; };
  ShellHooks().isTutorialScenario = [] { return true; };
  for (const int wantX : {CWindow::TutorialColumnRight, CWindow::TutorialColumnRight}) {
    CWindow ordinary(nullptr, 100, 100, 16);
    EXPECT_EQ(ordinary.GetX(), wantX);
    EXPECT_GE(ordinary.GetX(), CWindow::TutorialPlace.x + CWindow::TutorialColumnWidth);
  }
  EXPECT_EQ(GetCascadePoint().x, 316);
  for (int i = 0; i < 12; ++i) CWindow(nullptr, 48, 48, 16);
  EXPECT_EQ(CWindow(nullptr, 100, 100, 16).GetX(), 412) << "past the column the cascade point stands";
  ShellHooks() = CShellHooks{};

  const CPoint cascade = GetCascadePoint();
  const struct {
    int x, y, width, height;
    int wantX, wantY;
  } given[] = {
      {1000, 10, 200, 100, 780, 32},    // at most width - 244, and y at least 32
      {1000, 300, 300, 100, 724, 300},  // then inside the frame's width
      {100, 700, 100, 100, 100, 668},   // inside the frame's height
      {-50, 40, 100, 100, -50, 40},     // a given point is not raised to 0
  };
  for (const auto& g : given) {
    CPoint at{g.x, g.y};
    CWindow window(&at, g.width, g.height, 16);
    EXPECT_EQ(window.GetX(), g.wantX) << g.x;
    EXPECT_EQ(window.GetY(), g.wantY) << g.y;
    EXPECT_EQ(at.x, g.wantX) << "the point takes the adjusted place";
  }
  EXPECT_EQ(GetCascadePoint().x, cascade.x) << "positioned windows leave the cascade alone";
}

TEST_P(Window, OverlappingWindowsWriteEachPixelOnce) {
  // Surfaces wholly of the shade key: a pixel written twice would be quartered twice.
  Frame().Fill(0xFFFF);
  auto back = Plain(100, 100, 96, 96, ShadeKey());
  auto front = Plain(150, 150, 96, 96, ShadeKey());
  ResetCoverageTable();
  front->Draw(2);
  back->Draw(2);
  const uint16_t once = Quarter(0xFFFF);
  for (auto [x, y] : {std::pair{100, 100}, {149, 149}, {150, 150}, {195, 195}, {245, 245}, {196, 150}})
    EXPECT_EQ(PixelOf(Frame(), x, y), once) << x << "," << y;
  for (auto [x, y] : {std::pair{99, 100}, {246, 246}, {196, 100}, {100, 196}})
    EXPECT_EQ(PixelOf(Frame(), x, y), 0xFFFF) << x << "," << y;

  // The newer window is drawn whole, the older only outside it.
  Frame().Fill(0);
  auto older = Plain(100, 100, 96, 96, 0x1111);
  auto newer = Plain(150, 150, 96, 96, 0x2222);
  ResetCoverageTable();
  newer->Draw(2);
  older->Draw(2);
  EXPECT_EQ(PixelOf(Frame(), 150, 150), 0x2222);
  EXPECT_EQ(PixelOf(Frame(), 149, 150), 0x1111);
  EXPECT_EQ(PixelOf(Frame(), 195, 160), 0x2222);

  // Three side by side on the same rows, the front one between: the others still whole.
  Frame().Fill(0);
  auto left = Plain(100, 300, 96, 48, 0x1111);
  auto middle = Plain(196, 300, 96, 48, 0x2222);
  auto right = Plain(292, 300, 96, 48, 0x3333);
  ResetCoverageTable();
  middle->Draw(2);
  left->Draw(2);
  right->Draw(2);
  for (int x = 100; x < 388; x += 5)
    EXPECT_EQ(PixelOf(Frame(), x, 320), x < 196 ? 0x1111 : x < 292 ? 0x2222 : 0x3333) << x;
  EXPECT_EQ(GetCoverageTable()->GetRow(320)->size(), 2u);
}

TEST_P(Window, EdgesOfTheScreen) {
  std::vector<std::string> log;
  // The last pixel of a row and the bottom row are never drawn.
  Frame().Fill(0);
  auto wide = Plain(1024 - 48, 768 - 48, 48, 48, 0x4444);
  wide->GetChildren()->Add(new DrawLog(log));
  ResetCoverageTable();
  wide->Draw(2);
  EXPECT_EQ(PixelOf(Frame(), 1022, 766), 0x4444);
  EXPECT_EQ(PixelOf(Frame(), 1023, 766), 0);
  EXPECT_EQ(PixelOf(Frame(), 1022, 767), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"child:2"}));

  // From row 767 of 768 down, or wholly above, nothing at all, children included.
  log.clear();
  for (int y : {767, 900, -48}) {
    wide->SetPosition(500, y);
    ResetCoverageTable();
    wide->Draw(2);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(PixelOf(Frame(), 500, 767), 0);

  // Half off the left edge: the part on the screen only.
  auto offLeft = Plain(-24, 400, 48, 48, 0x5555);
  ResetCoverageTable();
  offLeft->Draw(2);
  EXPECT_EQ(PixelOf(Frame(), 0, 400), 0x5555);
  EXPECT_EQ(PixelOf(Frame(), 23, 400), 0x5555);
  EXPECT_EQ(PixelOf(Frame(), 24, 400), 0);
}

TEST_P(Window, ShadowHalvesBesideAndBelow) {
  Frame().Fill(0xFFFF);
  auto window = Plain(200, 200, 48, 48, 0x1234);
  window->shadow = 1;
  ResetCoverageTable();
  window->Draw(2);
  const uint16_t half = PixelOf(Frame(), 196, 220);
  EXPECT_NE(half, 0xFFFF);
  EXPECT_EQ(PixelOf(Frame(), 220, 252), half);
  EXPECT_EQ(PixelOf(Frame(), 196, 205), 0xFFFF) << "not above y + 8";
  EXPECT_EQ(PixelOf(Frame(), 220, 220), 0x1234);
}

TEST_P(Window, PressDragAndRelease) {
  auto window = Plain(300, 300, 96, 96, 0);
  CInputState& input = InputState();
  PointAt(310, 310);
  input.leftButtonDown = true;
  EXPECT_EQ(window->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_)), HandlerAnswer::ToFront);
  EXPECT_TRUE(window->IsDragging());

  // Far right and past the top: the right edge one pixel inside, y 0.
  PointAt(1023, 0);
  EXPECT_EQ(window->HandleEvent(*Input(_CQZEVT_MOUSELBHELD_)), HandlerAnswer::Handled);
  EXPECT_EQ(window->GetX(), 1024 - 96 - 1);
  EXPECT_EQ(window->GetY(), 0);

  PointAt(900, 20);
  EXPECT_EQ(window->HandleEvent(*Input(_CQZEVT_MOUSELBHELD_)), HandlerAnswer::Handled);
  EXPECT_EQ(window->GetX(), 890);
  EXPECT_EQ(window->GetY(), 10);

  input.leftButtonDown = false;
  EXPECT_EQ(window->HandleEvent(*Input(_CQZEVT_MOUSELBUP_)), HandlerAnswer::Handled);
  EXPECT_FALSE(window->IsDragging());
  PointAt(100, 100);
  EXPECT_EQ(window->HandleEvent(*Input(_CQZEVT_MOUSELBHELD_)), 0) << "no drag after the release";
  EXPECT_EQ(window->GetX(), 890);

  // Over the window: moves and double clicks are taken; right buttons, the wheel and keys pass.
  PointAt(910, 50);
  const struct {
    uint32_t type;
    int answer;
  } over[] = {{_CQZEVT_MOUSEMOVE_, 3}, {_CQZEVT_MOUSELBDOUBLECLICK_, 3}, {_CQZEVT_MOUSERBDOWN_, 0},
              {_CQZEVT_MOUSERBUP_, 0}, {_CQZEVT_MOUSEWHEEL_, 0},         {_CQZEVT_KEYUP_, 0}};
  for (const auto& o : over) EXPECT_EQ(window->HandleEvent(*Input(o.type)), o.answer) << o.type;
  PointAt(10, 700);
  EXPECT_EQ(window->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_)), 0) << "a press elsewhere";
  CSimpleEvent closeAll(_CQZEVT_CLOSEALLWINDOWS_, BroadcastObjectId);
  EXPECT_EQ(window->HandleEvent(closeAll), HandlerAnswer::Done) << "wherever the pointer is";

  // Edges are part of the window.
  EXPECT_TRUE(window->HitTest(890, 10));
  EXPECT_TRUE(window->HitTest(890 + 96, 10 + 96));
  EXPECT_FALSE(window->HitTest(890 + 97, 10));
}

TEST_P(Window, ClampOfAWindowLargerThanTheScreenGivesZero) {
  CPoint at{-20, 300};
  CWindow window;
  window.Create(&at, 1100, 900, 16);
  window.ClampToScreen();
  EXPECT_EQ(window.GetX(), 0);
  EXPECT_EQ(window.GetY(), 0);
  auto small = Plain(-20, 900, 48, 48, 0);
  small->ClampToScreen();
  EXPECT_EQ(small->GetX(), 0);
  EXPECT_EQ(small->GetY(), 768 - 48 - 1);
}

TEST_P(Window, LocalCoordinatesMoveTheOriginAndTheEventPoint) {
  auto window = Plain(200, 120, 96, 96, 0);
  PointAt(250, 130);
  auto event = Input(_CQZEVT_MOUSELBDOWN_, 250, 130);
  window->EnterLocalCoordinates(*event);
  EXPECT_EQ(event->GetData().x, 50);
  EXPECT_EQ(event->GetData().y, 10);
  EXPECT_EQ(CInputTranslator::GetMousePosition(), (CInputPoint{50, 10}));
  window->LeaveLocalCoordinates(*event);
  EXPECT_EQ(event->GetData().x, 250);
  EXPECT_EQ(event->GetData().y, 130);
  EXPECT_EQ(InputState().inputOrigin, (CInputPoint{0, 0}));
}

TEST_P(Window, CoverageRowsFollowTheFrameAndAPassAllocatesNothing) {
  EXPECT_EQ(GetCoverageTable()->GetRowCount(), kHeight);
  ASSERT_TRUE(StartDisplay(GetParam(), 1280, 1200));
  ResetCoverageTable();
  ASSERT_EQ(GetCoverageTable()->GetRowCount(), 1200);
  const CCoverageTable::Row& last = *GetCoverageTable()->GetRow(1199);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].end, 2 * 1280 - 2);

  // Twenty windows across one row keep to the storage reserved for it.
  std::vector<std::unique_ptr<CWindow>> windows;
  for (int i = 0; i < 20; ++i) windows.push_back(Plain(10 + 60 * i, 1100, 48, 48, 0x1010));
  const CCoverageSpan* storage = GetCoverageTable()->GetRow(1120)->data();
  for (auto& w : windows) w->Draw(2);
  EXPECT_EQ(GetCoverageTable()->GetRow(1120)->size(), 21u);
  EXPECT_EQ(GetCoverageTable()->GetRow(1120)->data(), storage);
}

TEST_P(Window, DamagedFramePicturesGiveTheDummy) {
  CRandom random;
  random.Seed(1214);
  std::vector<std::pair<std::string, std::string>> samples;
  for (const char* piece : {"win_c", "win_tl", "win8_b", "tt22", "tt13"}) {
    const std::string path = std::string("gfx/interface/") + piece + ".bmp";
    samples.push_back({path, dir.Read(path)});
    ASSERT_FALSE(samples.back().second.empty()) << path;
  }
  for (int n = 0; n < 12; ++n) {
    for (const auto& [path, bytes] : samples) dir.Write(path, Damaged(bytes, n, random));
    FreeFrames();
    for (int tile : {16, 8, 7}) BuildFrame(tile);
    for (int tile : {16, 8, 7}) {
      CPoint at{100, 100};
      CWindow window(&at, 100, 80, tile);
      ResetCoverageTable();
      window.Draw(2);
    }
  }
  // A file that cannot be read at all shows the placeholder picture.
  dir.Write("gfx/interface/win_c.bmp", "");
  FreeFrames();
  BuildFrame(16);
  EXPECT_STREQ(GetFrameSet(16)->GetPiece(CFrameSet::Centre)->GetImageName(), CImageBase::DummyFile);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, Window, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace window_test
}  // namespace
