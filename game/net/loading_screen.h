#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/drawable.h"

class CDrawImage;

// A bar of one colour with an optional double bevel and its number, drawn into the frame image.
class CProgressBar : public CDrawable {
public:
  CProgressBar(uint32_t maximum, uint32_t width, uint32_t red, uint32_t green, uint32_t blue);

  int32_t Draw(int32_t layer) override;
  void SetPosition(int32_t x, int32_t y) override { this->x = x, this->y = y; }

  CDrawImage* target;
  uint32_t maximum;
  uint32_t width;
  uint32_t current = 0;
  int32_t number = 0;  // shown, and above 0 for the fill to be drawn
  uint32_t red, green, blue;
  int32_t x = 0, y = 0;
  uint32_t height = 15;
  uint8_t border = 1;
  uint8_t showNumber = 1;
  uint16_t dark;
  uint16_t light;
};

// Progress while the program starts and a game loads: a green bar across the bottom of the screen with a
// status line on it, over whatever the frame image holds.
class CLoadingScreen : public CDrawable {
public:
  static constexpr uint32_t StripTop = 518;
  static constexpr uint32_t StripRows = 250;
  static constexpr int32_t BarY = 621;

  explicit CLoadingScreen(uint32_t maximum);
  ~CLoadingScreen() override;

  // Saves the strip under the bar and makes the bar; once, right after construction.
  void Open();
  void SetStatusText(const char* text);
  // Paints, then presents twice, so both pages of a flip chain show it.
  int32_t Draw(int32_t layer) override;
  // The strip back, the bar and the status text, without presenting.
  void Paint();
  void RestoreBackground();

  CProgressBar* GetBar() const { return bar_.get(); }

  uint32_t maximum;
  int32_t progress = 0;  // the percentage, written by the callers
  uint8_t showStatus = 1;

private:
  std::unique_ptr<uint16_t[]> strip_;
  int32_t stripWidth_ = 0;
  int32_t stripRows_ = 0;
  std::unique_ptr<std::string> status_;
  std::unique_ptr<CProgressBar> bar_;
};
