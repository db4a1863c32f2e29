#pragma once

// Small helpers the unit panels share: handles resolved to the military objects they name, the panels'
// white and fonts, and the one-portrait list boxes of leaders and commanders.
#include <cstdint>
#include <memory>

#include "core/object_id.h"
#include "character/character.h"
#include "core/registry.h"
#include "gfx/font.h"
#include "gfx/list_box.h"
#include "gfx/text_widgets.h"
#include "military/division.h"
#include "military/unit.h"
#include "ui/portrait_icon.h"

inline CUnit* ResolveArmy(const CObjectId& id) { return dynamic_cast<CUnit*>(FindDynamicObject(id)); }
inline CDivision* ResolveRegiment(const CObjectId& id) { return dynamic_cast<CDivision*>(FindDynamicObject(id)); }

// A figure of the game cut to an integer; a damaged value (not a number, out of range) shows 0.
inline int32_t Truncated(double value) {
  return value == value && value > -2147483648.0 && value < 2147483648.0 ? int32_t(value) : 0;
}

inline uint16_t PanelWhite() { return FormColour(0xFFFF, 0x7FFF); }
inline CFont* PanelFont(const char* name) { return CFontRegistry::GetFont(name); }

// A size x size list box at (x, y) with the portrait of the character (empty for the null handle).
inline std::unique_ptr<CListBox> PortraitBox(int32_t x, int32_t y, int32_t size, const CObjectId& character,
                                             int32_t zoomShift) {
  return std::make_unique<CListBox>(x, y, size, size, std::make_unique<CPortraitIcon>(character), zoomShift, false);
}
inline CObjectId IdOf(const CCharacter* character) { return character ? character->GetId() : NullObjectId; }
