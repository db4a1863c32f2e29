#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "events/pause_holds.h"
#include "gfx/text_windows.h"

class CTextButton;

// The box of a message of kind 0: the long text in the window's columns and one closing button (Enter).
// A right click on it opens the setup pop-up of its type. The screen root's window group owns it and
// deletes it when it answers 1.
class CMessagePopup : public CPausingTextWindow {
public:
  static constexpr const char* ButtonFont = "gfx\\fonts\\proformaB12.bmp";
  static constexpr int32_t CloseKey = 13;
  static constexpr int32_t GoToKey = 32;
  static constexpr int32_t ButtonMargin = 16;  // the buttons' bottom above the window's

  CMessagePopup(uint32_t country, uint32_t type);
  ~CMessagePopup() override;

  // Lays the window out and makes the closing button, centred.
  void Init(const char* caption);
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  CTextButton* GetCloseButton() const { return close_.get(); }
  // Frames seen by a headless run, which closes the box as Enter would; a box of a pausing type (at its
  // making) holds one frame more.
  int32_t headlessFrames = 0;
  uint8_t pausing = 0;

protected:
  // The buttons' hotkeys for this event: none in a multiplayer game while the chat entry line is open.
  void SetHotkeys();
  // The button placed at its spot on the window (relative when drawn into the window, absolute else).
  void PlaceButton(CTextButton& button, int32_t centreX, bool absolute) const;
  // 1 when the closing button fired, else its answer; 0 when it left the event.
  int OfferClose(CQZEvent& event);
  int OfferRightClick(CQZEvent& event);

  std::unique_ptr<CTextButton> close_;
  std::unique_ptr<CTextButton> goTo_;
  int32_t closeCentre_ = 0;
  int32_t goToCentre_ = 0;
};

// The box of a message of kind 1: a closing button and a go-to button that scrolls the map to the
// message's province (-1 is taken as province 1) and keeps the box open.
class CMessageGotoPopup : public CMessagePopup {
public:
  CMessageGotoPopup(uint32_t country, uint32_t type);

  void Init(const char* closeCaption, const char* goToCaption, int32_t province);
  int HandleEvent(CQZEvent& event) override;

  CTextButton* GetGoToButton() const { return goTo_.get(); }
  int32_t GetProvince() const { return province_; }

private:
  int32_t province_ = -1;
};

// The yes/no box of the quit commands and of a client whose host has gone: the texts come from the key
// ("%s_HEADER", "%s_1".."%s_6", "%s_BTN1", "%s_BTN2"). Its answers go to the local country on this
// machine only: 265 (_CQZEVT_QUESTIONBOX_OK_) for the first button (Enter), 266 for the second, each a
// CValueEvent carrying the question id (the answer event, CQuestionBoxEvent). It pauses a single-player
// game while open.
class CQuestionBox : public CTextWindow {
public:
  CQuestionBox(const char* key, uint32_t questionId);
  ~CQuestionBox() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  CTextButton* GetFirstButton() const { return first_.get(); }
  CTextButton* GetSecondButton() const { return second_.get(); }
  const std::string& GetKey() const { return key_; }
  uint32_t GetQuestionId() const { return questionId_; }

private:
  void Answer(uint32_t eventType) const;

  std::unique_ptr<CTextButton> first_;
  std::unique_ptr<CTextButton> second_;
  std::string key_;
  uint32_t questionId_ = 0;
  CPauseHold pauseHold_ = 0;
};

// The open message boxes, oldest first (not owned).
int32_t OpenMessagePopupCount();
CMessagePopup* OpenMessagePopup(int32_t index);
// A headless run's stand-in for the player, once a frame: every message box seen at an earlier frame
// (a pausing one at two) closes as Enter would.
void CloseMessagePopupsAsEnter();

// The question boxes of the session (NetHooks) and the headless run's stand-in.
void FillMessagePopupSlots();
