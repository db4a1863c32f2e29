#pragma once

#include <cstdint>
#include <memory>

#include "core/object_id.h"
#include "gfx/text_windows.h"

class CCountry;
class CDiplomaticRequest;
class CListBox;
class CMainInterface;
class CTextButton;

// A question put to the local player by another realm: a text window with an accept button (no hotkey)
// and a decline button (Escape). It stays in the owner's list of open pop-ups until answered or no longer
// valid, and joins the screen root's window group only once laid out; the group deletes it when it
// answers 1. Nothing is drawn while it is invalid, and an invalid pop-up closes on the next event it
// receives without answering anything.
class CAnswerPopup : public CTextWindow {
public:
  static constexpr const char* ButtonFont = "gfx\\fonts\\proformaB12.bmp";
  static constexpr int32_t DeclineKey = 14;  // Escape
  static constexpr int32_t AcceptCentre = 254, DeclineCentre = 58, ButtonMargin = 16;
  static constexpr int32_t PortraitSize = 64, PortraitY = 94, PortraitMargin = 16;

  CAnswerPopup(CMainInterface* owner, uint32_t subject);
  ~CAnswerPopup() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  // Adds the POPRESP line, lays the window out and lets the window group show it.
  void Layout() override;

  virtual void OnAccept() {}
  virtual void OnDecline() {}
  virtual const char* GetRolloverText() { return nullptr; }
  virtual bool IsValid() const { return false; }

  CMainInterface* GetOwner() const { return owner_; }
  CTextButton* GetAcceptButton() const { return accept_.get(); }
  CTextButton* GetDeclineButton() const { return decline_.get(); }
  CListBox* GetPortrait(int32_t side) const { return side == 0 ? left_.get() : right_.get(); }
  bool IsLaidOut() const { return laidOut_; }

  // Frames a headless run has seen it: it declines it as Escape would the frame after it opened.
  int32_t headlessFrames = 0;
  int32_t messageType = 0;

protected:
  // A portrait box of the character at its place on the window: the left one or the right one.
  void AddPortrait(int32_t side, const CObjectId& character);

private:
  void PlaceButtons(bool absolute);
  void PlacePortraits(bool absolute);

  CMainInterface* owner_;
  std::unique_ptr<CTextButton> accept_;
  std::unique_ptr<CTextButton> decline_;
  std::unique_ptr<CListBox> left_;
  std::unique_ptr<CListBox> right_;
  bool laidOut_ = false;
};

// Another realm's diplomatic request to the local player, which the pop-up owns: accept answers 1,
// decline 0. It stands while the request is valid, not past its answer date and not yet settled (its
// answer, the host's default included, has reached the sender); after that it closes sending nothing.
class CRequestAnswerPopup : public CAnswerPopup {
public:
  CRequestAnswerPopup(CMainInterface* owner, std::unique_ptr<CDiplomaticRequest> request);
  ~CRequestAnswerPopup() override;

  void OnAccept() override;
  void OnDecline() override;
  const char* GetRolloverText() override;
  bool IsValid() const override;

  CDiplomaticRequest* GetRequest() const { return request_.get(); }
  // The request's answer has reached its sender: nothing is left to answer.
  void MarkSettled() { settled_ = true; }

private:
  std::unique_ptr<CDiplomaticRequest> request_;
  std::string rollover_;
  bool settled_ = false;
};

// A realm at war (first) against its enemy (second) asks the player to join: as its liege (the vassal
// answer) or as its ruler's ally (the alliance answer). Valid while both countries exist, the two are at
// war and the owner fights neither. Accept issues the war on the enemy; declining to help a vassal that
// defends costs the owner's ruler 100 prestige.
class CWarAnswerPopup : public CAnswerPopup {
public:
  struct CKeys {
    const char *line1B, *line2B, *line3B, *line1, *line2, *line3;
  };
  static constexpr CKeys VassalKeys{"ANSWERVASSAL1B", "ANSWERVASSAL2B", "ANSWERVASSAL3B",
                                    "ANSWERVASSAL1",  "ANSWERVASSAL2",  "ANSWERVASSAL3"};
  static constexpr CKeys AllyKeys{"ANSWERALLY1B", "ANSWERALLY2B", "ANSWERALLY3B",
                                  "ANSWERALLY1",  "ANSWERALLY2",  "ANSWERALLY3"};
  static constexpr int32_t MessageType = 2;
  static constexpr float DeclinePrestige = -100.0f;

  CWarAnswerPopup(CMainInterface* owner, uint32_t first, uint32_t second, bool vassal);

  void OnAccept() override;
  void OnDecline() override;
  bool IsValid() const override;

  uint32_t GetFirst() const { return first_; }
  uint32_t GetSecond() const { return second_; }
  // Whether the first country's ruler started the war against the second's; false without that war.
  bool FirstAttacks() const;

private:
  // Whether a vassal (or an ally) of the first country's ruler fights the second country's ruler.
  bool PartnersFightSecond() const;

  uint32_t first_;
  uint32_t second_;
  bool vassal_;
};

class CVassalAnswerPopup : public CWarAnswerPopup {
public:
  CVassalAnswerPopup(CMainInterface* owner, uint32_t first, uint32_t second)
      : CWarAnswerPopup(owner, first, second, true) {}
};

class CAllianceAnswerPopup : public CWarAnswerPopup {
public:
  CAllianceAnswerPopup(CMainInterface* owner, uint32_t first, uint32_t second)
      : CWarAnswerPopup(owner, first, second, false) {}
};

// The local player is called to a war: nothing when a country is missing, the enemy is the player's
// country or the player already fights it; else the vassal or alliance pop-up opens.
void CallPlayerToWar(CMainInterface& owner, CCountry* asking, CCountry* enemy, bool vassal);

// The open answer pop-ups, oldest first (not owned).
int32_t OpenAnswerPopupCount();
CAnswerPopup* OpenAnswerPopup(int32_t index);
// The game ends: every pop-up left is deleted, once.
void DeleteAnswerPopups();
// A headless run's stand-in for the player, once a frame: a pop-up seen at an earlier frame is declined
// as Escape would.
void DeclineAnswerPopupsAsEscape();

// The local player's requests open their pop-ups; headless runs decline them.
void FillAnswerPopupSlots();
