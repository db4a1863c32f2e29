/*
 * Shows an event as a window with a title, a header and a scroll that opens to a body text read
 * page by page. The constructor paints the closed look, splits the texts into lines and works out
 * the last page. HandleEvent offers each event to the controls in turn, and a click that opens the
 * scroll or turns a page calls Redraw to repaint the surface. Draw then puts the buttons that fit
 * the current state on top. The window adds itself to the screen root and takes itself out when
 * destroyed.
 */
#include "ui/paged_event_window.h"

#include <algorithm>

#include "core/text_database.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/gfx_hooks.h"
#include "gfx/graphic_element.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "map/province.h"

namespace {

constexpr const char* Lafayette36 = "gfx\\fonts\\Lafayette36.bmp";
constexpr const char* Proforma12 = "gfx\\fonts\\proforma12.bmp";
constexpr const char* ProformaB12 = "gfx\\fonts\\proformaB12.bmp";

// A control placed at its screen position and offered the event: its answer, and whether it was clicked.
int Offer(CGraphicElement& control, CInputListener& listener, int32_t x, int32_t y, CQZEvent& event) {
  // Events need screen coordinates while Draw uses coordinates inside the window, so both set the
  // position before each use; neither may rely on where the other left the control.
  control.SetPosition(x, y);
  return listener.OnEvent(event);
}

}  // namespace

CPagedEventWindow::CPagedEventWindow(const char* title, const char* header, const char* body, int32_t gotoProvince)
    : next_(std::make_unique<CControl>("gfx\\interface\\btn_eventpage_right.bmp", 0, char(CControl::NoHotkey))),
      previous_(std::make_unique<CControl>("gfx\\interface\\btn_eventpage_left.bmp", 0, char(CControl::NoHotkey))),
      close_(std::make_unique<CTextButton>(TextDatabase().GetText("EVENTWINDOW_CLOSE"),
                                           CFontRegistry::GetFont(ProformaB12), 0)),
      scroll_(std::make_unique<CControl>("gfx\\interface\\btn_scroll.bmp", 0, char(CControl::NoHotkey))),
      gotoProvince_(gotoProvince),
      title_(title ? title : ""),
      background_(std::make_unique<CGraphicElement>("gfx\\interface\\bgbox_event.bmp")),
      openScroll_(std::make_unique<CGraphicElement>("gfx\\interface\\scroll_open.bmp")),
      pageBox_(std::make_unique<CGraphicElement>("gfx\\interface\\box_pagenumber.bmp")),
      body_(std::make_unique<CScrollList>(BodyWidth, BodyHeight, false, 0)) {
  close_->hotkey = EnterKey;
  const int32_t width = background_->GetWidth(), height = background_->GetHeight();
  Create(nullptr, width, height, 8);
  // The background's own size: the frame's tiles would cut two rows off the scroll.
  ReplaceSurface(width, height);
  CDrawImage* surface = GetSurface();
  // The open scroll only gets its place and target here; it is first drawn by Redraw, once the
  // player opens it.
  for (CGraphicElement* picture : {openScroll_.get(), background_.get()}) {
    picture->SetPosition(0, 0);
    picture->SetTarget(surface);
  }
  // The background must come before the title and header, or it would cover them.
  background_->Draw(0);

  CFont* titleFont = CFontRegistry::GetFont(Lafayette36);
  CFont* textFont = CFontRegistry::GetFont(Proforma12);
  if (titleFont) titleFont->DrawTextCentredShadowed(title_.c_str(), CentreX, 24, surface, Cream());
  // A temporary list that serves only to break the header into lines; they are painted straight
  // onto the surface, so it need not outlive the constructor.
  CScrollList lines(200, 60, false, 0);
  lines.font = textFont;
  lines.AddText(header ? header : "");
  int32_t i = 0;
  // The row number advances for every node, so the third one is drawn two font heights below 68.
  // Without a font nothing is drawn.
  for (auto* node = lines.GetHeadNode(); node && textFont; node = node->next, ++i)
    if (auto* line = dynamic_cast<CTextLine*>(node->element))
      textFont->DrawTextCentredShadowed(line->GetFullText(), CentreX, 68 + i * textFont->GetHeight(), surface, 0xFFFF);

  body_->font = textFont;
  body_->SetPosition(BodyX, BodyY);
  body_->AddText(body ? body : "");
  // Pages count from 0: exactly LinesPerPage lines give 0, one line more gives 1. An empty body is
  // handled apart so that the subtraction cannot go below zero.
  lastPage_ = body_->Count() == 0 ? 0 : int32_t((body_->Count() - 1) / LinesPerPage);

  // Only a real province id makes the button; for 0 or -1 goto_ stays null, which the other
  // methods test. It must exist before CloseX is asked, since that depends on it.
  if (gotoProvince_ >= 1 && gotoProvince_ <= MaxProvinceId) {
    goto_ = std::make_unique<CTextButton>(TextDatabase().GetText("EVENTWINDOW_GOTO"), CFontRegistry::GetFont(ProformaB12),
                                          0);
    goto_->SetTarget(surface);
    // The button ends at 170 whatever its width, leaving 20 pixels before the close button at 190;
    // one 80 wide starts at 90.
    goto_->SetPosition(170 - goto_->GetWidth(), ButtonY);
  }
  for (CGraphicElement* element : {static_cast<CGraphicElement*>(pageBox_.get()), static_cast<CGraphicElement*>(next_.get()),
                                   static_cast<CGraphicElement*>(previous_.get()), static_cast<CGraphicElement*>(close_.get()),
                                   static_cast<CGraphicElement*>(scroll_.get())})
    element->SetTarget(surface);
  next_->SetPosition(NextX, PageButtonY);
  previous_->SetPosition(PreviousX, PageButtonY);
  close_->SetPosition(CloseX(), ButtonY);
  pageBox_->SetPosition(PageBoxX, PageButtonY);
  scroll_->SetPosition(ScrollX, ScrollY);
  // Added last, when every control already has its target and position.
  if (CScreenRoot* root = GetScreenRoot()) root->AddWindow(this);
}

CPagedEventWindow::~CPagedEventWindow() {
  // Without this the root would keep a pointer to a destroyed window.
  if (CScreenRoot* root = GetScreenRoot()) root->RemoveWindow(this);
}

// Alone, the button is centred: one 60 wide starts 30 to the left of CentreX.
int32_t CPagedEventWindow::CloseX() const { return goto_ ? 190 : CentreX - close_->GetWidth() / 2; }

// Page text is painted into the surface itself, so the background has to wipe the old page before
// the new one is drawn. The header lines are not painted again and vanish once the scroll opens.
void CPagedEventWindow::Redraw() {
  background_->Draw(0);
  openScroll_->Draw(0);
  if (CFont* font = CFontRegistry::GetFont(Lafayette36))
    font->DrawTextCentredShadowed(title_.c_str(), CentreX, 22, GetSurface(), Cream());
  DrawPage();
}

void CPagedEventWindow::DrawPage() {
  CFont* font = CFontRegistry::GetFont(Proforma12);
  if (!font) return;
  auto* node = body_->GetHeadNode();
  // Walks past the earlier pages: page 2 skips twice LinesPerPage nodes. If the list ends first,
  // nothing is drawn.
  for (int32_t skip = page_ * LinesPerPage; node && skip > 0; --skip) node = node->next;
  for (int32_t i = 0; node && i < LinesPerPage; node = node->next, ++i)
    if (auto* line = dynamic_cast<CTextLine*>(node->element))
      font->DrawTextCentred(line->GetFullText(), CentreX, 86 + i * font->GetHeight(), GetSurface(), 0);
}

int CPagedEventWindow::HandleEvent(CQZEvent& event) {
  const int32_t x = GetX(), y = GetY();
  // A non-zero answer means the control took the event, so nothing after it is asked. A click on
  // close always answers 1.
  if (const int answer = Offer(*close_, *close_, x + CloseX(), y + ButtonY, event); answer != 0) {
    return close_->clicked ? 1 : answer;
  }
  if (goto_) {
    const int answer = Offer(*goto_, *goto_, x + 170 - goto_->GetWidth(), y + ButtonY, event);
    if (answer != 0 && goto_->clicked) {
      const CGfxHooks& hooks = GfxHooks();
      // The map moves only if both hooks are set. The cast is sound because goto_ exists only for
      // ids from 1 up.
      if (hooks.provinceCentre && hooks.setMapScroll) {
        const CPoint centre = hooks.provinceCentre(uint32_t(gotoProvince_));
        hooks.setMapScroll(centre.x, centre.y);
      }
      if (hooks.invalidateMap) hooks.invalidateMap();
      // A number of its own, so the caller can tell going to the province from closing, which
      // gives 1.
      return 3;
    }
    if (answer != 0) return answer;
  }
  // The page buttons take events only under the condition on which Draw shows them: scroll open
  // and more than one page. This branch returns in every case, so the scroll button is not asked.
  if (!closed_ && lastPage_ > 0) {
    if (const int answer = Offer(*next_, *next_, x + NextX, y + PageButtonY, event); answer != 0) {
      if (next_->clicked) {
        // Held at the last page, so a further click just repaints it; the other button stops at 0
        // in the same way.
        page_ = std::min(page_ + 1, lastPage_);
        Redraw();
      }
      return answer;
    }
    if (const int answer = Offer(*previous_, *previous_, x + PreviousX, y + PageButtonY, event); answer != 0) {
      if (previous_->clicked) {
        page_ = std::max(page_ - 1, 0);
        Redraw();
      }
      return answer;
    }
    return CWindow::HandleEvent(event);
  }
  if (const int answer = Offer(*scroll_, *scroll_, x + ScrollX, y + ScrollY, event); answer != 0) {
    if (scroll_->clicked) {
      // The flag must be cleared before the next Draw, which otherwise would show the scroll
      // button over the opened text.
      closed_ = 0;
      Redraw();
    }
    return answer;
  }
  return CWindow::HandleEvent(event);
}

int32_t CPagedEventWindow::Draw(int32_t layer) {
  if (!closed_ && lastPage_ != 0) {
    // Back to window coordinates after HandleEvent moved them to the screen. The page box takes no
    // events, so its place from the constructor still holds.
    next_->SetPosition(NextX, PageButtonY);
    previous_->SetPosition(PreviousX, PageButtonY);
    next_->Draw(0);
    previous_->Draw(0);
    pageBox_->Draw(0);
  }
  if (closed_) {
    scroll_->SetPosition(ScrollX, ScrollY);
    scroll_->Draw(0);
  }
  close_->SetPosition(CloseX(), ButtonY);
  close_->Draw(0);
  if (goto_) {
    goto_->SetPosition(170 - goto_->GetWidth(), ButtonY);
    goto_->Draw(0);
  }
  // The base class draws last, after the buttons have been put on the window's surface.
  return CWindow::Draw(layer);
}
