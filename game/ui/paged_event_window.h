#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/window.h"

class CControl;
class CGraphicElement;
class CScrollList;
class CTextButton;

// A message shown as a closed scroll with its title and header; the scroll button opens it onto the
// body, ten lines a page, turned by the page buttons. Close (Enter) ends it; the go-to button, made for a
// province of the map (1 to 1003), moves the map there and leaves the window open.
class CPagedEventWindow : public CWindow {
public:
  static constexpr int32_t LinesPerPage = 10;
  static constexpr int32_t CentreX = 180;
  static constexpr int32_t ButtonY = 294;
  static constexpr int32_t NextX = 204, PreviousX = 142, PageBoxX = 172, PageButtonY = 229;
  static constexpr int32_t ScrollX = 42, ScrollY = 123;
  static constexpr int32_t BodyX = 80, BodyY = 68, BodyWidth = 161, BodyHeight = 189;
  static constexpr int32_t EnterKey = 13;

  // The texts are plain; the window joins the screen root's windows.
  CPagedEventWindow(const char* title, const char* header, const char* body, int32_t gotoProvince);
  ~CPagedEventWindow() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  // The page's lines of the body, in black.
  void DrawPage();

  bool IsClosed() const { return closed_ != 0; }
  int32_t GetPage() const { return page_; }
  int32_t GetLastPage() const { return lastPage_; }
  CControl* GetNextButton() const { return next_.get(); }
  CControl* GetPreviousButton() const { return previous_.get(); }
  CControl* GetScrollButton() const { return scroll_.get(); }
  CTextButton* GetCloseButton() const { return close_.get(); }
  CTextButton* GetGotoButton() const { return goto_.get(); }
  CScrollList* GetBody() const { return body_.get(); }
  // Where the close button stands in the window.
  int32_t CloseX() const;

private:
  void Redraw();

  std::unique_ptr<CControl> next_;
  std::unique_ptr<CControl> previous_;
  std::unique_ptr<CTextButton> close_;
  std::unique_ptr<CTextButton> goto_;
  std::unique_ptr<CControl> scroll_;
  uint8_t closed_ = 1;
  int32_t page_ = 0;
  int32_t lastPage_ = 0;
  int32_t gotoProvince_ = 0;
  std::string title_;
  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CGraphicElement> openScroll_;
  std::unique_ptr<CGraphicElement> pageBox_;
  std::unique_ptr<CScrollList> body_;
};
