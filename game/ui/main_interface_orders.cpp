// The orders the main interface gives the selected armies itself: a march to the province right-clicked,
// and the disbanding of an army or one of its regiments once the player has confirmed it.
#include <algorithm>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/handler_chain.h"
#include "gfx/input_translator.h"
#include "gfx/palette.h"
#include "gfx/sprite.h"
#include "map/map_view.h"
#include "map/path_search.h"
#include "map/province.h"
#include "map/terrain.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "ui/main_interface.h"

namespace {

constexpr int32_t ErrorSound = 27;
constexpr int32_t ArmyMoveSound = 34;
// Above the map's armies, below the interface.
constexpr int32_t MarkerPriority = 401;
constexpr int32_t RiktigTerraValue = 666;

// A marker that plays once where an order went; the handler chain deletes it once it has played.
// The markers still playing when the game ends are deleted with the main interface.
class COrderMarker : public CSprite {
public:
  COrderMarker(const char* file, int32_t frames, CPoint at) : CSprite(file) {
    SetFrameCount(frames);
    SetFrame(0);
    RestartAnimation(4);
    deleteWhenPlayed = 1;
    SetPosition(at.x, at.y);
    Live().push_back(this);
  }
  ~COrderMarker() override { std::erase(Live(), this); }

  static std::vector<COrderMarker*>& Live() {
    static std::vector<COrderMarker*> markers;
    return markers;
  }
};

void ShowMarker(const char* file, int32_t frames, const char* palette, CPoint at) {
  auto* marker = new COrderMarker(file, frames, at);
  if (palette) marker->SetPalette(GetPalette(palette));
  if (g_handlerChain)
    g_handlerChain->Insert(marker, MarkerPriority, 0);
  else
    delete marker;
}

// Some province of the route lies on water.
bool CrossesWater(const CPathSearch& path) {
  for (auto it = path.Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement() && IsWaterTerrain(it.GetElement()->GetTerrain())) return true;
  return false;
}

CDivision* FindDivision(const CObjectId& id) { return dynamic_cast<CDivision*>(FindDynamicObject(id)); }

}  // namespace

void DeleteOrderMarkers() {
  // A copy: each deletion edits the list.
  const std::vector<COrderMarker*> markers = COrderMarker::Live();
  for (COrderMarker* marker : markers)
    if (!g_handlerChain || !g_handlerChain->RemoveAndDelete(marker, 0)) delete marker;
}

int CMainInterface::IssueMoveOrder(CQZEvent& event) {
  const CMainInterfaceHooks& hooks = MainInterfaceHooks();
  // 1., 2.
  if (hooks.reportOpen && hooks.reportOpen()) return 0;
  if (event.GetType() != _CQZEVT_MOUSERBUP_) return 0;
  const CInputPoint m = CInputTranslator::GetMousePosition();
  if (!IsOverInterface(m.x, m.y)) HitTestMap(m.x, m.y);
  // 3., 4.
  int32_t x = m.x, y = m.y;
  InputEventPoint(event, x, y);
  const bool onMinimap = hooks.minimapContains && hooks.minimapContains(x, y);
  if (IsOverInterface(x, y) && !onMinimap) return 0;
  const CPoint target = onMinimap && hooks.minimapToMap ? hooks.minimapToMap(x, y) : CMapCamera::ScreenToMap(x, y);
  // 5. Not into the sea; rivers are crossed on foot.
  HitTestMap(x, y);
  // Border lines (1004, 1005) have records of their own, which are no province.
  const CProvince* hovered =
      hoveredProvince >= 1 && hoveredProvince <= MaxProvinceId ? GetProvince(hoveredProvince) : nullptr;
  if (hovered && (hovered->GetTerrain() == TERRAIN_OCEAN || hovered->GetTerrain() == TERRAIN_SEA)) {
    PlayInterfaceSound(ErrorSound);
    ShowMarker("gfx\\interface\\illegalmoveorder.bmp", 10, nullptr, target);
    return HandlerAnswer::Handled;
  }
  // 6.
  ShowMarker("gfx\\interface\\moveorderanim.bmp", 21, "moveorder.bmp", target);
  // 7. Border lines and points off the map lead nowhere.
  const int32_t goalId = CMapCamera::ProvinceAtMapPoint(target.x, target.y);
  CProvince* goal = goalId >= 1 && goalId <= MaxProvinceId ? GetProvince(goalId) : nullptr;
  if (!goal) {
    PlayInterfaceSound(ErrorSound);
    if (hooks.showMessageBox) hooks.showMessageBox(TextDatabase().GetText("RIKTIGTERRA"), RiktigTerraValue);
    return HandlerAnswer::Handled;
  }
  // 8., 9. A route that needs ships asks first, for all of the selection.
  const bool queued = InputState().shiftDown;
  bool overWater = false;
  CLandPathSearch search;
  for (auto it = selection->Begin(); !it.IsEnd() && !overWater; it.PostIncrement()) {
    CUnit* unit = it.GetElement();
    CProvince* start = queued && unit->IsMoving() ? GetProvince(int32_t(unit->GetDestination())) : unit->GetLocation();
    overWater = start && search.FindPath(unit, start, goal) && CrossesWater(search);
  }
  // 10.
  if (overWater) {
    std::unique_ptr<CDrawable> confirmation =
        hooks.makeNavalConfirmation ? hooks.makeNavalConfirmation(*this, uint32_t(goalId), queued) : nullptr;
    if (confirmation)
      OpenConfirmation(std::move(confirmation));
    else
      PlayInterfaceSound(ErrorSound);
    return HandlerAnswer::Handled;
  }
  // 11.
  if (queued) {
    selection->AddDestination(uint32_t(goalId), CDate(), 0);
  } else {
    if (!selection->IsEmpty()) PlayInterfaceSound(ArmyMoveSound);
    selection->AddDestination(uint32_t(goalId), CDate(), 1);
  }
  return HandlerAnswer::Handled;
}

void CMainInterface::OpenConfirmation(std::unique_ptr<CDrawable> confirmation) {
  if (!confirmation) return;
  instantText.clear();
  delayedText.clear();
  openConfirmation = std::move(confirmation);
}

void CMainInterface::ConfirmDisband(int32_t mode) {
  // 1., 2.
  instantText.clear();
  delayedText.clear();
  std::string text;
  if (mode == 0) {
    const CProvince* seat = GetProvince(int32_t(capital));
    const char* name = !selection->IsEmpty() && seat ? seat->GetName() : "";
    text = FormatPattern(TextDatabase().GetText("CONFIRMDISBANDUNIT"), {name});
  } else {
    const CDivision* regiment = FindDivision(chosenRegiment);
    const CProvince* home = regiment ? GetProvince(int32_t(regiment->home)) : nullptr;
    text = FormatPattern(TextDatabase().GetText("CONFIRMDISBAND"), {home ? home->GetName() : ""});
  }
  // 3.
  const auto& make = MainInterfaceHooks().makeDisbandConfirmation;
  if (make) OpenConfirmation(make(*this, text, mode));
}

void CMainInterface::ExecuteDisband(int32_t mode) {
  if (mode == 0) {
    CUnit* army = GetFirstSelected();
    if (!army) return;
    const CObjectId armyId = army->GetId();
    // Each kill runs at once and edits the army's list: the handles are taken first.
    std::vector<CObjectId> divisions;
    for (auto it = army->GetDivisions().Begin(); !it.IsEnd(); it.PostIncrement())
      divisions.push_back(it.GetElement()->GetId());
    for (const CObjectId& id : divisions)
      if (CDivision* division = FindDivision(id)) IssueKillDivision(*division, 1, 0);
    if (CDynamicObject* still = FindDynamicObject(armyId)) IssueDisbandUnit(*still);
    ShowPanel(CountryPanel, 1);
    return;
  }
  CDivision* regiment = FindDivision(chosenRegiment);
  if (!regiment || !regiment->unit) return;
  CUnit* army = regiment->unit;
  const CObjectId armyId = army->GetId();
  // Decided before the kill, which takes the regiment out of its army.
  const bool onlyRegiment = army->GetDivisionCount() == 1;
  if (selection->IsEmpty()) SelectUnit(army);
  ShowPanel(ArmyPanel, 1);
  IssueKillDivision(*regiment, 1, 0);
  if (!onlyRegiment) return;
  if (CDynamicObject* still = FindDynamicObject(armyId)) IssueDisbandUnit(*still);
  ShowPanel(CountryPanel, 1);
}
