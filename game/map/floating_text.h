#pragma once

#include <cstdint>

#include "gfx/sprite.h"

class CQZEvent;

// A short text in large letters over a province's city on the map: it rises one map pixel every ten
// animation ticks and, its duration passed, answers 1 so that the handler chain deletes it.
class CFloatingText : public CSprite {
public:
  static constexpr int32_t Width = 640;
  static constexpr int32_t Height = 48;
  static constexpr const char* FontName = "gfx\\fonts\\Lafayette36.bmp";

  CFloatingText(int32_t province, const char* text, int32_t duration);
  ~CFloatingText() override;

  int HandleEvent(CQZEvent& event) override;

  int32_t GetProvince() const { return province_; }
  int32_t GetElapsed() const { return elapsed_; }
  int32_t GetDuration() const { return duration_; }

  // The texts still in existence.
  static int32_t LiveCount();

private:
  int32_t duration_;
  int32_t elapsed_ = 0;
  int32_t province_;
  CPoint city_;
};

// A scripted event's text over its province: "province - event" for 500 ticks.
inline constexpr int32_t EventTextDuration = 500;

// Fills the main interface's slot that shows an event on the map, and the shell's that deletes the
// texts still rising at shut-down.
void FillFloatingTextSlots();
