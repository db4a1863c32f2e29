/*
 * Turns mouse input on a track, a thumb and two end buttons into a number between two bounds. The
 * value is the one state that counts: the thumb's place is worked out from it, and a drag turns
 * the pointer's place into a fraction of the track and back into a value. Each event first puts
 * the thumb where the value says, then goes to the thumb and the buttons, and only then moves the
 * value. While the thumb is disabled the slider is locked and its buttons are disabled too.
 */
#include "gfx/hslider.h"

#include <cmath>

#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/input_translator.h"

void CSliderThumb::SavePosition() {
  savedX = GetX();
  savedY = GetY();
}

int CSliderThumb::HandleEvent(CQZEvent& event) {
  switch (event.GetType()) {
    case _CQZEVT_MOUSELBDOWN_:
      // Not saved while locked, so the place the thumb is put back to stays the one from before
      // the lock.
      if (!disabled) SavePosition();
      return CControl::HandleEvent(event);
    case _CQZEVT_MOUSERBUP_:
      if (!disabled) SavePosition();
      [[fallthrough]];
    case _CQZEVT_MOUSELBDOUBLECLICK_: {
      int32_t x = 0, y = 0;
      if (!InputEventPoint(event, x, y) || !HitTest(x, y)) return CControl::HandleEvent(event);
      if (disabled)
        Enable();
      else
        Disable();
      CControl::SetPosition(savedX, savedY);
      return 3;
    }
    default:
      return CControl::HandleEvent(event);
  }
}

CHSlider::CHSlider(float minimum, float maximum, float value, float step, const char* decrementPicture,
                   const char* incrementPicture, const char* thumbPicture, const char* trackPicture)
    : CGraphicElement(trackPicture),
      decrement(new CControl(decrementPicture, 0, char(CControl::NoHotkey))),
      increment(new CControl(incrementPicture, 0, char(CControl::NoHotkey))),
      thumb(new CSliderThumb(thumbPicture, 0, char(CControl::NoHotkey))),
      minMarker(new CGraphicElement("gfx\\interface\\hslider_min.bmp")),
      maxMarker(new CGraphicElement("gfx\\interface\\hslider_max.bmp")),
      step(step),
      minimum(minimum),
      maximum(maximum) {
  // Left to the body because the clamping needs minimum and maximum to be set.
  SetValue(value);
}

CHSlider::~CHSlider() {
  delete decrement;
  delete increment;
  delete thumb;
  delete minMarker;
  delete maxMarker;
}

void CHSlider::SetValue(float v) {
  // A NaN would pass both comparisons below unchanged. Infinity of either sign also becomes the
  // minimum, not the nearer bound.
  if (!std::isfinite(v)) v = minimum;
  value = v;
  if (value > maximum) value = maximum;
  if (value < minimum) value = minimum;
}

float CHSlider::Fraction() const {
  const float range = maximum - minimum;
  // Written as a negation so that a NaN range gives 0 as well. In 10..30 the value 15 gives 5 / 20
  // = 0.25.
  if (!(range > 0.0f) || !std::isfinite(range)) return 0.0f;
  return (value - minimum) / range;
}

void CHSlider::SetFraction(float f) { SetValue(f * (maximum - minimum) + minimum); }

// Puts the thumb's middle on the value: a track 200 wide at x 100, fraction 0.25 and a thumb 20
// wide give 100 + 50 - 10 = 140.
int32_t CHSlider::ThumbX() const {
  const float offset = float(TrackWidth()) * Fraction();
  // A fraction outside 0..1 cannot arise from SetValue, but a far value must not overflow the cast.
  const int32_t along = std::isfinite(offset) && std::fabs(offset) < 1e6f ? int32_t(offset) : 0;
  return GetX() + along - thumb->GetWidth() / 2;
}

int32_t CHSlider::CentredY(CGraphicElement& part) const { return GetY() + GetHeight() / 2 - part.GetHeight() / 2; }

void CHSlider::PlaceThumb() { thumb->CControl::SetPosition(ThumbX(), CentredY(*thumb)); }

void CHSlider::PlaceMarker(CGraphicElement& marker, float fraction) {
  marker.SetPosition(int32_t(float(GetX()) + float(TrackWidth()) * fraction - float(marker.GetWidth()) / 2),
                     CentredY(marker));
}

// Moves all the parts along, since each keeps its own position. The buttons sit just outside the
// track's ends. The markers are placed from lower and upper here, so call this again after
// changing either limit.
void CHSlider::SetPosition(int32_t x, int32_t y) {
  CGraphicElement::SetPosition(x, y);
  decrement->SetPosition(x - decrement->GetWidth(), CentredY(*decrement));
  increment->SetPosition(x + TrackWidth(), CentredY(*increment));
  if (IsLocked())
    thumb->CControl::SetPosition(thumb->savedX, thumb->savedY);
  else
    PlaceThumb();
  PlaceMarker(*minMarker, lower);
  PlaceMarker(*maxMarker, upper);
}

int32_t CHSlider::Draw(int32_t layer) {
  CGraphicElement::Draw(layer);
  if (lower > 0.0f) minMarker->Draw(layer);
  if (upper < 1.0f) maxMarker->Draw(layer);
  decrement->Draw(layer);
  increment->Draw(layer);
  thumb->Draw(layer);
  return 0;
}

bool CHSlider::HitTest(int32_t x, int32_t y) {
  const CPoint hotSpot = GetHotSpot();
  const int32_t dx = x - (parentX + hotSpot.x + GetX()), dy = y - (parentY + hotSpot.y + GetY());
  const int32_t height = GetHeight();
  // With a track 10 high, dy from -10 to 19 counts as a hit.
  return dx >= 0 && dx < GetWidth() && dy >= -height && dy < 2 * height;
}

bool CHSlider::SetTarget(CImageBase* target) {
  decrement->SetTarget(target);
  increment->SetTarget(target);
  thumb->SetTarget(target);
  // The markers draw onto the same picture, or they would never show.
  minMarker->SetTarget(target);
  maxMarker->SetTarget(target);
  return CGraphicElement::SetTarget(target);
}

int CHSlider::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  // Handled before the parts see the event, so a drag ends wherever the pointer is released.
  if (type == _CQZEVT_MOUSELBUP_ && !IsLocked() && thumb->IsDown()) {
    thumb->SetUp();
    return 3;
  }
  // The parts test the pointer against their own positions, so the thumb must stand at the current
  // value before it is offered the event.
  PlaceThumb();
  decrement->Enable();
  increment->Enable();
  if (IsLocked()) {
    decrement->Disable();
    increment->Disable();
  }
  int answer = thumb->HandleEvent(event);
  if (answer == 0) answer = decrement->HandleEvent(event);
  if (answer == 0) answer = increment->HandleEvent(event);
  // A step is held only to minimum..maximum here; lower and upper come in further down, while a
  // button is held.
  if (decrement->fired) SetValue(value - step);
  if (increment->fired) SetValue(value + step);
  if (answer != 0) {
    if (!thumb->IsDown()) dragging = 0;
    return answer;
  }
  if (type == _CQZEVT_TIMER_TICK_LOOP_ || type == _CQZEVT_MOUSELBHELD_) {
    if (thumb->IsDown()) {
      const int32_t width = TrackWidth();
      float f = 0.0f;
      // A pointer 50 pixels right of the left end of a track 200 wide gives 0.25, which is then
      // held to lower..upper.
      if (width > 0) f = float(CInputTranslator::GetMousePosition().x - GetScreenPosition().x) / float(width);
      if (f < lower) f = lower;
      if (f > upper) f = upper;
      dragging = 1;
      SetFraction(width > 0 ? f : 0.0f);
      answer = 3;
    } else if (decrement->IsDown() || increment->IsDown()) {
      // Pulls a stepped value back to the limits: in 0..100 with upper at 0.5, a value of 55 gives
      // 0.55 and returns to 50. The answer stays 0.
      float f = Fraction();
      if (f < lower) f = lower, dragging = 1;
      if (f > upper) f = upper, dragging = 1;
      if (dragging) SetFraction(f);
    }
  }
  if (!thumb->IsDown()) dragging = 0;
  return answer;
}
