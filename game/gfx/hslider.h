#pragma once

#include <cstdint>

#include "gfx/control.h"

// The thumb of a horizontal slider. Its disabled flag is the slider's lock: a double click or a right
// release on it toggles the lock and puts it back where it was last pressed.
class CSliderThumb : public CControl {
public:
  using CControl::CControl;

  int HandleEvent(CQZEvent& event) override;

  // The thumb's position at its last left press or right release.
  int32_t savedX = 0;
  int32_t savedY = 0;

private:
  void SavePosition();
};

// A number chosen in minimum..maximum by dragging a thumb along a track or stepping it with the buttons
// at both ends. lower and upper (fractions of the track) narrow what a drag or a held button can reach and
// show as markers; a single step keeps only minimum..maximum. Owners read value after each event.
class CHSlider : public CGraphicElement, public CInputListener {
public:
  CHSlider(float minimum, float maximum, float value, float step, const char* decrementPicture,
           const char* incrementPicture, const char* thumbPicture, const char* trackPicture);
  ~CHSlider() override;
  CHSlider(const CHSlider&) = delete;
  CHSlider& operator=(const CHSlider&) = delete;

  // Held within minimum..maximum; a value that is no finite number counts as the minimum.
  void SetValue(float v);
  void SetPosition(int32_t x, int32_t y) override;
  int32_t Draw(int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  int OnEvent(CQZEvent& event) override { return HandleEvent(event); }
  // The track and one track height above and below it.
  bool HitTest(int32_t x, int32_t y) override;
  bool SetTarget(CImageBase* target) override;

  bool IsLocked() const { return thumb->disabled != 0; }

  CControl* decrement;
  CControl* increment;
  CSliderThumb* thumb;
  CGraphicElement* minMarker;
  CGraphicElement* maxMarker;
  float lower = 0.0f;
  float upper = 1.0f;
  float value = 0.0f;
  float step = 1.0f;
  float minimum = 0.0f;
  float maximum = 0.0f;
  uint8_t dragging = 0;

private:
  // The thumb's x for the current value; the left end when the range or the track is empty.
  int32_t ThumbX() const;
  int32_t CentredY(CGraphicElement& part) const;
  void PlaceThumb();
  void PlaceMarker(CGraphicElement& marker, float fraction);
  // The fraction of the range the value stands at; 0 for an empty range.
  float Fraction() const;
  void SetFraction(float f);
  int32_t TrackWidth() const { return const_cast<CHSlider*>(this)->GetWidth(); }
};
