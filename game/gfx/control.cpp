/*
 * Turns game events into button behaviour. HandleEvent clears the two result flags, hit-tests the
 * event's point and hands the work to Press, PressHotkey or Tick, which move state between up and
 * down and choose the frame through the Show methods. Timer ticks supply what mouse events miss:
 * the release of a momentary control, the auto-repeat and the frame under a resting pointer.
 * Controls compete for one shared hover flag, so a control switches to its hover frame only when
 * it finds the flag clear.
 */
#include "gfx/control.h"

#include <algorithm>

#include "app/shell.h"
#include "events/event_catalogue.h"
#include "events/game_clock.h"
#include "events/input_event.h"
#include "gfx/DirectSound.h"
#include "gfx/cached_image.h"
#include "gfx/font.h"
#include "gfx/input_translator.h"
#include "gfx/text_widgets.h"

int CInputListener::OnEvent(CQZEvent&) { return 0; }

uint32_t CurrentTickCounter() {
  const CGameClock* clock = GetGameClock();
  return clock ? clock->GetTickCounter() : 0;
}

void PlayInterfaceSound(int32_t sound) {
  if (CSoundInterface* device = GetSoundDevice()) device->PlayDefault(sound);
}

bool InputEventPoint(const CQZEvent& event, int32_t& x, int32_t& y) {
  const auto* input = dynamic_cast<const CInputEvent*>(&event);
  if (!input) return false;
  x = input->GetData().x;
  y = input->GetData().y;
  return true;
}

namespace {

// The signed character widened with its sign, whatever the signedness of char.
int32_t Hotkey(char key) { return int32_t(static_cast<int8_t>(key)); }

}  // namespace

CControl::CControl(const char* fileName, uint32_t id, char hotkey)
    : CGraphicElement(fileName), hotkey(Hotkey(hotkey)), id(id) {
  Reset();
}

CControl::CControl(int32_t width, int32_t height, int32_t bits) : CGraphicElement(width, height, bits) { Reset(); }

CControl::CControl(const char* fileName, const char* caption, CFont* font, uint32_t id, char hotkey)
    : CControl(fileName, id, hotkey) {
  // The caption is drawn into the pixels themselves, so the control needs its own copy first; on
  // the cached picture the text would show in other elements of the same file.
  MakeImagePrivate();
  SetFrameCount(4);
  const uint16_t white = FormColour(0xFFFF, 0x7FFF);
  DrawCaption(caption, font, 0, white, white, FormColour(0x8410, 0x4210));
}

CControl::CControl() { Reset(); }

// Leaves hotkey, id and hover's owner-side meaning alone except for clearing hover itself. Called
// from a constructor, ShowUp is this class's version, since overrides of a derived class are not
// yet in force.
void CControl::Reset() {
  SetFrameCount(4);
  disabled = 0;
  state = 0;
  ShowUp();
  clicked = fired = 0;
  soundId = -1;
  soundPlayed = 0;
  nextRepeatTick = 0;
  repeatInterval = 16;
  momentary = 1;
  hover = 0;
}

void CControl::DrawCaption(const char* text, CFont* font, uint16_t up, uint16_t hover, uint16_t down,
                           uint16_t disabled) {
  CCachedImage* picture = GetImage();
  if (!picture || !font || !text) return;
  const uint16_t colours[4] = {up, hover, down, disabled};
  const int32_t frameWidth = picture->GetWidth() / 4;
  // A picture 400 wide has frames of 100; a text 60 wide starts at 20, so the four copies go to
  // 20, 120, 220 and 320. Text wider than its frame starts at the frame's left edge.
  const int32_t x = std::max(0, (frameWidth - font->GetTextWidth(text)) / 2);
  const int32_t y = std::max(0, (picture->GetHeight() - font->GetHeight()) / 2);
  for (int k = 0; k < 4; ++k) font->DrawText(text, k * frameWidth + x, y, picture, colours[k]);
}

void CControl::SetUp() {
  state = 0;
  ShowUp();
  soundPlayed = 0;
}

void CControl::SetDown() {
  state = 1;
  ShowDown();
}

void CControl::Disable() {
  // SetUp shows the up frame, so it must come before ShowDisabled. A toggle keeps its state while
  // disabled.
  if (momentary) SetUp();
  ShowDisabled();
  disabled = 1;
}

void CControl::Enable() {
  if (disabled) ShowUp();
  disabled = 0;
}

// A disabled or off-screen control still swallows clicks on it, so the owner does not pass them
// on.
int CControl::HandleInactive(uint32_t type, bool hits) const {
  const bool click = type == _CQZEVT_MOUSELBUP_ || type == _CQZEVT_MOUSELBDOWN_ || type == _CQZEVT_MOUSELBDOUBLECLICK_;
  return click && hits ? 3 : 0;
}

void CControl::Press() {
  PlayInterfaceSound(ClickSound);
  if (state == 0) {
    if (soundId >= 0 && !soundPlayed) PlayInterfaceSound(soundId);
    soundPlayed = 1;
    SetDown();
    fired = 1;
    // Pressed at tick 100 and held, with a look at each tick, it fires again at 109, 114, 117 and
    // 120: the wait shrinks from 8 to 4 to 2, and the counter must pass the limit, not just reach
    // it.
    nextRepeatTick = CurrentTickCounter() + 8;
    repeatInterval = 4;
  } else {
    if (soundId >= 0 && soundPlayed) PlayInterfaceSound(soundId);
    soundPlayed = 0;
    state = 0;
    ShowUp();
  }
}

void CControl::PressHotkey() {
  PlayInterfaceSound(ClickSound);
  if (state == 0) {
    SetDown();
    OnDown();
    clicked = fired = 1;
  } else {
    SetUp();
    OnUp();
    clicked = 1;
  }
}

void CControl::Tick() {
  if (state == 1) {
    // Asks the button itself, so a release away from the control lets it up too.
    if (momentary && !CInputTranslator::IsLeftButtonDown()) {
      SetUp();
      OnUp();
    } else {
      const uint32_t now = CurrentTickCounter();
      if (now > nextRepeatTick) {
        fired = 1;
        nextRepeatTick = now + uint32_t(repeatInterval);
        repeatInterval = std::max(repeatInterval - 2, 2);
      }
    }
  }
  const CInputPoint pointer = CInputTranslator::GetMousePosition();
  CInputState& input = InputState();
  if (HitTest(pointer.x, pointer.y)) {
    if (state == 0 && !input.hoverTaken) {
      ShowHover();
      input.hoverTaken = true;
    }
  } else if (state == 0) {
    SetUp();
  } else {
    ShowDown();
  }
}

int CControl::HandleEvent(CQZEvent& event) {
  clicked = fired = 0;
  const uint32_t type = event.GetType();
  int32_t x = 0, y = 0;
  const bool hits = InputEventPoint(event, x, y) && HitTest(x, y);
  const CPoint screen = GetScreenPosition();
  if (disabled || screen.x < 0 || screen.y < 0) return HandleInactive(type, hits);

  switch (type) {
    case _CQZEVT_MOUSEMOVE_:
      hover = hits;
      if (hits && state == 0 && !InputState().hoverTaken) {
        ShowHover();
        InputState().hoverTaken = true;
      }
      return 0;
    case _CQZEVT_MOUSELBUP_:
      if (!hits) return 0;
      // A toggle's first click finds it down here and calls OnDown; its second finds it up, as
      // Press has already raised it, and calls OnUp.
      if (state == 0)
        OnUp();
      else
        OnDown();
      fired = 0;
      clicked = 1;
      return 3;
    case _CQZEVT_MOUSELBDOWN_:
      if (!hits) return 0;
      Press();
      return 3;
    case _CQZEVT_MOUSELBDOUBLECLICK_:
      return hits ? 3 : 0;
    case _CQZEVT_KEYUP_: {
      const auto* input = dynamic_cast<const CInputEvent*>(&event);
      // -1 is no hotkey, whatever key arrives.
      if (!input || hotkey == NoHotkey || int32_t(input->GetData().key) != hotkey) return 0;
      PressHotkey();
      return 3;
    }
    case _CQZEVT_TIMER_TICK_LOOP_:
      Tick();
      return 0;
    default:
      return 0;
  }
}
