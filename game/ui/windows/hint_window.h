#pragma once

#include <cstdint>
#include <memory>

#include "gfx/window.h"

class CControl;
class CGraphicElement;
class CQZEvent;
class CScrollList;
class CTextButton;

// The window of advice pages ("HINT_1", "HINT_2", ...) with NEXT and PREVIOUS, a full-screen help picture
// on MORE, and the show-hints check box. The settings keep the page to show next, so that reading goes on
// from game to game, and whether hints open at a game's start. At most one is open; the screen root owns
// it from its opening.
class CHintWindow : public CWindow {
public:
  static constexpr int32_t Width = 672, Height = 584, FrameTiles = 16;
  static constexpr int32_t MaxPage = 100;
  static constexpr const char* CheckBoxPicture = "gfx\\interface\\btn_kryssruta_small.bmp";
  static constexpr const char* HelpPicture = "tutorial\\introduction help.bmp";
  static constexpr const char* FullScreenPicture = "tutorial\\fullscreen help.bmp";

  CHintWindow();
  ~CHintWindow() override;

  // 1 when closed (take me out and delete me), 3 while the full-screen help takes the event.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  // The page after (before) the one shown; a missing text wraps to page 1 (searches down from 100).
  int NextHint();
  int PreviousHint();

  int32_t GetPage() const { return page_; }
  CScrollList* GetPageText() const { return pageText_.get(); }
  CControl* GetCheckBox() const { return checkBox_.get(); }
  CTextButton* GetClose() const { return close_.get(); }
  CTextButton* GetMore() const { return more_.get(); }
  CTextButton* GetNext() const { return next_.get(); }
  CTextButton* GetPrevious() const { return previous_.get(); }
  CGraphicElement* GetHelpPicture() const { return help_.get(); }

  static bool IsOpen();
  static bool IsFullScreenHelpShown();
  // Draws the full-screen help at (0, 0).
  static void DrawFullScreenHelp();

private:
  void NewPageText();
  // Each control at its place in the window, or at that place on the screen.
  void PlaceControls(bool onScreen);

  std::unique_ptr<CControl> checkBox_;
  std::unique_ptr<CTextButton> close_, more_, next_, previous_;
  std::unique_ptr<CScrollList> pageText_;
  int32_t page_ = 0;
  bool lastForward_ = true;
  std::unique_ptr<CGraphicElement> help_;
};

// Fills the game's hint window slot (one at a time) and the main interface's and screen root's
// full-screen help slots.
void FillHintWindowSlots();
