/*
 * Takes the main interface and the viewed country once, at construction, and finds the character
 * label under a point. The pointers are not refreshed later, so a CActionParties should be built
 * anew for each use.
 */
#include "ui/action_parties.h"

#include "country/country.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "ui/main_interface.h"

CActionParties::CActionParties() {
  own = GetMainInterface();
  viewed = own ? own->GetViewedCountry() : nullptr;
  // Testing both pointers first keeps GetRuler from being called on null.
  ready = own && viewed && own->GetRuler() && viewed->GetRuler();
}

CCharacterLabel* CharacterLabelAt(const CScrollList& list, int32_t x, int32_t y) {
  for (auto* node = list.GetHeadNode(); node; node = node->next) {
    auto* label = dynamic_cast<CCharacterLabel*>(node->element);
    if (label && x >= label->x && y >= label->y && x < label->x + label->GetWidth() &&
        y < label->y + label->GetHeight())
      return label;
  }
  return nullptr;
}
