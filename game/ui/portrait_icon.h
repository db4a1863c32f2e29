#pragma once

#include <memory>
#include <string>

#include "core/object_id.h"
#include "gfx/list_box.h"

class CCharacter;
class CPortraitWidget;

// A character's portrait as a list-box item: a click shows the character on the character sheet and
// opens it; the tooltip gives his name and his information text, read anew at each question. An icon
// made for a handle that resolves to nobody has no portrait, so a list box drops it; one whose character
// has gone since answers nothing and is never hit.
class CPortraitIcon : public CListItem {
public:
  explicit CPortraitIcon(const CObjectId& character);
  ~CPortraitIcon() override;

  int HandleEvent(CQZEvent& event) override;
  CGraphicElement* GetElement() override;
  bool HitTest(int32_t x, int32_t y) override;
  std::string RolloverText(const CPoint& point) override;
  std::string SecondRolloverText(const CPoint& point) override;

  const CObjectId& GetCharacterId() const { return character_; }
  CPortraitWidget* GetPortrait() const { return portrait_.get(); }

private:
  // Null when the handle no longer resolves.
  CCharacter* Resolve() const;

  CObjectId character_;
  std::unique_ptr<CPortraitWidget> portrait_;
};
