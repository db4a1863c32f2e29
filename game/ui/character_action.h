#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/point.h"

class CGraphicElement;
class CQZEvent;

// One of the nineteen things the player may do towards a realm from the actions window: declare war,
// offer a marriage, grant a title... Each is made once with the window and keeps the state of its own view
// between uses; OnSelect starts that view afresh for the viewed country. The window asks IsAvailable of
// every listed action at each event (false greys its row), draws the selected one's icon and view, offers
// it the input nothing else took, and runs Perform once the player has confirmed it on the approval.
class CCharacterAction {
public:
  static constexpr const char* Plate = "gfx\\interface\\action_plate.bmp";

  // The name as the text database gives it; the icon and plate by file.
  CCharacterAction(const char* name, const char* iconFile, const char* plateFile = Plate);
  virtual ~CCharacterAction();
  CCharacterAction(const CCharacterAction&) = delete;
  CCharacterAction& operator=(const CCharacterAction&) = delete;

  virtual const char* GetName() const { return name_.c_str(); }
  // The window's Refresh (on all nineteen), a click on the action's row, CANCEL on the approval of an
  // action that does not go back to the list.
  virtual void OnSelect() {}
  // Another row was selected.
  virtual void OnDeselect() {}
  // The icon at (x + 8, y + 36).
  virtual void DrawIcon(const CPoint& at, int32_t layer);
  // The plate at (x, y + 348); a view draws this first, then itself.
  virtual int32_t Draw(const CPoint& at, int32_t layer);
  // 1 sends the window back to the list; another non-zero answer takes the event.
  virtual int HandleEvent(CQZEvent&) { return 0; }
  // Asked before the approval is shown.
  virtual bool CanPerform() { return true; }
  virtual bool IsAvailable() { return false; }
  virtual void Perform() = 0;
  // CANCEL on the approval: true goes back to the list, false starts the view afresh.
  virtual bool ReturnsToListOnCancel() { return false; }
  // The tooltip over the action's view, and over its row in the list; empty: none.
  virtual std::string RolloverText(int32_t, int32_t) { return {}; }
  virtual std::string SecondRolloverText(int32_t, int32_t) { return {}; }
  virtual std::string RowRolloverText(int32_t, int32_t) { return {}; }

  CGraphicElement& GetIcon() const { return *icon_; }
  CGraphicElement& GetPlate() const { return *plate_; }

private:
  std::string name_;
  std::unique_ptr<CGraphicElement> icon_;
  std::unique_ptr<CGraphicElement> plate_;
};

// An action without a view of its own: its plate, then at once the approval with its description and
// whatever details the action appends.
class CInstantAction : public CCharacterAction {
public:
  // The approval's text holds at most this many characters.
  static constexpr size_t MaxApproval = 2047;

  CInstantAction(const char* name, const char* iconFile, const char* description);

  int32_t Draw(const CPoint& at, int32_t layer) override;
  bool ReturnsToListOnCancel() override { return true; }
  virtual void AppendApprovalDetails(std::string&) {}

  const std::string& GetDescription() const { return description_; }

private:
  std::string description_;
};

// The actions by their place in the window's table, 0..18: mobilize host, grand mobilization, offer
// vassalization, pledge allegiance, offer marriage, send assassin, declare war, revoke title, grant
// title, grab title, usurp title, create bishopry, claim title, send gift, offer alliance, sue for peace,
// excommunicate, revoke excommunication, send fostering.
enum class ActionKind : int32_t {
  MobilizeHost,
  GrandMobilization,
  OfferVassalization,
  PledgeAllegiance,
  OfferMarriage,
  SendAssassin,
  DeclareWar,
  RevokeTitle,
  GrantTitle,
  GrabTitle,
  UsurpTitle,
  CreateBishopry,
  ClaimTitle,
  SendGift,
  OfferAlliance,
  SueForPeace,
  Excommunicate,
  RevokeExcommunication,
  SendFostering,
  Count
};

// The makers of the actions that other parts of the interface build, by kind; an empty row (or a null
// answer) makes a plain action with the table's name, icon and plate that is never available. The
// window asks them once, when it is made.
using ActionMaker = std::function<std::unique_ptr<CCharacterAction>()>;
ActionMaker& ActionMakerOf(ActionKind kind);
