/*
 * Holds the common parts of the window's actions, their name, icon and plate, and the table
 * through which other code supplies the makers of particular actions. An instant action goes from
 * Draw straight to the approval.
 */
#include "ui/character_action.h"

#include <array>

#include "gfx/graphic_element.h"
#include "ui/actions_window.h"

CCharacterAction::CCharacterAction(const char* name, const char* iconFile, const char* plateFile)
    : name_(name ? name : ""),
      icon_(std::make_unique<CGraphicElement>(iconFile)),
      plate_(std::make_unique<CGraphicElement>(plateFile ? plateFile : Plate)) {}

CCharacterAction::~CCharacterAction() = default;

void CCharacterAction::DrawIcon(const CPoint& at, int32_t layer) {
  icon_->SetPosition(at.x + 8, at.y + 36);
  icon_->Draw(layer);
}

int32_t CCharacterAction::Draw(const CPoint& at, int32_t layer) {
  plate_->SetPosition(at.x, at.y + 348);
  plate_->Draw(layer);
  return 0;
}

CInstantAction::CInstantAction(const char* name, const char* iconFile, const char* description)
    : CCharacterAction(name, iconFile, Plate), description_(description ? description : "") {}

int32_t CInstantAction::Draw(const CPoint& at, int32_t layer) {
  CCharacterAction::Draw(at, layer);
  // Draw runs repeatedly, so an approval that is already open must not be opened again.
  if (CActionsWindow::IsApprovalShown() || !CanPerform()) return 0;
  std::string text = description_;
  AppendApprovalDetails(text);
  if (text.size() > MaxApproval) text.resize(MaxApproval);
  CActionsWindow::ShowApproval(text);
  return 0;
}

ActionMaker& ActionMakerOf(ActionKind kind) {
  static std::array<ActionMaker, size_t(ActionKind::Count)> makers;
  // Out of range: a spare row that nobody fills.
  static ActionMaker none;
  // A negative kind becomes a huge unsigned number and so falls out of range too. The spare is
  // emptied at each such call, so a maker assigned to it earlier is not handed out.
  const auto index = size_t(kind);
  if (index >= makers.size()) {
    none = nullptr;
    return none;
  }
  return makers[index];
}
