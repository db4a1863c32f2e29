#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/point.h"
#include "ui/character_action.h"
#include "ui/info_panel.h"

class CActionList;
class CActionRow;
class CCountry;
class CListBox;
class CScrollList;
class CTextButton;

// Panel 15: what the player can do towards the viewed country (his own when none is set). It lists the
// actions that apply as rows, shows the ruler's portrait and the information text about the realm while
// no action is selected, gives the selected action room for its own view, and asks for OK or CANCEL on the
// approval before the action is carried out. A request of ours still waiting for the viewed country's
// answer blocks the list: its description stands in the list's place. BACK leaves for the country panel.
//
// The nineteen actions are made with the window, in the table's order, and live as long as it does.
class CActionsWindow : public CInfoPanel {
public:
  static constexpr const char* BackgroundFile = "gfx\\interface\\action_bground.bmp";
  static constexpr const char* ApprovalFile = "gfx\\interface\\action_approve.bmp";
  // The approval's text holds at most this many characters.
  static constexpr size_t MaxApproval = 2047;
  static constexpr int32_t ActionCount = int32_t(ActionKind::Count);

  explicit CActionsWindow(CPanelOwner* owner);
  ~CActionsWindow() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void Refresh() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;

  // Panel 15 of the main interface; null while no game runs.
  static CActionsWindow* Find();
  // For the actions: the approval of panel 15 is up; shows it with the text (cut to 2,047 characters).
  static bool IsApprovalShown();
  static void ShowApproval(const std::string& text);

  bool HasApproval() const { return approval_ != nullptr; }
  void OpenApproval(const std::string& text);
  void RemoveApproval();
  // Back to the list; the action is not told.
  void ClearSelection();

  // The viewed country (the player's own when none is set) and the player's; null without an owner.
  CCountry* GetViewed() const;
  CCountry* GetPlayer() const;
  // A request of the player's country waiting for the viewed country's answer blocks the list.
  bool IsBlockedByRequest() const;

  CCharacterAction& GetAction(ActionKind kind) const { return *actions_[size_t(kind)]; }
  CCharacterAction* GetSelectedAction() const;
  CActionList& GetActionList() const { return *actionList_; }
  CScrollList& GetInformationList() const { return *informationList_; }
  CListBox* GetPortraitBox() const { return portraitBox_.get(); }
  CTextButton& GetBackButton() const { return *back_; }
  CTextButton& GetOkButton() const { return *ok_; }
  CTextButton& GetCancelButton() const { return *cancel_; }
  const std::string& GetApprovalText() const { return approvalText_; }
  CGraphicElement* GetApprovalPicture() const { return approval_.get(); }
  CScrollList& GetApprovalBox() const { return *approvalBox_; }
  CScrollList& GetRequestBox() const { return *requestBox_; }

private:
  void AddRow(ActionKind kind);
  void AddRows(const CCountry& viewed, const CCountry& player);
  // OK, CANCEL and BACK where Draw shows them, so that they answer before the first frame.
  void PlaceButtons();
  // A white word-wrapped text followed by a line break, in place of what the list held.
  static void FillTextBox(CScrollList& box, const std::string& text);

  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CListBox> portraitBox_;
  std::unique_ptr<CTextButton> back_;
  std::unique_ptr<CTextButton> ok_;
  std::unique_ptr<CTextButton> cancel_;
  std::unique_ptr<CGraphicElement> approval_;
  std::string approvalText_;
  std::array<std::unique_ptr<CCharacterAction>, size_t(ActionKind::Count)> actions_;
  std::unique_ptr<CActionList> actionList_;
  std::unique_ptr<CScrollList> informationList_;
  // The approval's text (216 x 140) and a pending request's (216 x 90), rebuilt when their text changes.
  std::unique_ptr<CScrollList> approvalBox_;
  std::unique_ptr<CScrollList> requestBox_;
  std::string requestText_;
};
