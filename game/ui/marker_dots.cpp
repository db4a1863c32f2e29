/*
 * Draws a dot on the minimap for each attacked province that a country at war either owns or
 * controls, but not both. The hooks filled in at the end create the drawer, which the screen root
 * owns and the handler chain draws, and take it out of the chain again.
 */
#include "ui/marker_dots.h"

#include "country/country.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_chain.h"
#include "gfx/screen_root.h"
#include "map/map_view.h"
#include "map/province.h"
#include "ui/main_interface.h"

CMarkerDots::CMarkerDots(CCountry* owner) : owner_(owner), dot_(std::make_unique<CGraphicElement>(DotFile)) {
  SetName("d");
}

CMarkerDots::~CMarkerDots() = default;

bool CMarkerDots::Marks(int32_t id) const {
  const CProvince* province = ::GetProvince(id);
  if (!owner_ || !province) return false;
  const CCountry* owner = province->GetOwner();
  const CCountry* controller = province->GetController();
  // Owner and controller must differ, so a province we both own and hold gets no dot even under
  // attack.
  return (owner == owner_ || controller == owner_) && owner != controller && province->IsAttacked();
}

int32_t CMarkerDots::Draw(int32_t) {
  if (!owner_ || !owner_->atWar) return 0;
  for (int32_t id = 0; id <= MaxProvinceId; ++id) {
    if (!Marks(id)) continue;
    const CPoint centre = CMapCamera::GetProvinceCentre(uint32_t(id));
    const CPoint at = CMapCamera::MapToMinimap(centre.x, centre.y);
    // One graphic serves all provinces, moved and drawn again for each.
    dot_->SetPosition(at.x, at.y);
    dot_->Draw(0);
  }
  return 0;
}

void FillMarkerDotSlots() {
  CMainInterfaceHooks& hooks = MainInterfaceHooks();
  hooks.createMarkerDots = [](CMainInterface& owner) {
    CScreenRoot* root = GetScreenRoot();
    if (!root) return;
    // The old drawer must leave the chain before the assignment below deletes it.
    if (g_handlerChain && root->markerDots) g_handlerChain->Remove(root->markerDots.get());
    root->markerDots = std::make_unique<CMarkerDots>(&owner);
    if (g_handlerChain) g_handlerChain->Insert(root->markerDots.get(), CMarkerDots::Priority, 0);
  };
  hooks.removeMarkerDots = [] {
    CScreenRoot* root = GetScreenRoot();
    // Only unhooked; the screen root keeps the object.
    if (root && root->markerDots && g_handlerChain) g_handlerChain->Remove(root->markerDots.get());
  };
  hooks.resetMarkerDots = [] {
    CScreenRoot* root = GetScreenRoot();
    if (auto* dots = root ? dynamic_cast<CMarkerDots*>(root->markerDots.get()) : nullptr) dots->Reset();
  };
}
