#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "events/pause_holds.h"
#include "gfx/drawable.h"
#include "gfx/info_element.h"
#include "gfx/window.h"

class CControl;
class CFont;
class CGraphicElement;
class CHandlerGroup;
class CScrollList;
class CTextButton;

// A timed element: answers 1 to any event once the clock's tick count (which runs on while the game is
// paused) reaches its creation tick plus 70 ticks a second of its duration, and like every element on the
// event that takes them all off the screen. The message box closes by it; the text dialogs, pause notices
// and chat lines show its text and remaining seconds. It draws nothing itself.
class CInfoText : public CInfoElement {
public:
  static constexpr uint32_t TicksPerSecond = 70;

  CInfoText(uint32_t seconds, const char* text);
  int HandleEvent(CQZEvent& event) override;
  bool Expired() const;
  // Whole seconds left, 0 once expired.
  uint32_t GetRemaining() const;
  const std::string& GetText() const { return text_; }

private:
  uint32_t expiry_;
  std::string text_;
};

// A short message with an OK button (Return) that closes itself when its lifetime runs out. Every form
// joins the screen root's window group, which deletes it when it closes.
class CMessageBox : public CWindow {
public:
  static constexpr int32_t TextWidth = 300;
  static constexpr int32_t BoxWidth = 364;
  static constexpr int32_t BareLifetime = 666;
  static constexpr const char* TextFont = "gfx\\fonts\\proforma12.bmp";
  static constexpr const char* ButtonFont = "gfx\\fonts\\proformaB12.bmp";

  CMessageBox(const char* text, uint32_t lifetime);
  CMessageBox(const char* heading, const char* text, uint32_t lifetime);
  // A bare box of that size in 8-pixel tiles, which its creator paints.
  CMessageBox(int32_t width, int32_t height, CPoint* position);
  ~CMessageBox() override;

  // 1 (close) when OK was clicked or the lifetime is over.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  CTextButton* GetButton() const { return button_.get(); }
  CInfoText* GetTimer() const { return timer_.get(); }

private:
  void LayOutText(const char* heading, const char* text, bool withHeading);
  void Finish(uint32_t lifetime);

  std::unique_ptr<CTextButton> button_;
  std::unique_ptr<CInfoText> timer_;
};

// A 320-pixel-wide window of eight stacked text sections with an optional picture on top and the subject
// country's coat of arms in both top corners; the message pop-ups and hint windows build on it. It
// joins the screen root's window group when made and leaves it when deleted; it has no size until
// Layout.
class CTextWindow : public CWindow {
public:
  static constexpr int32_t Sections = 8;
  static constexpr int32_t Width = 320;
  static constexpr int32_t SectionHeight = 320;
  static constexpr int32_t SectionGap = 5;
  static constexpr int32_t BaseHeight = 64;
  static constexpr int32_t ArmsY = 14, LeftArmsX = 6, RightArmsX = 248;

  explicit CTextWindow(uint32_t subject);
  ~CTextWindow() override;

  void SetSectionStyle(int32_t index, CFont* font, uint16_t colour);
  void ReplaceSection(int32_t index, CFont* font, uint16_t colour, int32_t width);
  void SetPicture(const char* fileName);
  // The ';'-separated fields to sections 0, 1, 2, ...; fields after the seventh are dropped.
  void SetColumnTexts(const char* text);
  CScrollList* GetSection(int32_t index) const;
  virtual void Layout();
  int HandleEvent(CQZEvent& event) override;

  uint32_t GetSubject() const { return subject_; }
  CControl* GetArms() const { return arms_.get(); }

private:
  // The subject's capital selected and scrolled to, and its actions panel shown.
  void GoToSubject();

  std::string picture_;
  std::unique_ptr<CControl> arms_;
  uint32_t subject_;
  std::unique_ptr<CScrollList> sections_[Sections];
};

// A text window that pauses a single-player game while it is open, when the message type asks for it.
class CPausingTextWindow : public CTextWindow {
public:
  CPausingTextWindow(uint32_t messageType, uint32_t subject);
  // Lets go of the game when this window paused it.
  ~CPausingTextWindow() override;

  uint32_t messageType;

private:
  CPauseHold pauseHold_ = 0;
};

// A text window with child controls of its own and hooks for the subclasses that react to them.
class CGroupTextWindow : public CTextWindow {
public:
  explicit CGroupTextWindow(uint32_t subject);
  ~CGroupTextWindow() override;

  // Takes the control over; it hits by its whole rectangle.
  void AddChild(std::unique_ptr<CControl> control);
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  const char* RolloverText(const CPoint& point) override;

  virtual int PreHandleEvent(CQZEvent&) { return 0; }
  virtual void PaintContents() {}
  virtual int OnButton(uint32_t) { return 0; }
  virtual bool IsButtonDisabled(uint32_t) { return false; }
  virtual const char* ButtonRolloverText(uint32_t) { return nullptr; }
  int32_t GetChildrenHeight() const;
  int32_t GetContentHeight() const { return GetChildrenHeight() + 120; }

protected:
  // Makes the frame around content ending at contentBottom (whole tiles, one tile's margin below) and
  // points the frame's sections, the buttons and the picture at its surface; the picture is drawn.
  void CreateFrameAround(int32_t width, int32_t contentBottom, const std::vector<CTextButton*>& buttons,
                         CGraphicElement& picture);

private:
  std::unique_ptr<CHandlerGroup> group_;
};

// Whether a main interface exists in a single-player game that has started: a pausing window pauses then.
bool TextWindowMayPause();
