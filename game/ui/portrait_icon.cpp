/*
 * Wraps a portrait widget as a list item and looks the character up again by his handle at each
 * event, hit test and tooltip, so the widget may outlast the character without showing stale data.
 */
#include "ui/portrait_icon.h"

#include "character/character.h"
#include "character/portrait.h"
#include "ui/character_sheet.h"

CPortraitIcon::CPortraitIcon(const CObjectId& character) : character_(character) {
  if (CCharacter* who = CCharacter::FromObjectId(character)) portrait_ = std::make_unique<CPortraitWidget>(*who);
}

CPortraitIcon::~CPortraitIcon() = default;

// The portrait is tested first: an icon made without one stays empty whatever the handle resolves
// to later, and callers may use portrait_ as soon as Resolve has answered.
CCharacter* CPortraitIcon::Resolve() const { return portrait_ ? CCharacter::FromObjectId(character_) : nullptr; }

int CPortraitIcon::HandleEvent(CQZEvent& event) {
  if (!Resolve()) return 0;
  const int answer = portrait_->HandleEvent(event);
  if (!portrait_->clicked) return answer;
  // The sheet may rebuild the very box that holds this icon: nothing of the icon is used after this.
  if (CCharacter* who = Resolve()) {
    CCharacterSheet* sheet = GetCharacterSheet();
    sheet->ShowCharacter(*who);
    sheet->Open();
  }
  return 1;
}

CGraphicElement* CPortraitIcon::GetElement() { return portrait_.get(); }

bool CPortraitIcon::HitTest(int32_t x, int32_t y) { return Resolve() && portrait_->HitTest(x, y); }

std::string CPortraitIcon::RolloverText(const CPoint&) {
  const CCharacter* who = Resolve();
  return who ? who->FormatFullName() : std::string();
}

std::string CPortraitIcon::SecondRolloverText(const CPoint&) {
  CCharacter* who = Resolve();
  return who ? who->FormatInfoText() : std::string();
}
