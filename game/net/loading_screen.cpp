/*
 * Draws a progress bar and the loading screen built around it. Open copies a strip of the frame
 * image and makes the bar; from then on each Paint puts that strip back, moves the bar to the
 * current progress and writes the status text over it. Restoring first is what keeps successive
 * texts and bar lengths from piling up in the frame image. Callers change progress and the status
 * text, then call Draw, which paints and presents.
 */
#include "net/loading_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/static_fonts.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/palette.h"
#include "gfx/rect.h"
#include "gfx/text_widgets.h"

namespace {

constexpr const char* StatusFont = "gfx\\fonts\\proforma12.bmp";

// A channel as the bar keeps it: at most 255.
int Channel(uint32_t value) { return int(std::min(value, 255u)); }

}  // namespace

// --- The bar ---

CProgressBar::CProgressBar(uint32_t maximum, uint32_t width, uint32_t red, uint32_t green, uint32_t blue)
    : target(CDisplayManager::GetFrameImage()),
      maximum(maximum),
      width(width),
      red(std::min(red, 255u)),
      green(std::min(green, 255u)),
      blue(std::min(blue, 255u)),
      dark(FormColour(0x4208, 0x2108)),
      light(FormColour(0xAD75, 0x56B5)) {}

int32_t CProgressBar::Draw(int32_t) {
  if (!target) return 0;
  const int32_t w = int32_t(width), h = int32_t(height);
  if (border) {
    target->HalveRect({x, y, x + w, y + h});
    struct Line {
      uint16_t colour;
      int32_t x1, y1, x2, y2;
    };
    // The bevel lies wholly outside the box from (x, y) to (x + w, y + h), up to two pixels away,
    // so a fill within the width leaves it intact.
    const Line lines[] = {
        {light, x - 2, y - 2, x + w + 1, y - 2},         {dark, x - 1, y - 1, x + w, y - 1},
        {light, x + w + 1, y - 2, x + w + 1, y + h + 1}, {dark, x + w + 2, y - 2, x + w + 2, y + h + 2},
        {light, x + w + 1, y + h + 1, x, y + h + 1},     {dark, x + w + 2, y + h + 2, x - 1, y + h + 2},
        {light, x - 2, y + h + 2, x - 2, y - 2},         {dark, x - 1, y + h + 2, x - 1, y - 1},
    };
    for (const Line& line : lines) {
      target->penColour = line.colour;
      target->DrawLine(line.x1, line.y1, line.x2, line.y2);
    }
  }
  if (number > 0 && maximum != 0 && current != 0) {
    // The last column is counted even when only partly reached: with width 1024, maximum 100 and
    // current 1 the length is 10.24 and 11 columns are filled. Nothing here limits current to
    // maximum, so a larger value would run past the width.
    const float length = float(width) * (float(current) / float(maximum));
    const uint16_t colour = MakeColour16(Channel(red), Channel(green), Channel(blue));
    // Columns c from 0 while c < length; only what lies inside the frame image is written.
    int32_t columns = 0;
    while (float(columns) < length && x + columns < target->GetWidth()) ++columns;
    const int32_t left = std::max(x, 0);
    // The last row is included, so a bar of height 12 at y 621 fills the 13 rows 621 to 633, as
    // far as the frame image reaches.
    const int32_t bottom = std::min(target->GetHeight() - 1, y + h);
    if (x + columns > left && target->Lock()) {
      for (int32_t row = std::max(y, 0); row <= bottom; ++row) {
        auto* pixel = reinterpret_cast<uint16_t*>(target->GetPixelAddress(left, row));
        std::fill(pixel, pixel + (x + columns - left), colour);
      }
      target->Unlock();
    }
  }
  if (showNumber) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    CFontRegistry::GetFont(kFontProformaB12)
        ->DrawTextCentredShadowed(text, x + int32_t(width / 2), y + 1, target, FormColour(0xFFFF, 0x7FFF));
  }
  return 0;
}

// --- The loading screen ---

CLoadingScreen::CLoadingScreen(uint32_t maximum) : CDrawable("loading"), maximum(maximum) {}

CLoadingScreen::~CLoadingScreen() = default;

void CLoadingScreen::Open() {
  strip_.reset();
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  stripWidth_ = CDisplayManager::GetScreenWidth();
  // Only rows that exist in the frame image are saved: a height of 768 gives all 250, 600 gives
  // 82, and 480 gives none.
  stripRows_ = frame ? std::clamp(frame->GetHeight() - int32_t(StripTop), 0, int32_t(StripRows)) : 0;
  if (frame) stripWidth_ = std::min(stripWidth_, frame->GetWidth());
  strip_ = std::make_unique<uint16_t[]>(size_t(std::max(stripWidth_, 0)) * StripRows);
  if (frame && stripWidth_ > 0 && frame->Lock()) {
    for (int32_t row = 0; row < stripRows_; ++row)
      std::memcpy(&strip_[size_t(row) * stripWidth_], frame->GetPixelAddress(0, int32_t(StripTop) + row),
                  size_t(stripWidth_) * 2);
    frame->Unlock();
  }
  // The maximum of 100 matches the percentage in progress, so Paint can pass it on without
  // scaling.
  bar_ = std::make_unique<CProgressBar>(100, 1024, 26, 101, 0);
  bar_->height = 12;
  bar_->border = 0;
  bar_->showNumber = 0;
}

void CLoadingScreen::SetStatusText(const char* text) { status_ = text ? std::make_unique<std::string>(text) : nullptr; }

void CLoadingScreen::RestoreBackground() {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  // The frame image may have been replaced by a smaller one since Open; the strip is then left out
  // rather than copied past its edges.
  if (!frame || !strip_ || stripWidth_ <= 0 || frame->GetWidth() < stripWidth_ ||
      frame->GetHeight() < int32_t(StripTop) + stripRows_ || !frame->Lock())
    return;
  for (int32_t row = 0; row < stripRows_; ++row)
    std::memcpy(frame->GetPixelAddress(0, int32_t(StripTop) + row), &strip_[size_t(row) * stripWidth_],
                size_t(stripWidth_) * 2);
  frame->Unlock();
}

void CLoadingScreen::Paint() {
  RestoreBackground();
  if (bar_) {
    // Fetched anew at each paint, because the pointer the bar took at construction may no longer
    // be the current frame image.
    bar_->target = CDisplayManager::GetFrameImage();
    bar_->SetPosition(0, BarY);
    bar_->current = uint32_t(std::clamp(progress, 0, 100));
    bar_->number = progress;
    bar_->Draw(0);
  }
  if (showStatus && status_)
    CFontRegistry::GetFont(StatusFont)
        ->DrawTextCentredShadowed(status_->c_str(), 512, BarY, CDisplayManager::GetFrameImage(),
                                  FormColour(0xFFFF, 0x7FFF));
}

int32_t CLoadingScreen::Draw(int32_t) {
  Paint();
  CDisplayManager::Present();
  CDisplayManager::Present();
  return 0;
}
