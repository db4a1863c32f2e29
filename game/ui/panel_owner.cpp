#include "ui/panel_owner.h"

namespace {

CPanelOwner* g_owner = nullptr;

}  // namespace

CPanelOwner* GetPanelOwner() { return g_owner; }

void SetPanelOwner(CPanelOwner* owner) { g_owner = owner; }
