/*
 * Scrolls the lines of a text file up the screen in an endless loop. ReadCredits fills the store
 * once; window_ holds the 40 lines currently passing, as borrowed pointers into the store or to
 * the blank line. A timer tick lowers scrollRest_, and when that has reached zero the window
 * shifts by one slot and takes in the next line. Draw changes none of these counters and works out
 * the positions from scrollRest_ and the line heights.
 */
#include "net/credits_screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/file.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/image_lock.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"

namespace {

constexpr const char* CreditFonts[] = {"gfx\\fonts\\arial8.bmp", "gfx\\fonts\\proforma12.bmp",
                                       "gfx\\fonts\\proformaB12.bmp", "gfx\\fonts\\Lafayette30.bmp",
                                       "gfx\\fonts\\Lafayette36.bmp"};

// Black on the screen right of and below the picture: the lines rise from under its lower bar and leave
// over its upper one, which hide them only where the picture is.
void BlankOutside(CDrawImage& frame, int32_t width, int32_t height) {
  const int32_t screenWidth = CDisplayManager::GetScreenWidth(), screenHeight = CDisplayManager::GetScreenHeight();
  CImageLock lock(frame);
  if (!lock.Pixels()) return;
  for (int32_t y = 0; y < screenHeight; ++y) {
    // With a 1024 by 768 screen, rows 0 to 479 are cleared from x 640 on and the rows below
    // entirely.
    const int32_t from = y < height ? width : 0;
    if (from < screenWidth) std::memset(frame.GetPixelAddress(from, y), 0, size_t(screenWidth - from) * 2);
  }
}

}  // namespace

const char* CCreditsScreen::FontOfDigit(char digit) {
  return digit >= '0' && digit <= '4' ? CreditFonts[digit - '0'] : DefaultFont;
}

CCreditsScreen::CCreditsScreen() : CFrontEndScreen(nullptr) {
  store_ = std::make_unique<CScrollList>(Width, 460, false, 0);
  store_->colour = FormColour(0xF6F6, 0x7B76);
  store_->shadow = 1;
  store_->centre = 1;
  CFont* font = CFontRegistry::GetFont(DefaultFont);
  store_->font = font;
  // The store must be set up first, since the blank line takes its colour. Pointing each slot at
  // the blank line then gives Draw a valid line everywhere before the first tick.
  blank_ = std::make_unique<CTextLine>(font, " ", Width, store_->colour, true, true);
  for (CTextWidget*& line : window_) line = blank_.get();
  ReadCredits();
  topBar_ = std::make_unique<CDrawImage>(BarPicture, CImageBase::SystemKind);
  bottomBar_ = std::make_unique<CDrawImage>(BarPicture, CImageBase::SystemKind);
  back_ = std::make_unique<CDrawImage>(BackPicture, CImageBase::SystemKind);
}

CCreditsScreen::~CCreditsScreen() {
  CDisplayManager::ResetMode();
  if (CScreenRoot* root = GetScreenRoot()) root->LoadFrameImages();
}

void CCreditsScreen::ReadCredits() {
  if (!FileExists(CreditsFile)) return;
  CFile file(CreditsFile, "rb");
  std::string text(file.GetSize(), '\0');
  if (text.empty() || !file.Read(text.data(), uint32_t(text.size()), true)) return;
  CFont* defaultFont = store_->font;
  size_t at = 0;
  while (at < text.size()) {
    // The length 3 is given because the NUL is itself a separator and would otherwise end the
    // string.
    size_t end = text.find_first_of(std::string_view("\r\n\0", 3), at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, std::min(end - at, MaxLine));
    // CR LF counts as one break: in "AB\r\nCD" end is 2 and the next line starts at 4. Text beyond
    // MaxLine is dropped, as reading goes on from end.
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (line.compare(0, 4, "-END") == 0) break;
    const char* body = line.c_str();
    // "#3Title" gives "Title" in Lafayette30; the digits 5 to 9 are cut off too but select the
    // default font.
    if (line.size() >= 2 && line[0] == '#' && line[1] >= '0' && line[1] <= '9') {
      store_->font = CFontRegistry::GetFont(FontOfDigit(line[1]));
      body += 2;
    }
    if (body[0] == '-') continue;
    store_->AddText(body[0] ? body : " ");
    store_->font = defaultFont;
  }
}

int CCreditsScreen::Update(CQZEvent& event) {
  if (const int locked = CFrontEndScreen::Update(event)) return locked;
  const uint32_t type = event.GetType();
  if (type == _CQZEVT_MOUSELBUP_ || type == _CQZEVT_KEYUP_) {
    forward = 0;
    return 1;
  }
  if (type != _CQZEVT_TIMER_TICK_LOOP_) return 0;
  if (scrollRest_ == 0) {
    std::memmove(window_, window_ + 1, sizeof(window_[0]) * (WindowLines - 1));
    CTextWidget* incoming = nullptr;
    int32_t i = 0;
    for (CScrollList::Position node = store_->GetHeadNode(); node; node = node->next)
      if (i++ == nextLine_) {
        incoming = node->element;
        break;
      }
    // After the last line one blank comes in and nextLine_ goes from -1 to 0 below, so the credits
    // start again. With an empty store the blank comes in every time.
    if (!incoming) {
      incoming = blank_.get();
      nextLine_ = -1;
    }
    window_[WindowLines - 1] = incoming;
    // At least 1, since the decrement below would wrap an unsigned zero.
    scrollRest_ = uint32_t(std::max(incoming->GetHeight(), 1));
    ++nextLine_;
  }
  --scrollRest_;
  return 0;
}

int32_t CCreditsScreen::Draw(int32_t layer) {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  if (!frame) return 0;
  frame->Fill(0);
  back_->Blit(0, 20, frame);
  // The newest line is lowest, and subtracting its height places the one above. When a line of
  // height 20 comes in, the tick leaves scrollRest_ at 19: the new line is at 499 and the one
  // before it goes from 480 to 479, one pixel without a jump.
  int32_t y = 480 + int32_t(scrollRest_);
  for (int32_t slot = WindowLines - 1; slot >= 1; --slot) {
    CTextWidget* line = window_[slot];
    const auto* text = dynamic_cast<CTextLine*>(line);
    // A text line starting with '!' is not drawn but still takes up its height, which leaves a
    // gap.
    if (!text || text->GetFullText()[0] != '!') {
      line->SetPosition(0, y);
      line->Draw(layer);
    }
    y -= line->GetHeight();
  }
  BlankOutside(*frame, PictureWidth, PictureHeight);
  topBar_->Blit(0, 0, frame);
  bottomBar_->Blit(0, 460, frame);
  return 0;
}
