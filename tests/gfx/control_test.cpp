/*
 * Feeds CControl hand-made mouse, key and tick events and compares its answers, flags, frames,
 * hook calls and sounds with expected values. Ticks also read shared state, namely the pointer,
 * the left button and the hover flag, so a test sets these before it sends TickEvent(). Time is
 * moved by hand through timer_. The frames are 0 for up, 1 for hover, 2 for down and 3 for
 * disabled. The fixture writes the button picture before a control is made from it and empties the
 * picture cache after each test.
 */
#include "gfx/control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registry.h"
#include "font_support.h"
#include "gfx/cached_image.h"
#include "gfx/font.h"
#include "toolkit_support.h"

namespace {
namespace control_test {

namespace {

// A control covers 20 to 29 on both axes, so kAt + 5 lies inside it and kAt + 50 outside.
constexpr int kSide = 10;
constexpr int kAt = 20;  // every control stands at (20, 20)
constexpr const char* kPicture = "gfx\\interface\\test_button.bmp";

// Counts its hook calls.
class Recorder : public CControl {
public:
  using CControl::CControl;
  void OnUp() override { ++ups; }
  void OnDown() override { ++downs; }
  int ups = 0;
  int downs = 0;
};

// Four opaque 10 x 10 frames.
class Controls : public ToolkitTest {
protected:
  // Integer division gives frame k the red value 40 + 40 * k, so the frames differ: 40, 80, 120,
  // 160. None is black, which the caption test needs to tell its black text from the background.
  void SetUp() override {
    ToolkitTest::SetUp();
    dir.Write("gfx/interface/test_button.bmp", Picture24(4 * kSide, kSide, [](int x, int) {
                return Rgb{uint8_t(40 + x / kSide * 40), 0, 90};
              }));
  }
  // Cached pictures are dropped here so that none is carried into the next test, which may run in
  // the other pixel format.
  void TearDown() override {
    CPictureCache::DeleteAll();
    ToolkitTest::TearDown();
  }
  // The default of -1 means no hotkey. The control is momentary unless a test changes that.
  std::unique_ptr<Recorder> Make(char hotkey = -1) {
    auto control = std::make_unique<Recorder>(kPicture, 7, hotkey);
    control->SetPosition(kAt, kAt);
    return control;
  }
};

// Name() indexes its array with these values, so both lists must keep the same order.
enum class Step { Press, Release, ReleaseOut, Tick, Key, Listen };

const char* Name(Step step) {
  static const char* const names[] = {"press", "release", "release outside", "tick", "hotkey", "listener press"};
  return names[int(step)];
}

}  // namespace

TEST_P(Controls, ClicksTogglesAndHotkeysStepByStep) {
  // One row is one event and what must hold right after it. The answer is 3 where the control
  // takes the event and 0 where it does not; ups and downs are running totals since the control
  // was made, not counts per step.
  const struct Expect {
    Step step;
    int advance;  // ticks before the step
    int answer, clicked, fired, state, ups, downs;
  } momentaryClick[] = {{Step::Press, 0, 3, 0, 1, 1, 0, 0},
                        {Step::Release, 0, 3, 1, 0, 1, 0, 1},  // still down: OnDown
                        {Step::Tick, 1, 0, 0, 0, 0, 1, 1}},    // the button is not held: up
      pressedOutside[] = {{Step::Listen, 0, 3, 0, 1, 1, 0, 0},
                          {Step::ReleaseOut, 0, 0, 0, 0, 1, 0, 0},
                          {Step::Tick, 1, 0, 0, 0, 0, 1, 0}},
    toggle[] = {{Step::Press, 0, 3, 0, 1, 1, 0, 0},  {Step::Release, 0, 3, 1, 0, 1, 0, 1},
                {Step::Tick, 9, 0, 0, 1, 1, 0, 1},  // a toggle repeats whether or not the button is held
                {Step::Tick, 1, 0, 0, 0, 1, 0, 1},   {Step::Press, 0, 3, 0, 0, 0, 0, 1},
                {Step::Release, 0, 3, 1, 0, 0, 1, 1}},
    momentaryHotkey[] = {{Step::Key, 0, 3, 1, 1, 1, 0, 1}, {Step::Tick, 1, 0, 0, 0, 0, 1, 1}},
    toggleHotkey[] = {{Step::Key, 0, 3, 1, 1, 1, 0, 1}, {Step::Key, 0, 3, 1, 0, 0, 1, 1}};
  // The momentary flag decides how a script ends: a momentary control goes up at a tick once the
  // button is not held, while a toggle stays down until its next press or hotkey.
  const struct {
    const char* name;
    bool momentary;
    std::vector<Expect> steps;
  } scripts[] = {
      {"click", true, {std::begin(momentaryClick), std::end(momentaryClick)}},
      {"pressed inside, released outside", true, {std::begin(pressedOutside), std::end(pressedOutside)}},
      {"toggle", false, {std::begin(toggle), std::end(toggle)}},
      {"momentary hotkey", true, {std::begin(momentaryHotkey), std::end(momentaryHotkey)}},
      {"toggle hotkey", false, {std::begin(toggleHotkey), std::end(toggleHotkey)}},
  };
  const int in = kAt + 5, out = kAt + 50;
  for (const auto& script : scripts) {
    // A new control for each script starts the hook counts at zero.
    auto control = Make('\xA7');
    control->momentary = script.momentary;
    // With the pointer away from the control, ticks cannot give it the hover frame, so an up
    // control shows frame 0 below.
    PointAt(0, 0);
    for (size_t i = 0; i < script.steps.size(); ++i) {
      const Expect& e = script.steps[i];
      SCOPED_TRACE(std::string(script.name) + ", step " + std::to_string(i) + ": " + Name(e.step));
      // Time moves before the event is sent, so the toggle's tick with an advance of 9 is handled
      // nine ticks after its press and fires a repeat.
      timer_->Advance(e.advance);
      int answer = -1;
      switch (e.step) {
        case Step::Press:
          answer = control->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, in, in));
          break;
        case Step::Listen:
          // The same press as in Step::Press, but sent through the listener interface; it must be
          // taken with the same answer.
          answer = static_cast<CInputListener&>(*control).OnEvent(*Input(_CQZEVT_MOUSELBDOWN_, in, in));
          break;
        case Step::Release:
          answer = control->HandleEvent(*Input(_CQZEVT_MOUSELBUP_, in, in));
          break;
        case Step::ReleaseOut:
          // Only x leaves the control. The release is not taken and gives no click, yet the
          // control stays down until the next tick.
          answer = control->HandleEvent(*Input(_CQZEVT_MOUSELBUP_, out, in));
          break;
        case Step::Tick:
          answer = control->HandleEvent(*TickEvent());
          break;
        case Step::Key:
          // The position (0, 0) is off the control: a hotkey works wherever the pointer is.
          answer = control->HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, uint32_t(KEY_SECTION)));
          break;
      }
      EXPECT_EQ(answer, e.answer);
      EXPECT_EQ(control->clicked, e.clicked);
      EXPECT_EQ(control->fired, e.fired);
      EXPECT_EQ(control->state, uint32_t(e.state));
      EXPECT_EQ(control->GetFrame(), e.state ? 2 : 0);
      EXPECT_EQ(control->ups, e.ups);
      EXPECT_EQ(control->downs, e.downs);
    }
    // Every call clears both flags: a move after the last step leaves none set.
    control->HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, out, out));
    EXPECT_FALSE(control->clicked || control->fired) << script.name;
  }
}

TEST_P(Controls, HeldControlRepeatsAfterEightThenFourThenTwoTicks) {
  auto control = Make();
  // Without a held button the first tick would put this momentary control up and no repeat would
  // come.
  InputState().leftButtonDown = true;
  const uint32_t pressed = Ticks();
  ASSERT_EQ(control->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, kAt + 1, kAt + 1)), 3);
  EXPECT_TRUE(control->fired);
  std::vector<uint32_t> fired;
  for (int tick = 1; tick <= 21; ++tick) {
    timer_->Advance(1);
    control->HandleEvent(*TickEvent());
    // Times are kept relative to the press because the tick counter need not start at zero.
    if (control->fired) fired.push_back(Ticks() - pressed);
  }
  // A repeat comes when more than 8, then 4, then 2 ticks have passed: 0 + 9 = 9, 9 + 5 = 14, 14 +
  // 3 = 17, 17 + 3 = 20. The firing of the press itself is not in the list.
  EXPECT_EQ(fired, (std::vector<uint32_t>{9, 14, 17, 20}));
  EXPECT_TRUE(control->IsDown());
  InputState().leftButtonDown = false;
  control->HandleEvent(*TickEvent());
  EXPECT_TRUE(control->IsUp());
}

TEST_P(Controls, ControlsOffScreenOrDisabledOnlySwallowClicksOnThem) {
  auto away = Make();
  // The control now covers x from -1000 to -991, so the events at -995 do hit it; still, just the
  // press is answered with 3.
  away->SetPosition(-1000, kAt);
  for (uint32_t type : {_CQZEVT_MOUSEMOVE_, _CQZEVT_MOUSELBDOWN_, _CQZEVT_KEYUP_})
    EXPECT_EQ(away->HandleEvent(*Input(type, -995, kAt + 5)), type == _CQZEVT_MOUSELBDOWN_ ? 3 : 0);
  PointAt(0, kAt + 5);
  away->HandleEvent(*TickEvent());
  EXPECT_EQ(away->GetFrame(), 0);
  EXPECT_TRUE(away->IsUp());
  // A control off the screen must not claim the hover flag, or one that is visible could not show
  // its hover frame.
  EXPECT_FALSE(InputState().hoverTaken);

  // Disabling puts a pressed momentary control up first.
  auto disabled = Make('a');
  disabled->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, kAt + 5, kAt + 5));
  disabled->Disable();
  EXPECT_TRUE(disabled->IsUp());
  EXPECT_EQ(disabled->GetFrame(), 3);
  // Drops the sounds of the press above, so the check after the loop covers the disabled control
  // alone.
  sound_->Take();
  PointAt(kAt + 5, kAt + 5);
  const struct {
    uint32_t type;
    int32_t x;
    int answer;
  } cases[] = {{_CQZEVT_MOUSELBDOWN_, kAt + 5, 3},        {_CQZEVT_MOUSELBUP_, kAt + 5, 3},
               {_CQZEVT_MOUSELBDOUBLECLICK_, kAt + 5, 3}, {_CQZEVT_MOUSELBDOWN_, kAt + 50, 0},
               {_CQZEVT_MOUSEMOVE_, kAt + 5, 0},          {_CQZEVT_KEYUP_, 0, 0},
               {_CQZEVT_TIMER_TICK_LOOP_, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Input events carry the key 'a', the control's own hotkey, so the key event is ignored
    // because the control is disabled and not because the key differs.
    const auto event =
        c.type == _CQZEVT_TIMER_TICK_LOOP_ ? TickEvent() : std::unique_ptr<CQZEvent>(Input(c.type, c.x, kAt + 5, 'a'));
    EXPECT_EQ(disabled->HandleEvent(*event), c.answer);
    EXPECT_FALSE(disabled->clicked || disabled->fired || disabled->IsDown() || disabled->hover);
    EXPECT_EQ(disabled->GetFrame(), 3);
  }
  EXPECT_TRUE(sound_->Take().empty());
  disabled->Enable();
  EXPECT_EQ(disabled->GetFrame(), 0);
  EXPECT_EQ(disabled->HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, 'a')), 3);
}

TEST_P(Controls, OwnSoundGoesWithTheClickOncePerDownPhase) {
  for (bool momentary : {false, true}) {
    SCOPED_TRACE(momentary ? "momentary" : "toggle");
    auto control = Make();
    control->momentary = momentary;
    control->SetSound(5);
    sound_->Take();
    control->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, kAt + 1, kAt + 1));
    // The press is heard as 32 followed by the control's own sound 5; the release and the tick add
    // nothing.
    EXPECT_EQ(sound_->Take(), (std::vector<int>{32, 5}));
    control->HandleEvent(*Input(_CQZEVT_MOUSELBUP_, kAt + 1, kAt + 1));
    control->HandleEvent(*TickEvent());
    EXPECT_TRUE(sound_->Take().empty());
    // The toggle's second press puts it up; the momentary one went up at the tick and goes down again.
    control->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, kAt + 1, kAt + 1));
    EXPECT_EQ(sound_->Take(), (std::vector<int>{32, 5}));
    EXPECT_EQ(control->IsDown(), momentary);
  }
}

TEST_P(Controls, OneControlShowsItsHoverFramePerPoll) {
  auto first = Make();
  auto second = Make();
  // Both controls lie on the same spot. The answer 0 leaves the move free for the second one,
  // which notes the hover but finds the flag already taken and keeps frame 0.
  for (auto* control : {first.get(), second.get()})
    EXPECT_EQ(control->HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, kAt + 2, kAt + 2)), 0);
  EXPECT_EQ(first->GetFrame(), 1);
  EXPECT_EQ(second->GetFrame(), 0);
  EXPECT_TRUE(first->hover && second->hover);

  // Leaving changes no frame until the tick.
  second->HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 0, 0));
  EXPECT_FALSE(second->hover);
  EXPECT_EQ(first->GetFrame(), 1);

  // The next poll clears the flag: the tick gives the hover frame to the first control it reaches.
  InputState().hoverTaken = false;
  PointAt(kAt + 2, kAt + 2);
  // The order is reversed on purpose: second had no hover frame before and gets it now because its
  // tick comes first.
  second->HandleEvent(*TickEvent());
  first->HandleEvent(*TickEvent());
  EXPECT_EQ(second->GetFrame(), 1);
  PointAt(0, 0);
  for (auto* control : {first.get(), second.get()}) {
    control->HandleEvent(*TickEvent());
    EXPECT_EQ(control->GetFrame(), 0);
  }
}

TEST_P(Controls, HotkeysAreSignedCharactersAndMinusOneMatchesNothing) {
  // 0xA7 is 167, and as a signed character 167 - 256 = -89, so the plain key 0xA7 does not match.
  // Widened, -1 would equal 0xFFFFFFFF, yet that key must not trigger a control without a hotkey.
  const struct {
    char hotkey;
    uint32_t key;
    int answer;
  } cases[] = {
      {'\xA7', uint32_t(KEY_SECTION), 3},  // widened with its sign: -89
      {'\xA7', 0xA7, 0},
      {'a', 'a', 3},
      {'a', 'b', 0},
      {-1, 0xFFFFFFFF, 0},  // no hotkey, whatever the key
      {-1, 0xFF, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto control = Make(c.hotkey);
    EXPECT_EQ(control->hotkey, int32_t(int8_t(c.hotkey)));
    EXPECT_EQ(control->HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, c.key)), c.answer);
    EXPECT_EQ(control->IsDown(), c.answer == 3);
  }
}

TEST_P(Controls, CaptionIsWrittenCentredInEachFramesColour) {
  dir.Write("gfx/fonts/proforma12.bmp", FontPicture());
  g_fontRegistry = new CFontRegistry;
  CFont font;
  ASSERT_TRUE(font.Load("gfx\\fonts\\proforma12.bmp", kBand));
  {
    CControl control(kPicture, "a", &font, 3, 'x');
    EXPECT_EQ(control.id, 3u);
    EXPECT_EQ(control.hotkey, 'x');
    EXPECT_EQ(control.GetFrameCount(), 4);
    // Grey is 128 in each channel: five bits give 128 / 8 = 16 and six bits 128 / 4 = 32, which
    // pack to 0x8410 or, with five bits for green, 0x4210.
    const uint16_t white = Is565() ? 0xFFFF : 0x7FFF, grey = Is565() ? 0x8410 : 0x4210;
    const uint16_t colours[] = {0, white, white, grey};
    // "a" is 3 wide and 4 high: from x (10 - 3) / 2 = 3, y (10 - 4) / 2 = 3 of each frame.
    for (int k = 0; k < 4; ++k) {
      // The corners of the 3 x 4 text are (3, 3) and (5, 6); x = 6 is the first column past it and
      // must keep the background.
      EXPECT_EQ(PixelOf(*control.GetImage(), k * kSide + 3, 3), colours[k]) << k;
      EXPECT_EQ(PixelOf(*control.GetImage(), k * kSide + 5, 6), colours[k]) << k;
      EXPECT_NE(PixelOf(*control.GetImage(), k * kSide + 6, 3), colours[k]) << k;
    }
    // The cached picture of the file is left as it was.
    CControl plain(kPicture, 0, -1);
    EXPECT_NE(plain.GetImage(), control.GetImage());
    EXPECT_NE(PixelOf(*plain.GetImage(), 3, 3), 0);
  }
  // The pointer is global, so it is cleared as well and later tests do not meet a deleted
  // registry.
  delete g_fontRegistry;
  g_fontRegistry = nullptr;
}

INSTANTIATE_TEST_SUITE_P(BothFormats, Controls, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace control_test
}  // namespace
