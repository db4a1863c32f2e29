/*
 * Keeps the one pointer through which panels reach the main interface, and finds the selection's
 * first unit not marked deleted.
 */
#include "ui/panel_owner.h"

#include "military/unit_list.h"

namespace {

CPanelOwner* g_owner = nullptr;

}  // namespace

CPanelOwner* GetPanelOwner() { return g_owner; }

void SetPanelOwner(CPanelOwner* owner) { g_owner = owner; }

CUnit* CPanelOwner::GetFirstSelected() {
  for (auto* node = GetSelection().GetHeadNode(); node; node = node->next)
    if (!node->deleted && node->element) return node->element;
  return nullptr;
}
