/*
 * Drives a horizontal slider through its events and checks the value, the layout and the pixels
 * that result. Values map linearly onto the 200-pixel track, so with a range of 0 to 1000 a pixel
 * is worth 5 units and value 500 puts the thumb's middle at x 200. Presses, releases and double
 * clicks are sent straight to the slider, while a drag or a held button takes effect on a tick, so
 * a test sets the button flag and the pointer before it sends one.
 */
#include "gfx/hslider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "gfx/cached_image.h"
#include "gfx/draw_image.h"
#include "gfx/palette.h"
#include "toolkit_support.h"

namespace {
namespace hslider_test {

namespace {

// A 200 x 8 track at (100, 50) with 10 x 10 buttons and thumb: the thumb's middle row is y 53, the
// decrement button spans x 90..99 and the increment button 300..309.
constexpr int kX = 100;
constexpr int kY = 50;
constexpr int kRow = 53;
constexpr int kDec = 95;
constexpr int kInc = 305;
constexpr uint16_t kPaper = 0x1234;

class HSliders : public ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // A screen wide enough for the whole slider.
    ASSERT_TRUE(StartDisplay(GetParam(), 400, 100));
    // Integer division picks the frame: x 0..9 gives red 40, x 10..19 gives 80, and so on to 160
    // for x 30..39. Each strip thus holds four 10-pixel frames, of which a locked button shows
    // frame 3.
    const auto frames = [](int x, int) { return Rgb{uint8_t(40 + x / 10 * 40), 0, 90}; };
    dir.Write("gfx/interface/t_dec.bmp", Picture24(40, 10, frames));
    dir.Write("gfx/interface/t_inc.bmp", Picture24(40, 10, frames));
    dir.Write("gfx/interface/t_thumb.bmp", Picture24(40, 10, frames));
    dir.Write("gfx/interface/t_track.bmp", Picture24(200, 8, [](int, int) { return Rgb{90, 60, 30}; }));
    dir.Write("gfx/interface/hslider_min.bmp", Picture24(6, 12, [](int, int) { return Rgb{200, 0, 0}; }));
    dir.Write("gfx/interface/hslider_max.bmp", Picture24(6, 12, [](int, int) { return Rgb{0, 0, 200}; }));
  }
  void TearDown() override {
    CPictureCache::DeleteAll();
    ToolkitTest::TearDown();
  }
  // The fourth constructor argument is the step of one button press, 1 here. SetPosition lays out
  // the parts, so a test that changes lower or upper afterwards calls it again before it checks
  // the markers.
  static std::unique_ptr<CHSlider> Make(float minimum = 0, float maximum = 1000, float value = 500) {
    auto slider = std::make_unique<CHSlider>(minimum, maximum, value, 1.0f, "gfx\\interface\\t_dec.bmp",
                                             "gfx\\interface\\t_inc.bmp", "gfx\\interface\\t_thumb.bmp",
                                             "gfx\\interface\\t_track.bmp");
    slider->SetPosition(kX, kY);
    return slider;
  }
  // The default row crosses the thumb and both buttons, so x alone chooses the part that is hit.
  static int Send(CHSlider& slider, uint32_t type, int32_t x, int32_t y = kRow) {
    return slider.HandleEvent(*Input(type, x, y));
  }
  // Advances the timer by the whole count but sends a single event: Tick(slider, 9) is one tick
  // event after 9 ticks, not nine events.
  int Tick(CHSlider& slider, int ticks = 1) {
    timer_->Advance(ticks);
    return slider.HandleEvent(*TickEvent());
  }
  // The thumb's middle for the slider's value.
  static int32_t ThumbMiddle(const CHSlider& slider) { return slider.thumb->GetX() + 5; }
};

}  // namespace

TEST_P(HSliders, TheThumbAndMarkersStandWhereTheValueAndLimitsSay) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float minimum, maximum, value;
    float expectValue;
    int32_t thumbX;
  } cases[] = {
      {0, 1000, 500, 500, 195},
      {0, 1000, 0, 0, 95},
      {0, 1000, 1000, 1000, 295},
      {0, 1000, 4000, 1000, 295},
      {0, 1000, -3, 0, 95},
      {0, 1000, nan, 0, 95},  // no number counts as the minimum
      {7, 7, 7, 7, 95},       // an empty range stands at the left end
      {0, 1000, std::numeric_limits<float>::infinity(), 0, 95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.value);
    // The thumb's left edge is 100 + 200 * fraction - 5, the 5 being half its width: 500 gives
    // 195, and 4000, cut to 1000, gives 295. Infinity is not cut to the maximum as 4000 is; it
    // falls to the minimum like NaN.
    auto slider = Make(c.minimum, c.maximum, c.value);
    EXPECT_EQ(slider->value, c.expectValue);
    EXPECT_EQ(slider->thumb->GetX(), c.thumbX);
    EXPECT_EQ(slider->thumb->GetY(), 49);
    EXPECT_EQ(slider->decrement->GetX(), 90);
    EXPECT_EQ(slider->increment->GetX(), 300);
  }

  auto slider = Make();
  // The limits are fractions of the range, not values. The min marker's left edge is 100 + 200 *
  // 0.25 - 3 = 147, the 3 being half its 6 pixels, and its top is 50 - (12 - 8) / 2 = 48.
  slider->lower = 0.25f;
  slider->upper = 0.5f;
  slider->SetPosition(kX, kY);
  EXPECT_EQ(slider->minMarker->GetX(), 147) << "centred a quarter along";
  EXPECT_EQ(slider->maxMarker->GetX(), 197);
  EXPECT_EQ(slider->minMarker->GetY(), 48);

  // Hits reach one track height above and below the track, not beside it.
  for (auto [x, y, hit] : {std::tuple{100, 50, true},
                           {299, 57, true},
                           {150, 42, true},
                           {150, 41, false},
                           {150, 65, true},
                           {150, 66, false},
                           {99, 53, false},
                           {300, 53, false}})
    EXPECT_EQ(slider->HitTest(x, y), hit) << x << "," << y;
}

TEST_P(HSliders, MarkersDrawOnlyInsideTheFullRange) {
  CDrawImage surface(400, 100, 16, CImageBase::SystemKind);
  const uint16_t red = MakeColour16(200, 0, 0), blue = MakeColour16(0, 0, 200);
  for (auto [lower, upper] : {std::pair{0.0f, 1.0f}, {0.25f, 0.75f}}) {
    SCOPED_TRACE(testing::Message() << lower << ".." << upper);
    surface.Fill(kPaper);
    // Value 100 keeps the thumb at x 115..124, clear of columns 150 and 250, where the markers are
    // sampled.
    auto slider = Make(0, 1000, 100);
    slider->lower = lower;
    slider->upper = upper;
    slider->SetTarget(&surface);
    slider->SetPosition(kX, kY);
    EXPECT_EQ(slider->Draw(0), 0);
    const bool inside = lower > 0;
    // Row 49 lies just above the track, which begins at 50, so the track cannot hide or imitate a
    // marker there. At 0.25 and 0.75 the markers cover x 147..152 and 247..252.
    EXPECT_EQ(PixelOf(surface, 150, 49) == red, inside) << "the min marker";
    EXPECT_EQ(PixelOf(surface, 250, 49) == blue, inside) << "the max marker";
    EXPECT_NE(PixelOf(surface, 120, 53), kPaper) << "the thumb";
    EXPECT_NE(PixelOf(surface, 95, 53), kPaper) << "the decrement button";
  }
}

TEST_P(HSliders, DraggingTheThumbStaysWithinTheLimits) {
  const struct {
    float minimum, maximum, lower, upper;
    int32_t pointer;
    float expect;
  } cases[] = {
      {0, 1000, 0, 1, 600, 1000},    // past the right end
      {0, 1000, 0, 0.5f, 600, 500},  // held at the upper limit
      {0, 1000, 0.25f, 1, 0, 250},   // and at the lower
      {0, 1000, 0, 1, 150, 250},     // a quarter along
      {40, 40, 0, 1, 250, 40},       // an empty range gives its minimum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.pointer << " within " << c.lower << ".." << c.upper);
    // Starts halfway along the range. For 40..40 the thumb stands at the left end, where its
    // middle, x 100, is the first pixel to the right of the decrement button.
    auto slider = Make(c.minimum, c.maximum, c.minimum + (c.maximum - c.minimum) / 2);
    slider->lower = c.lower;
    slider->upper = c.upper;
    InputState().leftButtonDown = true;
    EXPECT_EQ(Send(*slider, _CQZEVT_MOUSELBDOWN_, ThumbMiddle(*slider)), 3);
    EXPECT_TRUE(slider->thumb->IsDown());
    // Moves the pointer without sending the slider an event; the next tick picks it up. At x 150
    // the fraction is (150 - 100) / 200 = 0.25, hence 250.
    PointAt(c.pointer, kRow);
    EXPECT_EQ(Tick(*slider), 3);
    EXPECT_EQ(slider->dragging, 1);
    EXPECT_FLOAT_EQ(slider->value, c.expect);
    InputState().leftButtonDown = false;
    EXPECT_EQ(Send(*slider, _CQZEVT_MOUSELBUP_, c.pointer), 3) << "the release ends the drag wherever it is";
    EXPECT_FALSE(slider->thumb->IsDown());
    EXPECT_EQ(Tick(*slider), 0);
    EXPECT_EQ(slider->dragging, 0);
    EXPECT_FLOAT_EQ(slider->value, c.expect);
  }
}

TEST_P(HSliders, ButtonsStepOnceWithinTheRangeAndHeldWithinTheLimits) {
  auto slider = Make(0, 1000, 999);
  InputState().leftButtonDown = true;
  EXPECT_EQ(Send(*slider, _CQZEVT_MOUSELBDOWN_, kInc), 3);
  EXPECT_EQ(slider->value, 1000);
  for (int i = 0; i < 5; ++i) Tick(*slider, 9);
  EXPECT_EQ(slider->value, 1000) << "held at the maximum it stays";
  // The button flag is shared input state, not part of the slider, so it is cleared before another
  // slider is tried.
  InputState().leftButtonDown = false;
  Send(*slider, _CQZEVT_MOUSELBUP_, kInc);
  Tick(*slider);

  // One press passes the upper limit; holding pulls the value back to it.
  slider = Make(0, 1000, 900);
  slider->upper = 0.5f;
  InputState().leftButtonDown = true;
  Send(*slider, _CQZEVT_MOUSELBDOWN_, kInc);
  EXPECT_EQ(slider->value, 901);
  Tick(*slider);
  EXPECT_EQ(slider->value, 500);
  InputState().leftButtonDown = false;
  Send(*slider, _CQZEVT_MOUSELBUP_, kInc);
  Tick(*slider);

  // The press itself takes 1 to 0, so the held ticks that follow would go below the minimum if
  // repeats were not bounded.
  slider = Make(0, 1000, 1);
  InputState().leftButtonDown = true;
  Send(*slider, _CQZEVT_MOUSELBDOWN_, kDec);
  Tick(*slider, 9);
  Tick(*slider, 9);
  EXPECT_EQ(slider->value, 0) << "held at the minimum it stays";
  InputState().leftButtonDown = false;
}

TEST_P(HSliders, ADoubleClickLocksTheThumbAndTheButtons) {
  auto slider = Make();
  // At value 500 the thumb covers x 195..204, so 250 is on the track but beside the thumb.
  EXPECT_EQ(Send(*slider, _CQZEVT_MOUSELBDOUBLECLICK_, 250), 0) << "a miss locks nothing";
  EXPECT_FALSE(slider->IsLocked());

  Send(*slider, _CQZEVT_MOUSELBDOWN_, 200);
  Send(*slider, _CQZEVT_MOUSELBUP_, 200);
  EXPECT_EQ(Send(*slider, _CQZEVT_MOUSELBDOUBLECLICK_, 200), 3);
  ASSERT_TRUE(slider->IsLocked());
  EXPECT_FALSE(slider->thumb->IsDown());
  EXPECT_EQ(slider->thumb->GetX(), 195);

  for (int x : {kDec, kInc}) {
    InputState().leftButtonDown = true;
    Send(*slider, _CQZEVT_MOUSELBDOWN_, x);
    Tick(*slider, 9);
    InputState().leftButtonDown = false;
    Send(*slider, _CQZEVT_MOUSELBUP_, x);
    EXPECT_EQ(slider->value, 500) << "a locked button at " << x;
    EXPECT_EQ(slider->decrement->GetFrame(), 3);
    EXPECT_EQ(slider->increment->GetFrame(), 3);
  }
  InputState().leftButtonDown = true;
  Send(*slider, _CQZEVT_MOUSELBDOWN_, 200);
  // A drag to 290 would give (290 - 100) / 200 * 1000 = 950, so an unchanged 500 shows that the
  // lock held.
  PointAt(290, kRow);
  Tick(*slider);
  EXPECT_FALSE(slider->thumb->IsDown()) << "no drag starts";
  EXPECT_EQ(slider->value, 500);
  InputState().leftButtonDown = false;

  // A right release on the thumb unlocks it; a second one locks it again, as does a double click.
  for (bool locked : {false, true}) {
    EXPECT_EQ(Send(*slider, _CQZEVT_MOUSERBUP_, 200), 3);
    EXPECT_EQ(slider->IsLocked(), locked);
  }
  // The loop left the thumb locked, so this double click unlocks it: like the right release, it
  // toggles the lock.
  EXPECT_EQ(Send(*slider, _CQZEVT_MOUSELBDOUBLECLICK_, 200), 3);
  EXPECT_FALSE(slider->IsLocked());
  Send(*slider, _CQZEVT_MOUSELBDOWN_, kInc);
  EXPECT_EQ(slider->value, 501) << "unlocked, the buttons step again";
  EXPECT_EQ(slider->decrement->GetFrame(), 0);
}

// Runs each test once per pixel format; the green mask reaches StartDisplay through GetParam and
// also chooses the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(BothFormats, HSliders, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace hslider_test
}  // namespace
